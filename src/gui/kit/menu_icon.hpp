#pragma once

#include <string_view>

#include <QColor>
#include <QIcon>

#include "ui/views/common/glyph_name.hpp"

namespace brimlet::gui {

// A context-menu item's icon: the lucide glyph drawn in `color` on a 16-pixel square.
QIcon menu_icon(GlyphName glyph, const QColor& color);

}  // namespace brimlet::gui
