/*
 * Computes edits of the query as plain functions from text to text, without touching the tab's
 * state. Completion looks only at the word that ends the text: its start is found first, then the
 * schema names that continue it are listed, or the chosen one is put in its place. The prettifier
 * goes through the characters without parsing them, so it also accepts a query that is unfinished.
 */
#include "ui/views/graphql_view/query_editing.hpp"

#include <algorithm>

#include "util/utf8.hpp"

namespace brimlet {

namespace {

// UTF-8 continuation bytes have the form 10xxxxxx, so the top two bits decide.
bool is_continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

bool ends_word(char32_t c) { return c == U'(' || c == U':' || c == U'{' || is_unicode_space(c); }

// Deeper levels keep this one's indentation: the text grows by at most this much per character, whatever it nests.
constexpr int deepest_indented_level = 16;

void indent(std::string& out, int level) {
    out.append(static_cast<std::size_t>(2 * std::min(level, deepest_indented_level)), ' ');
}

}  // namespace

// Walks back one code point at a time, because Unicode white space can take several bytes.
std::size_t end_word_start(std::string_view text) {
    std::size_t end = text.size();
    while (end > 0) {
        std::size_t start = end - 1;
        while (start > 0 && is_continuation(text[start]) && end - start < 4) --start;
        std::size_t length = 1;
        char32_t c = utf8_decode_at(text, start, length);
        // A malformed sequence is taken one byte at a time.
        if (start + length != end) {
            // The replacement character ends no word, so a stray byte counts as part of the word
            // and the walk still moves on.
            start = end - 1;
            c = U'\uFFFD';
        }
        // The end still lies just after the character that stopped the walk: for "{ na" the space
        // at 1 gives 2.
        if (ends_word(c)) return end;
        end = start;
    }
    return 0;
}

std::vector<std::string> completion_suggestions(const SchemaInfo& schema, std::string_view query, std::size_t limit) {
    // An empty word, as after "{", begins every name, so the first names up to the limit are
    // offered.
    const std::string_view word = query.substr(end_word_start(query));
    const auto& names = schema.completion_names;
    std::vector<std::string> out;
    // The names are sorted, so those beginning with the word follow one another from its place.
    for (auto it = std::lower_bound(names.begin(), names.end(), word,
                                    [](const std::string& name, std::string_view w) { return name < w; });
         it != names.end() && out.size() < limit && std::string_view(*it).starts_with(word); ++it) {
        out.push_back(*it);
    }
    return out;
}

std::string apply_suggestion(std::string_view query, std::string_view suggestion) {
    std::string out(query.substr(0, end_word_start(query)));
    out += suggestion;
    return out;
}

std::string prettify_query(std::string_view query) {
    std::string out;
    int level = 0;
    std::size_t i = 0;
    while (i < query.size()) {
        const char c = query[i];
        switch (c) {
            case '#': {
                const std::size_t end = std::min(query.find('\n', i), query.size());
                out += query.substr(i, end - i);
                // Stops at the line break without consuming it, so the next turn writes it and the
                // following code does not join the comment.
                i = end;
                continue;
            }
            case '\t':
            case '\r':
            case ' ':
                if (!out.empty() && out.back() != ' ' && out.back() != '\n') out.push_back(' ');
                break;
            case '\n':
                if (!out.empty() && out.back() != '\n') {
                    out.push_back('\n');
                    indent(out, level);
                }
                break;
            case '"': {
                out.push_back('"');
                ++i;
                while (i < query.size()) {
                    const char s = query[i];
                    // An escape is copied together with the character after it, so an escaped
                    // quote does not end the string.
                    if (s == '\\' && i + 1 < query.size()) {
                        out += query.substr(i, 2);
                        i += 2;
                        continue;
                    }
                    out.push_back(s);
                    ++i;
                    if (s == '"') break;
                }
                continue;
            }
            case '{':
            case '(':
                out.push_back(c);
                out.push_back('\n');
                ++level;
                indent(out, level);
                break;
            case '}':
            case ')':
                // A surplus closing bracket stays at level 0. A negative level would become a huge
                // count when indent converts it to an unsigned size.
                level = std::max(level - 1, 0);
                out.push_back('\n');
                indent(out, level);
                out.push_back(c);
                break;
            case ',':
                out.push_back(',');
                out.push_back('\n');
                indent(out, level);
                break;
            default: out.push_back(c); break;
        }
        ++i;
    }
    return std::string(trim_unicode_space(out));
}

}  // namespace brimlet
