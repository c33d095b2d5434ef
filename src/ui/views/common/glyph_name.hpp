#pragma once

#include <algorithm>
#include <array>
#include <string_view>

namespace brimlet {

namespace glyph_font_names {
// lucide_glyph_names: every glyph name of the icon font, sorted; written at build time from the font's map.
#include "lucide_glyph_names.inc"
}  // namespace glyph_font_names

// Never defined: a glyph name the font does not have reaches this call while it is compiled, and the build stops
// on it (a blank icon on screen would be found only by looking).
void glyph_name_not_in_the_icon_font();

// A glyph of the lucide icon font by its name, checked against the font when the program is built; "" (or none
// given) for no glyph.
struct GlyphName {
    constexpr GlyphName() = default;
    consteval GlyphName(const char* name) : text(name) {
        if (!text.empty() && !std::ranges::binary_search(glyph_font_names::lucide_glyph_names, text)) {
            glyph_name_not_in_the_icon_font();
        }
    }

    constexpr bool empty() const { return text.empty(); }
    constexpr operator std::string_view() const { return text; }

    friend constexpr bool operator==(GlyphName glyph, std::string_view name) { return glyph.text == name; }

    std::string_view text;
};

}  // namespace brimlet
