#pragma once

#include <QStyle>

namespace brimlet::gui {

// The application's style: Fusion, with these of its own.
// - Button panels (push buttons, picker faces, rows drawn as buttons) are flat in the palette's button colour,
//   so that texts on them read at the contrast worked out against that colour; disabled, every button has one
//   look: no fill, a dashed dim outline.
// - Scroll bars have a handle that stands out from its track at 3:1; vertical ones are drawn in bands
//   (gui/kit/painting_threads.hpp), since a fill as tall as the bar would start Qt's painting threads.
// - The selected tab carries a bar in the focus ring's colour along its edge towards the page.
// It also names controls for screen readers, lifts the length limit of every line edit it polishes
// (gui/kit/text_limits.hpp), keeps Tab from stopping on scroll areas, and keeps the wheel from changing a picker,
// spin box or tab bar that does not have focus (gui/kit/wheel_guard.hpp).
QStyle* make_application_style();

}  // namespace brimlet::gui
