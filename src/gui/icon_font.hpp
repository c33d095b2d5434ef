#pragma once

#include <string_view>

#include <QFont>
#include <QString>

#include "ui/views/common/glyph_name.hpp"

namespace brimlet::gui {

// Registers the embedded lucide font; call once after the QApplication exists and before the first window is shown.
// False when the font could not be registered.
bool register_icon_font();

// The family the font registered under ("lucide").
QString icon_font_family();

// The lucide font at a pixel size, normal weight, stretch and style.
QFont icon_font(int pixel_size);

// The code point of a glyph by its name in the font; 0 for an unknown name.
char32_t icon_code_point(std::string_view glyph);

// A one-character text that draws the glyph in the icon font; empty for no glyph.
QString icon_text(GlyphName glyph);

}  // namespace brimlet::gui
