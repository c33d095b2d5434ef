#pragma once

#include <string_view>

#include <QColor>
#include <QIcon>

namespace brimlet::gui {

// A context-menu item's icon: the lucide glyph drawn in `color` on a 16-pixel square.
QIcon menu_icon(std::string_view glyph, const QColor& color);

}  // namespace brimlet::gui
