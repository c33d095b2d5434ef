#pragma once

#include <QWidget>

namespace brimlet::gui {

// A picker, spin box or tab bar takes the wheel only while it has keyboard focus; otherwise the wheel scrolls the
// scroll area under it, so scrolling a form past its controls never changes one of them. The wheel no longer gives
// such a control focus either. The application style applies this to every widget it polishes; others are left.
void guard_wheel(QWidget* widget);

}  // namespace brimlet::gui
