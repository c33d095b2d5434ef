#include "import/env_file.hpp"

#include <algorithm>
#include <optional>

#include "util/utf8.hpp"

namespace brimlet {

namespace {

bool needs_quotes(std::string_view value) {
    if (value.empty()) return false;
    if (trim_unicode_space(value).size() != value.size()) return true;
    return value.find_first_of("\n\r#\"'`") != std::string_view::npos;
}

std::string escaped_double_quoted(std::string_view value, bool escape_all) {
    std::string out = "\"";
    for (char c : value) {
        switch (c) {
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '"': out += escape_all ? "\\\"" : "\""; break;
            case '\\': out += escape_all ? "\\\\" : "\\"; break;
            default: out += c;
        }
    }
    return out + "\"";
}

// The written form of a value; other .env readers take the first three forms as the same value too.
std::string written_value(std::string_view value) {
    if (!needs_quotes(value)) return std::string(value);
    auto holds = [&](std::string_view chars) { return value.find_first_of(chars) != std::string_view::npos; };
    if (!holds("\r'")) return "'" + std::string(value) + "'";
    if (!holds("\"\\")) return escaped_double_quoted(value, false);
    if (!holds("\r`")) return "`" + std::string(value) + "`";
    return escaped_double_quoted(value, true);
}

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

// Where the quote that closes a value opened by `quote` stands in `text`, looking from `from` on; escaped quotes
// count only in double quotes. `from` moves past what was looked at, so that a text that grows is looked at once.
std::size_t closing_quote(std::string_view text, char quote, std::size_t& from) {
    std::size_t i = from;
    for (; i < text.size(); ++i) {
        if (quote == '"' && text[i] == '\\') {
            ++i;
        } else if (text[i] == quote) {
            from = i;
            return i;
        }
    }
    from = i;  // past the end when the last character escapes the next one
    return std::string_view::npos;
}

std::string unescaped(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\' || i + 1 == text.size()) {
            out += text[i];
            continue;
        }
        switch (char next = text[++i]) {
            case 'n': out += '\n'; break;
            case 'r': out += '\r'; break;
            case 't': out += '\t'; break;
            case '"': out += '"'; break;
            case '\\': out += '\\'; break;
            default: out += '\\'; out += next;
        }
    }
    return out;
}

struct QuotedValue {
    std::string value;
    std::size_t extra_lines = 0;
};

// A value that opens with a quote and closes with the same one, followed by nothing but blanks or a comment,
// possibly on a later line.
std::optional<QuotedValue> quoted_value(std::string_view first, const std::vector<std::string_view>& lines,
                                        std::size_t next_line) {
    const char quote = first.front();
    std::string buffer(first.substr(1));
    std::size_t extra = 0;
    std::size_t looked_at = 0;
    while (true) {
        if (std::size_t close = closing_quote(buffer, quote, looked_at); close != std::string::npos) {
            std::string_view rest = trim_unicode_space(std::string_view(buffer).substr(close + 1));
            if (!rest.empty() && rest.front() != '#') return std::nullopt;
            std::string_view inner = std::string_view(buffer).substr(0, close);
            return QuotedValue{quote == '"' ? unescaped(inner) : std::string(inner), extra};
        }
        if (next_line + extra >= lines.size()) return std::nullopt;
        buffer += '\n';
        buffer += lines[next_line + extra];
        ++extra;
    }
}

std::string_view without_export(std::string_view key) {
    constexpr std::string_view word = "export";
    if (key.size() > word.size() && key.starts_with(word) && (key[word.size()] == ' ' || key[word.size()] == '\t')) {
        return trim_unicode_space(key.substr(word.size()));
    }
    return key;
}

}  // namespace

bool env_key_reads_back(std::string_view key) {
    if (trim_unicode_space(key).size() != key.size()) return false;
    if (key.starts_with('#') || key.find_first_of("=\r\n") != std::string_view::npos) return false;
    return without_export(key) == key;
}

std::string env_file_text(const EnvironmentRecord& environment) {
    // A line break in the name would end the comment and start a line of its own.
    std::string name = environment.name;
    std::replace_if(name.begin(), name.end(), [](char c) { return c == '\n' || c == '\r'; }, ' ');
    std::string text = "# Environment: " + name + "\n";
    if (environment.default_endpoint) text += "BASE_URL=" + written_value(*environment.default_endpoint) + "\n";
    text += "\n";
    for (const auto& [name, value] : environment.variables) text += name + "=" + written_value(value) + "\n";
    return text;
}

std::vector<std::pair<std::string, std::string>> parse_env_text(std::string_view bytes) {
    std::vector<std::pair<std::string, std::string>> pairs;
    if (!is_valid_utf8(bytes)) return pairs;
    // Editors on some systems start the file with a byte-order mark; left there it would become part of a key.
    if (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
    const std::vector<std::string_view> lines = split_lines(bytes);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        std::string_view line = trim_unicode_space(lines[i]);
        if (line.empty() || line.front() == '#') continue;
        std::size_t equals = line.find('=');
        if (equals == std::string_view::npos) continue;
        std::string key(without_export(trim_unicode_space(line.substr(0, equals))));
        // Blanks after the opening quote's line break belong to the value: only the start is trimmed here.
        std::string_view raw = trim_unicode_space_start(lines[i].substr(lines[i].find('=') + 1));
        if (!raw.empty() && (raw.front() == '"' || raw.front() == '\'' || raw.front() == '`')) {
            if (auto quoted = quoted_value(raw, lines, i + 1)) {
                pairs.emplace_back(std::move(key), std::move(quoted->value));
                i += quoted->extra_lines;
                continue;
            }
        }
        pairs.emplace_back(std::move(key), std::string(trim_unicode_space(line.substr(equals + 1))));
    }
    return pairs;
}

}  // namespace brimlet
