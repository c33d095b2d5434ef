/*
 * Collects a response body chunk by chunk under a size cap. The content type picks one of two
 * states at construction, raw bytes or decoded text, and feed() and finish() follow that state to
 * the end. Call finish() once, after the last feed(), because it moves the kept body out.
 */
#include "http_client/body_reader.hpp"

#include <algorithm>
#include <array>

#include <fmt/format.h>

#include "util/overloaded.hpp"

namespace brimlet {

namespace http {

bool is_binary_content_type(std::string_view content_type) {
    static constexpr std::array<std::string_view, 12> binary_types = {
        "image/",           "application/octet-stream", "application/pdf",          "application/protobuf",
        "application/gzip", "application/zip",          "application/wasm",         "audio/",
        "video/",           "font/",                    "application/x-executable", "application/x-sharedlib",
    };
    // A prefix such as "image/" covers the whole family, so "image/svg+xml" is binary too.
    for (std::string_view type : binary_types) {
        if (content_type.find(type) != std::string_view::npos) return true;
    }
    return false;
}

std::string body_content_type(const ResponseHeaderMap& headers) {
    return visible_header(headers, "content-type").value_or(std::string());
}

namespace {
// A missing charset and an unknown label both end as UTF-8.
TextEncoding encoding_of(std::string_view content_type) {
    auto label = charset_parameter(content_type);
    if (!label) return utf8_encoding;
    return encoding_for_label(*label).value_or(utf8_encoding);
}
CappedText capped_text(std::size_t cap) {
    CappedText text;
    text.cap = cap;
    return text;
}
}  // namespace

BodyReader::BodyReader(std::string_view content_type, std::size_t cap, std::uint64_t expected_size)
    : cap_(cap),
      state_(is_binary_content_type(content_type)
                 ? std::variant<Binary, Text>(Binary{})
                 : std::variant<Binary, Text>(Text{TextDecoder(encoding_of(content_type)), capped_text(cap)})) {
    // One allocation instead of a series of growing copies for large bodies.
    const auto reserve = static_cast<std::size_t>(std::min<std::uint64_t>(expected_size, cap));
    // The announced size is limited to the cap before it is used, so a huge Content-Length cannot
    // force a huge allocation.
    std::visit(overloaded{[&](Binary& binary) { binary.kept.reserve(reserve); },
                          [&](Text& text) { text.text.kept.reserve(reserve); }},
               state_);
}

void BodyReader::feed(std::string_view bytes) {
    if (auto* binary = std::get_if<Binary>(&state_)) {
        // Counts the whole chunk, kept or not. With a cap of 10 and 8 bytes held, a 5-byte chunk
        // adds 5 here but only 2 to `kept`.
        binary->total += bytes.size();
        if (binary->kept.size() < cap_) {
            binary->kept.append(bytes.substr(0, cap_ - binary->kept.size()));
        }
        return;
    }
    auto& text = std::get<Text>(state_);
    text.decoder.feed(bytes, text.text);
}

BodyContent BodyReader::finish() {
    if (auto* binary = std::get_if<Binary>(&state_)) {
        // The bytes leave unencoded under the Base64 tag, and without a truncation notice.
        return {std::move(binary->kept), BodyEncoding::Base64, binary->total};
    }
    auto& text = std::get<Text>(state_);
    // Lets the decoder deliver what it still holds before the text is moved out.
    text.decoder.finish(text.text);
    BodyContent content{std::move(text.text.kept), BodyEncoding::Text, text.text.total};
    // The notice is added on top of the cap and is not counted in `size`.
    if (content.size > cap_) {
        content.body += fmt::format("\n\n--- Response truncated ({} bytes total, showing first {} bytes) ---",
                                    content.size, cap_);
    }
    return content;
}

}  // namespace http

}  // namespace brimlet
