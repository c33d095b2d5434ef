#pragma once

#include <QSplitter>

namespace brimlet::gui {

// A splitter whose handle reads as the rule between its parts: a one-pixel line in the theme's mid colour, with
// room around it to grab (the handle is `grab_width` thick). Its parts cannot be collapsed to nothing.
QSplitter* make_split_line(Qt::Orientation orientation, int grab_width, QWidget* parent = nullptr);

}  // namespace brimlet::gui
