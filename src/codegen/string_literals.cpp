/*
 * Turns arbitrary text into one shell word or into a double-quoted literal for Python, JavaScript
 * or Rust. The shell functions work byte by byte and need special care only for the single quote.
 * The three literal functions share one loop that decodes UTF-8 and differ only in how a control
 * character is escaped.
 */
#include "codegen/string_literals.hpp"

#include <algorithm>

#include <fmt/format.h>

#include "util/utf8.hpp"

namespace brimlet {

std::string shell_quote(std::string_view text) {
    std::string out = "'";
    for (char c : text) {
        // Nothing can be escaped inside single quotes, so the quote is closed, an escaped ' added
        // and a new quote opened: it's becomes 'it'\''s'.
        if (c == '\'') out += "'\\''";
        else out += c;
    }
    out += '\'';
    return out;
}

std::string shell_word(std::string_view text) {
    auto plain = [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               std::string_view("@%+=:,./_-").find(c) != std::string_view::npos;
    };
    // all_of is true for empty text, which still needs quotes: an unquoted empty word would vanish
    // from the command.
    if (text.empty() || !std::all_of(text.begin(), text.end(), plain)) return shell_quote(text);
    return std::string(text);
}

namespace {

enum class Dialect { Python, JavaScript, Rust };

std::string escape_control(char32_t c, Dialect dialect) {
    switch (dialect) {
        case Dialect::Python:
            return c <= 0xFF ? fmt::format("\\x{:02x}", static_cast<unsigned>(c))
                             : fmt::format("\\u{:04x}", static_cast<unsigned>(c));
        case Dialect::JavaScript: return fmt::format("\\u{:04x}", static_cast<unsigned>(c));
        case Dialect::Rust: return fmt::format("\\u{{{:x}}}", static_cast<unsigned>(c));
    }
    return {};
}

std::string string_literal(std::string_view text, Dialect dialect) {
    std::string out = "\"";
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t length = 0;
        char32_t c = utf8_decode_at(text, pos, length);
        // The source bytes are kept because U+FFFD may stand in the text itself or replace bytes
        // that did not decode; only the bytes tell which.
        std::string_view raw = text.substr(pos, length);
        pos += length;
        switch (c) {
            case U'\\': out += "\\\\"; break;
            case U'"': out += "\\\""; break;
            case U'\n': out += "\\n"; break;
            case U'\r': out += "\\r"; break;
            case U'\t': out += "\\t"; break;
            default:
                // Control characters and the line separators are escaped; any other character, invalid
                // bytes replaced, goes in as UTF-8.
                if (c < 0x20 || c == 0x7F || c == 0x85 || c == 0x2028 || c == 0x2029) out += escape_control(c, dialect);
                else if (c == U'\uFFFD' && raw != "\xEF\xBF\xBD") out += "\xEF\xBF\xBD";
                else out += raw;
        }
    }
    out += '"';
    return out;
}

}  // namespace

std::string python_string_literal(std::string_view text) { return string_literal(text, Dialect::Python); }
std::string javascript_string_literal(std::string_view text) { return string_literal(text, Dialect::JavaScript); }
std::string rust_string_literal(std::string_view text) { return string_literal(text, Dialect::Rust); }

}  // namespace brimlet
