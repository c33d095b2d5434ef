#include "import/curl_form.hpp"

#include "util/ascii.hpp"

namespace brimlet {

namespace {

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

// One word at `pos`, which ends at ";" or the end; a word in double quotes holds anything, \" and \\ read
// as the character, and what follows it up to ";" is dropped. An unquoted word loses its trailing blanks.
std::string read_word(std::string_view text, std::size_t& pos) {
    while (pos < text.size() && is_blank(text[pos])) ++pos;
    std::string word;
    if (pos < text.size() && text[pos] == '"') {
        ++pos;
        while (pos < text.size() && text[pos] != '"') {
            if (text[pos] == '\\' && pos + 1 < text.size() && (text[pos + 1] == '"' || text[pos + 1] == '\\')) ++pos;
            word += text[pos++];
        }
        std::size_t semicolon = text.find(';', pos);
        pos = semicolon == std::string_view::npos ? text.size() : semicolon;
        return word;
    }
    std::size_t semicolon = text.find(';', pos);
    std::size_t end = semicolon == std::string_view::npos ? text.size() : semicolon;
    word = std::string(text.substr(pos, end - pos));
    while (!word.empty() && is_blank(word.back())) word.pop_back();
    pos = end;
    return word;
}

bool starts_with_ascii_nocase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && ascii_iequals(text.substr(0, prefix.size()), prefix);
}

}  // namespace

std::optional<CurlFormValue> parse_curl_form_value(std::string_view value) {
    std::size_t equals = value.find('=');
    if (equals == std::string_view::npos) return std::nullopt;
    CurlFormValue field;
    field.name = std::string(value.substr(0, equals));
    std::string_view rest = value.substr(equals + 1);
    std::size_t pos = 0;
    if (!rest.empty() && (rest.front() == '@' || rest.front() == '<')) {
        field.kind = rest.front() == '@' ? CurlFormKind::File : CurlFormKind::TextFromFile;
        pos = 1;
    }
    field.content = read_word(rest, pos);
    // Parameters: "type=" and "filename=" are used; any other is skipped.
    while (pos < rest.size() && rest[pos] == ';') {
        ++pos;
        while (pos < rest.size() && is_blank(rest[pos])) ++pos;
        std::string_view parameter = rest.substr(pos);
        if (starts_with_ascii_nocase(parameter, "type=")) {
            pos += 5;
            field.content_type = read_word(rest, pos);
        } else if (starts_with_ascii_nocase(parameter, "filename=")) {
            pos += 9;
            field.filename = read_word(rest, pos);
        } else {
            read_word(rest, pos);
        }
    }
    return field;
}

}  // namespace brimlet
