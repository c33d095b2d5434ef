#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace brimlet::highlight {

// The languages the editors colour; the names are the highlighter's own ("json", "text", ...).
enum class Language : std::uint8_t { Json, Text, Html, Xml, Sh, Python, JavaScript, Rust, GraphQL };

enum class TokenKind : std::uint8_t {
    Keyword,
    String,
    Number,
    Comment,
    Literal,      // true, false, null, None ...
    Key,          // a JSON member name
    Tag,          // an element name of HTML / XML
    Attribute,    // an attribute name of HTML / XML
    Variable,     // $NAME in shell, an entity in HTML / XML
    Punctuation,
};

struct Span {
    std::uint32_t start = 0;  // in UTF-16 code units of the line, as the editor counts
    std::uint32_t length = 0;
    TokenKind kind = TokenKind::Keyword;
    bool operator==(const Span&) const = default;
};

// What a line leaves open for the next one (a block comment, a multi-line string ...); 0 is nothing.
using LineState = int;

struct LineHighlight {
    std::vector<Span> spans;
    LineState state_after = 0;
};

// Colours one line given the state the previous line left; lines are independent otherwise, so an editor
// re-colours only the lines after an edit until the state stops changing.
LineHighlight highlight_line(Language language, std::u16string_view line, LineState state_before);

}  // namespace brimlet::highlight
