#pragma once

#include <array>
#include <string_view>

#include "ui/views/common/view_color.hpp"
#include "ui/views/highlight/syntax.hpp"

namespace brimlet::highlight {

struct Theme {
    std::string_view name;
    ViewColor background;
    ViewColor foreground;
    ViewColor keyword;
    ViewColor string;
    ViewColor number;
    ViewColor comment;
    ViewColor literal;
    ViewColor key;
    ViewColor tag;
    ViewColor attribute;
    ViewColor variable;
    ViewColor punctuation;
};

// The five editor themes in picker order: "Solarized Dark", "Mocha", "Ocean", "Eighties", "Inspired GitHub".
const std::array<Theme, 5>& themes();
const Theme& theme_at(std::size_t index);  // out-of-range indices give the first theme
ViewColor token_color(const Theme& theme, TokenKind kind);

}  // namespace brimlet::highlight
