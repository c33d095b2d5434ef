#pragma once

#include <QWidget>

namespace brimlet::gui {

// Enter (Return or the keypad's) on a push button that has the keyboard clicks it, as Space does. A button that
// answers Enter itself (a dialog's default) is left to it. The application style applies this to every widget it
// polishes; others are left.
void click_on_enter(QWidget* widget);

}  // namespace brimlet::gui
