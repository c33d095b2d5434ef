#pragma once

#include <string_view>

#include <QFont>
#include <QString>

#include "ui/views/common/glyph_name.hpp"

namespace brimlet::gui {

// The lucide glyphs the HTTP tab draws, by the font's own names; the application registers the font at start-up.
QString glyph_text(GlyphName name);  // one character, empty for no glyph
QFont glyph_font(int pixel_size);

}  // namespace brimlet::gui
