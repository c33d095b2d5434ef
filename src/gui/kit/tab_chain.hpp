#pragma once

#include <functional>

#include <QWidget>

namespace brimlet::gui {

// Tab and Shift+Tab in a window go through its controls in the order they are laid out on screen: each widget's
// children in the order of its layout (a grid row by row, a splitter's parts from the first), each container
// before what it holds. Controls built later than their neighbours (a panel opened on demand, a row added to a
// form) so take their place on screen, not their place in the order of creation. Hidden, disabled and
// mouse-only controls are passed over; the walk comes round from the last control to the first.
//
// The control after (`forward`) or before `from` in `window`; null when the window has none. `from` may be any
// widget of the window, a hidden one too (the control that had the keyboard as it went away), or null.
QWidget* next_in_tab_chain(QWidget* window, QWidget* from, bool forward);

// Gives the keyboard to the next control as Tab does, scrolling it into view in the areas it sits in; says
// whether there was one. A window's focusNextPrevChild answers with this.
bool move_along_tab_chain(QWidget* window, bool forward);

// Runs `act` and gives the keyboard back to `list` when it had it: a tab opened from a side panel's list would
// take it into its URL, and opening entry after entry from a list leaves the keyboard there.
void keeping_keyboard(QWidget* list, const std::function<void()>& act);

}  // namespace brimlet::gui
