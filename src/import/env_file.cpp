/*
 * Writes an environment as .env text, reads such text back into pairs, and tells beforehand
 * whether a key or value would survive the trip. The two checks use the same trimming and "export"
 * helper as the parser, so a change to the parser's rules has to be made in them as well. The
 * writer does not call the checks itself.
 */
#include "import/env_file.hpp"

#include <algorithm>

#include "util/utf8.hpp"

namespace brimlet {

namespace {

// A text ending in a line break yields a last empty line, and an empty text yields one empty line.
// The views point into `text`, which has to outlive them.
std::vector<std::string_view> split_lines(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        std::string_view line = text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        if (line.ends_with('\r') && end != std::string_view::npos) line.remove_suffix(1);
        lines.push_back(line);
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return lines;
}

std::string_view without_export(std::string_view key) {
    constexpr std::string_view word = "export";
    // A blank must follow the word, so "export A" gives "A" while "exported" and a bare "export"
    // stay whole.
    if (key.size() > word.size() && key.starts_with(word) && (key[word.size()] == ' ' || key[word.size()] == '\t')) {
        return trim_unicode_space(key.substr(word.size()));
    }
    return key;
}

}  // namespace

bool env_key_reads_back(std::string_view key) {
    if (trim_unicode_space(key).size() != key.size()) return false;
    if (key.starts_with('#') || key.find_first_of("=\r\n") != std::string_view::npos) return false;
    // A key such as "export A" would come back as "A", so it is refused.
    return without_export(key) == key;
}

bool env_value_reads_back(std::string_view value) {
    return trim_unicode_space(value).size() == value.size() && value.find_first_of("\r\n") == std::string_view::npos;
}

std::string env_file_text(const EnvironmentRecord& environment) {
    // A line break in the name would end the comment and start a line of its own.
    std::string name = environment.name;
    std::replace_if(name.begin(), name.end(), [](char c) { return c == '\n' || c == '\r'; }, ' ');
    std::string text = "# Environment: " + name + "\n";
    if (environment.default_endpoint) text += "BASE_URL=" + *environment.default_endpoint + "\n";
    text += "\n";
    for (const auto& [name, value] : environment.variables) text += name + "=" + value + "\n";
    return text;
}

std::vector<std::pair<std::string, std::string>> parse_env_text(std::string_view bytes) {
    std::vector<std::pair<std::string, std::string>> pairs;
    if (!is_valid_utf8(bytes)) return pairs;
    // Editors on some systems start the file with a byte-order mark; left there it would become part of a key.
    if (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
    for (std::string_view raw_line : split_lines(bytes)) {
        std::string_view line = trim_unicode_space(raw_line);
        if (line.empty() || line.front() == '#') continue;
        std::size_t equals = line.find('=');
        if (equals == std::string_view::npos) continue;
        // "A=" gives an empty value and "=x" an empty key; both are kept, as are repeated keys.
        std::string key(without_export(trim_unicode_space(line.substr(0, equals))));
        // Quotes are part of the value, as are any further "=".
        pairs.emplace_back(std::move(key), std::string(trim_unicode_space(line.substr(equals + 1))));
    }
    return pairs;
}

}  // namespace brimlet
