#pragma once

#include <QStyle>

namespace brimlet::gui {

// The application's style: Fusion, whose button panels (push buttons, combo boxes) are drawn once per height,
// state and palette and then stretched to each width. Fusion paints every panel of a new size anew with three
// anti-aliased rounded rectangles, and a window of buttons in many widths paid for each; a panel's columns
// between its rounded ends are all alike, so stretching the middle one gives the same pixels.
QStyle* make_application_style();

}  // namespace brimlet::gui
