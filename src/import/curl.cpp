#include "import/curl.hpp"

#include <algorithm>

#include "util/ascii.hpp"
#include "util/utf8.hpp"

namespace brimlet {

std::vector<std::string> split_command_line(std::string_view text) {
    std::vector<std::string> tokens;
    std::string current;
    bool in_single = false;
    bool in_double = false;
    auto finish = [&] {
        if (!current.empty()) tokens.push_back(std::move(current));
        current.clear();
    };
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t length = 0;
        char32_t c = utf8_decode_at(text, pos, length);
        std::string_view raw = text.substr(pos, length);
        pos += length;
        if (in_single) {
            if (c == U'\'') in_single = false;
            else current += raw;
        } else if (c == U'\\') {
            // The next character, whatever it is, is taken literally; a trailing backslash is dropped.
            if (pos < text.size()) {
                std::size_t next_length = 0;
                utf8_decode_at(text, pos, next_length);
                current += text.substr(pos, next_length);
                pos += next_length;
            }
        } else if (in_double) {
            if (c == U'"') in_double = false;
            else current += raw;
        } else if (c == U'\'') {
            in_single = true;
        } else if (c == U'"') {
            in_double = true;
        } else if (is_unicode_space(c)) {
            finish();
        } else {
            current += raw;
        }
    }
    finish();
    return tokens;
}

bool is_not_accept_encoding(std::string_view header_name) { return !ascii_iequals(header_name, "accept-encoding"); }

namespace {

std::string trimmed(std::string_view text) { return std::string(trim_unicode_space(text)); }

bool takes_value(std::string_view token) {
    static constexpr std::string_view with_value[] = {"-X", "--request", "-H", "--header", "-d", "--data",
                                                      "--data-raw", "--data-binary", "-F", "--form", "-u", "--user"};
    return std::find(std::begin(with_value), std::end(with_value), token) != std::end(with_value);
}

}  // namespace

Result<CurlCommand> parse_curl_command(std::string_view text) {
    std::string_view line = trim_unicode_space(text);
    if (line.starts_with("curl ")) line.remove_prefix(5);
    std::vector<std::string> tokens = split_command_line(line);

    CurlCommand command;
    bool method_set = false;
    bool url_found = false;
    auto default_to_post = [&] {
        if (!method_set) {
            command.method = "POST";
            method_set = true;
        }
    };

    for (std::size_t i = 0; i < tokens.size(); ++i) {
        const std::string& token = tokens[i];
        if (takes_value(token)) {
            if (i + 1 >= tokens.size()) break;  // an option without its value does nothing
            const std::string& value = tokens[++i];
            if (token == "-X" || token == "--request") {
                command.method = value;
                method_set = true;
            } else if (token == "-H" || token == "--header") {
                auto colon = value.find(':');
                if (colon == std::string::npos) continue;
                std::string name = trimmed(std::string_view(value).substr(0, colon));
                std::string header_value = trimmed(std::string_view(value).substr(colon + 1));
                if (!is_not_accept_encoding(name)) {
                    std::erase_if(command.headers, [](const auto& h) { return !is_not_accept_encoding(h.first); });
                }
                command.headers.emplace_back(std::move(name), std::move(header_value));
            } else if (token == "-F" || token == "--form") {
                auto equals = value.find('=');
                if (equals != std::string::npos) command.form_fields.emplace_back(value.substr(0, equals), value.substr(equals + 1));
                default_to_post();
            } else if (token == "-u" || token == "--user") {
                auto colon = value.find(':');
                if (colon == std::string::npos) continue;
                command.user = value.substr(0, colon);
                command.password = value.substr(colon + 1);
            } else {  // the data options
                command.body = value;
                default_to_post();
            }
        } else if (token == "-k" || token == "--insecure") {
            command.insecure = true;
        } else if (token == "--compressed") {
            bool has_accept_encoding = std::any_of(command.headers.begin(), command.headers.end(),
                                                   [](const auto& h) { return !is_not_accept_encoding(h.first); });
            if (!has_accept_encoding) command.headers.emplace_back("Accept-Encoding", "gzip, deflate");
        } else if (token.find("://") != std::string::npos) {
            command.url = token;
            url_found = true;
        } else if (token.empty() || token.starts_with('-')) {
            continue;
        } else if (token.find('/') != std::string::npos) {
            command.url = token;
            url_found = true;
        }
    }

    if (!url_found) return fail(parse_error("No URL found in curl command"));
    if (!method_set) command.method = (command.body || !command.form_fields.empty()) ? "POST" : "GET";
    return command;
}

}  // namespace brimlet
