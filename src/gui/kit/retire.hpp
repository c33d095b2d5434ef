#pragma once

#include <QLayout>
#include <QWidget>

namespace brimlet::gui {

// Takes a control off the screen, out of its layout and out of the window's tree now, and deletes it once control
// is back in the event loop.
// A render may replace the very control whose signal asked for it (a picker's choice that changes the form it
// sits in, a row's remove button): Qt goes on using the sender after the signal returns, so no rebuild deletes a
// control synchronously.
void retire_widget(QWidget* widget);

// Retires every widget of the layout from the item `from` on, and the widgets of the layouts nested there.
void retire_layout_items(QLayout* layout, int from = 0);

}  // namespace brimlet::gui
