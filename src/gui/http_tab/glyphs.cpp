/*
 * Turns icon names into text for the icon font: a fixed table gives the code point, which becomes
 * a one-character string. That string shows its icon only when drawn in the font built here, so
 * the two are used together.
 */
#include "gui/http_tab/glyphs.hpp"

#include <array>
#include <utility>

namespace brimlet::gui::http_tab {

char32_t glyph_code_point(std::string_view name) {
    static constexpr std::array<std::pair<std::string_view, char32_t>, 19> glyphs = {{
        {"send", 0xE156},         {"x", 0xE1B2},          {"code", 0xE097},         {"triangle-alert", 0xE193},
        {"plus", 0xE141},         {"folder-open", 0xE247}, {"copy", 0xE0A2},        {"download", 0xE0B6},
        {"eye", 0xE0BE},          {"eye-off", 0xE0BF},    {"wrap-text", 0xE248},    {"chevron-up", 0xE074},
        {"chevron-down", 0xE071}, {"key", 0xE102},        {"smartphone", 0xE167},   {"square", 0xE16B},
        {"refresh-cw", 0xE149},   {"trash", 0xE18D},      {"rotate-ccw", 0xE14C},
    }};
    for (const auto& [glyph, code_point] : glyphs) {
        if (glyph == name) return code_point;
    }
    // Zero marks an unknown name, which glyph_text turns into an empty string.
    return 0;
}

QString glyph_text(std::string_view name) {
    const char32_t code_point = glyph_code_point(name);
    if (code_point == 0) return {};
    return QString::fromUcs4(&code_point, 1);
}

QFont glyph_font(int pixel_size) {
    QFont font(QStringLiteral("lucide"));
    font.setPixelSize(pixel_size);
    // Without this, Qt may take a glyph from another font.
    font.setStyleStrategy(QFont::NoFontMerging);
    return font;
}

}  // namespace brimlet::gui::http_tab
