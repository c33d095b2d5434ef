#pragma once

class QWidget;

namespace brimlet::gui {

// Gives a control that screen readers would announce without a name the one it shows the user: an input's
// placeholder, a picker's or an editor's placeholder or tooltip, a button's tooltip. A name set by hand is kept.
// The application style calls it as each widget is polished, before it is first shown.
void name_for_screen_readers(QWidget* widget);

}  // namespace brimlet::gui
