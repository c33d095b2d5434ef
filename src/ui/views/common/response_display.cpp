#include "ui/views/common/response_display.hpp"

#include <fmt/format.h>

#include "ui/views/common/pretty_json.hpp"
#include "util/utf8.hpp"

namespace brimlet {

std::string unknown_content_type() { return "unknown"; }

namespace {

// The first `count` characters of the text.
std::string_view first_characters(std::string_view text, std::size_t count) {
    std::size_t pos = 0;
    for (std::size_t i = 0; i < count && pos < text.size(); ++i) {
        std::size_t length = 0;
        utf8_decode_at(text, pos, length);
        pos += length;
    }
    return text.substr(0, pos);
}

// Whether the viewer shows the body as pretty JSON.
bool shown_pretty(const HttpResponse& response, const std::string& content_type) {
    return response.body_encoding != BodyEncoding::Base64 && content_type.find("application/json") != std::string::npos &&
           response.body.size() < json_pretty_print_limit;
}

// The display of the response; its text is the whole, or a beginning of it that holds more than `characters`
// characters.
ResponseDisplay uncut_response_display(const HttpResponse& response, std::size_t characters) {
    ResponseDisplay display;
    HeaderList content_types = content_type_headers(response.headers);
    display.content_type = content_types.empty() ? unknown_content_type() : content_types.front().second;

    const bool binary = response.body_encoding == BodyEncoding::Base64;
    if (display.content_type.find("image/") != std::string::npos && binary) {
        display.image = true;
        display.text = fmt::format("[Image: {} bytes, base64 decoded for preview]", response.body.size());
        return display;
    }
    display.text = response_body_text_start(response, characters);
    if (shown_pretty(response, display.content_type)) {
        // A character takes at most four bytes: a beginning this long holds every character shown and is longer
        // than the cut.
        const std::size_t bytes = characters == std::string::npos ? characters : characters * 4 + 1;
        if (auto pretty = pretty_json_prefix(response.body, bytes)) display.text = std::move(*pretty);
    }
    return display;
}

}  // namespace

ResponseDisplay prepare_response_display(const HttpResponse& response) {
    ResponseDisplay display = uncut_response_display(response, display_text_limit);
    display.cut = display.text.size() > display_text_limit;
    display.text = cut_display_text(std::move(display.text), response.size);
    return display;
}

std::string whole_response_text(const HttpResponse& response) {
    const HeaderList content_types = content_type_headers(response.headers);
    if (!shown_pretty(response, content_types.empty() ? std::string() : content_types.front().second)) {
        return uncut_response_display(response, std::string::npos).text;
    }
    // A deep nesting's pretty form grows with the square of its depth (48 KB of body can make a gigabyte): past
    // this size the copy is the body as it came.
    constexpr std::size_t pretty_copy_limit = 64 * 1024 * 1024;
    auto pretty = pretty_json_prefix(response.body, pretty_copy_limit + 1);
    if (pretty && pretty->size() <= pretty_copy_limit) return std::move(*pretty);
    return response_body_text_start(response, std::string::npos);
}

std::string cut_display_text(std::string text, std::uint64_t total_bytes) {
    if (text.size() <= display_text_limit) return text;
    return cut_text_with_notice(text, total_bytes);
}

std::string cut_text_with_notice(std::string_view text, std::uint64_t total_bytes) {
    std::string cut(first_characters(text, display_text_limit));
    cut += fmt::format("\n\n--- Response truncated ({} bytes total) ---", total_bytes);
    return cut;
}

}  // namespace brimlet
