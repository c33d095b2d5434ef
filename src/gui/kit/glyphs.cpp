/*
 * Gives a glyph's character and its font, which never borrows a missing character from another
 * family.
 */
#include "gui/kit/glyphs.hpp"

#include "gui/icon_font.hpp"

namespace brimlet::gui {

QString glyph_text(GlyphName name) { return icon_text(name); }

QFont glyph_font(int pixel_size) {
    QFont font = icon_font(pixel_size);
    font.setStyleStrategy(QFont::NoFontMerging);
    return font;
}

}  // namespace brimlet::gui
