#pragma once

#include <string_view>

#include <QFont>
#include <QString>

namespace brimlet::gui {

// The lucide glyphs the HTTP tab draws, by the font's own names; the application registers the font at start-up.
QString glyph_text(std::string_view name);  // one character, empty for an unknown name
QFont glyph_font(int pixel_size);

}  // namespace brimlet::gui
