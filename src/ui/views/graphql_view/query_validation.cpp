#include "ui/views/graphql_view/query_validation.hpp"

#include <algorithm>
#include <cstddef>

#include <fmt/format.h>

#include "ui/views/graphql_view/graphql_names.hpp"
#include "util/utf8.hpp"

namespace brimlet {

namespace {

bool is_line_end(char c) { return c == '\n' || c == '\r'; }

std::size_t skip_comment(std::string_view text, std::size_t pos) {
    while (pos < text.size() && !is_line_end(text[pos])) ++pos;
    return pos;
}

// GraphQL's ignored tokens: white space, line breaks, commas, comments and a byte-order mark.
std::size_t skip_ignored(std::string_view text, std::size_t pos) {
    while (pos < text.size()) {
        if (text[pos] == ',') {
            ++pos;
        } else if (text[pos] == '#') {
            pos = skip_comment(text, pos);
        } else if (text.substr(pos).starts_with("\xEF\xBB\xBF")) {
            pos += 3;
        } else {
            std::size_t length = 1;
            if (!is_unicode_space(utf8_decode_at(text, pos, length))) break;
            pos += length;
        }
    }
    return pos;
}

// An operation keyword must be followed (after ignored tokens) by a name, variables, a directive or a selection
// set; "fragment" by the fragment's name.
bool valid_start(std::string_view text, std::size_t pos) {
    if (text[pos] == '{') return true;
    std::size_t end = pos;
    while (end < text.size() && is_graphql_name_char(text[end])) ++end;
    const std::string_view keyword = text.substr(pos, end - pos);
    const std::size_t next = skip_ignored(text, end);
    if (next >= text.size()) return false;
    const char c = text[next];
    if (keyword == "query" || keyword == "mutation" || keyword == "subscription") {
        return is_graphql_name_start(c) || c == '(' || c == '@' || c == '{';
    }
    return keyword == "fragment" && is_graphql_name_start(c);
}

// Past a string that starts at pos (its opening quote): a block string ends at an unescaped """, a plain string at
// its closing quote or, unterminated, at the end of its line.
std::size_t skip_string(std::string_view text, std::size_t pos) {
    if (text.substr(pos).starts_with("\"\"\"")) {
        pos += 3;
        while (pos < text.size()) {
            if (text.substr(pos).starts_with("\\\"\"\"")) {
                pos += 4;
            } else if (text.substr(pos).starts_with("\"\"\"")) {
                return pos + 3;
            } else {
                ++pos;
            }
        }
        return pos;
    }
    ++pos;
    while (pos < text.size() && !is_line_end(text[pos])) {
        if (text[pos] == '\\') {
            pos += 2;
        } else if (text[pos] == '"') {
            return pos + 1;
        } else {
            ++pos;
        }
    }
    return std::min(pos, text.size());
}

}  // namespace

Result<void> validate_graphql_query(std::string_view query) {
    const std::string_view text = trim_unicode_space(query);
    const std::size_t start = skip_ignored(text, 0);
    if (start >= text.size()) return fail(validation_error("Query cannot be empty"));
    if (!valid_start(text, start)) {
        return fail(validation_error(
            "Query must start with a valid operation: query, mutation, subscription, fragment, or shorthand { }"));
    }
    std::size_t opening = 0;
    std::size_t closing = 0;
    std::size_t pos = 0;
    while (pos < text.size()) {
        const char c = text[pos];
        if (c == '#') {
            pos = skip_comment(text, pos);
        } else if (c == '"') {
            pos = skip_string(text, pos);
        } else {
            if (c == '{') ++opening;
            if (c == '}') ++closing;
            ++pos;
        }
    }
    if (opening != closing) {
        return fail(validation_error(fmt::format("Unbalanced braces: {} opening, {} closing", opening, closing)));
    }
    return {};
}

}  // namespace brimlet
