/*
 * Keeps the editor's colour palettes in one table and answers two lookups on it: a theme by its
 * index, and a token's colour within a theme. A caller picks the theme with theme_at, then passes
 * it to token_color for the kind of each span that highlight_line produced.
 */
#include "ui/views/highlight/themes.hpp"

namespace brimlet::highlight {

namespace {
constexpr ViewColor hex(std::uint32_t value) { return view_color_hex(value); }
}  // namespace

// The published palettes: Solarized (dark), the base16 Mocha, Ocean and Eighties schemes, and the light
// Inspired GitHub scheme.
const std::array<Theme, 5>& themes() {
    // Built on the first call and kept until the program ends, so references to a theme stay
    // valid. The values are positional and must follow the field order of Theme: name, background,
    // foreground, keyword, string and so on.
    static const std::array<Theme, 5> all = {{
        {"Solarized Dark", hex(0x002b36), hex(0x839496), hex(0x859900), hex(0x2aa198), hex(0xd33682),
         hex(0x586e75), hex(0xcb4b16), hex(0x268bd2), hex(0x268bd2), hex(0xb58900), hex(0x6c71c4), hex(0x93a1a1)},
        {"Mocha", hex(0x3b3228), hex(0xd0c8c6), hex(0xa89bb9), hex(0xbeb55b), hex(0xd28b71), hex(0x7e705a),
         hex(0xd28b71), hex(0x8ab3b5), hex(0xcb6077), hex(0xf4bc87), hex(0xcb6077), hex(0xb8afad)},
        {"Ocean", hex(0x2b303b), hex(0xc0c5ce), hex(0xb48ead), hex(0xa3be8c), hex(0xd08770), hex(0x65737e),
         hex(0xd08770), hex(0x8fa1b3), hex(0xbf616a), hex(0xebcb8b), hex(0xbf616a), hex(0xa7adba)},
        {"Eighties", hex(0x2d2d2d), hex(0xd3d0c8), hex(0xcc99cc), hex(0x99cc99), hex(0xf99157), hex(0x747369),
         hex(0xf99157), hex(0x6699cc), hex(0xf2777a), hex(0xffcc66), hex(0xf2777a), hex(0xa09f93)},
        {"Inspired GitHub", hex(0xffffff), hex(0x323232), hex(0xa71d5d), hex(0x183691), hex(0x0086b3),
         hex(0x969896), hex(0x0086b3), hex(0x795da3), hex(0x63a35c), hex(0x795da3), hex(0xed6a43), hex(0x323232)},
    }};
    return all;
}

// With five themes, index 5 gives Solarized Dark.
const Theme& theme_at(std::size_t index) { return index < themes().size() ? themes()[index] : themes()[0]; }

ViewColor token_color(const Theme& theme, TokenKind kind) {
    switch (kind) {
        case TokenKind::Keyword: return theme.keyword;
        case TokenKind::String: return theme.string;
        case TokenKind::Number: return theme.number;
        case TokenKind::Comment: return theme.comment;
        case TokenKind::Literal: return theme.literal;
        case TokenKind::Key: return theme.key;
        case TokenKind::Tag: return theme.tag;
        case TokenKind::Attribute: return theme.attribute;
        case TokenKind::Variable: return theme.variable;
        case TokenKind::Punctuation: return theme.punctuation;
    }
    // Reached only by a value outside the enumerators.
    return theme.foreground;
}

}  // namespace brimlet::highlight
