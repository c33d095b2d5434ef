#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "ui/views/highlight/syntax.hpp"

namespace brimlet::highlight {

struct Rgb {
    std::uint8_t r = 0, g = 0, b = 0;
    bool operator==(const Rgb&) const = default;
};

struct Theme {
    std::string_view name;
    Rgb background;
    Rgb foreground;
    Rgb keyword;
    Rgb string;
    Rgb number;
    Rgb comment;
    Rgb literal;
    Rgb key;
    Rgb tag;
    Rgb attribute;
    Rgb variable;
    Rgb punctuation;
};

// The five editor themes in picker order: "Solarized Dark", "Mocha", "Ocean", "Eighties", "Inspired GitHub".
const std::array<Theme, 5>& themes();
const Theme& theme_at(std::size_t index);  // out-of-range indices give the first theme
Rgb token_color(const Theme& theme, TokenKind kind);

}  // namespace brimlet::highlight
