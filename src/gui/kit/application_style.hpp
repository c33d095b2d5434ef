#pragma once

#include <QStyle>

namespace brimlet::gui {

// The application's style: Fusion, drawing the same pixels with less work where the first window showed it
// doing the most.
// - Button panels (push buttons, combo boxes) are drawn once per height, state and palette and stretched to
//   each width: Fusion paints every panel of a new size anew with three anti-aliased rounded rectangles, and a
//   panel's columns between its rounded ends are all alike.
// - Vertical scroll bars are drawn in bands (gui/kit/painting_threads.hpp): a scroll bar's gradients run its
//   whole height, and a fill that tall would start Qt's painting threads.
// Both only where one pixel drawn is one device pixel; scaled painting (high-density screens) is Fusion's own.
// It also lifts the length limit of every line edit it polishes (gui/kit/text_limits.hpp), and keeps the wheel
// from changing a picker, spin box or tab bar that does not have focus (gui/kit/wheel_guard.hpp).
QStyle* make_application_style();

}  // namespace brimlet::gui
