#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

#include "data/http_request.hpp"
#include "http_client/response_headers.hpp"
#include "http_client/text_decoder.hpp"

namespace brimlet {

// The most of a body that a response keeps: 10 MiB.
inline constexpr std::size_t kResponseBodyCap = 10485760;

// The three body fields of an HttpResponse.
struct BodyContent {
    std::string body;
    BodyEncoding body_encoding = BodyEncoding::Text;
    std::uint64_t size = 0;
    bool operator==(const BodyContent&) const = default;
};

namespace http {

// True when the content type names a binary media type (matched byte for byte, anywhere in the text).
bool is_binary_content_type(std::string_view content_type);

// The content type that decides how a body is read: the first Content-Type value when it is readable text.
std::string body_content_type(const ResponseHeaderMap& headers);

// Reads a body as it arrives: binary bodies are kept as bytes, text bodies decoded; only the first
// `cap` bytes are held, while `size` counts the whole body.
struct BodyReader {
    // `expected_size` (the Content-Length of an uncompressed body, 0 when unknown) only sizes the buffer.
    explicit BodyReader(std::string_view content_type, std::size_t cap = kResponseBodyCap,
                        std::uint64_t expected_size = 0);

    void feed(std::string_view bytes);
    BodyContent finish();

private:
    struct Binary {
        std::string kept;
        std::uint64_t total = 0;
    };
    struct Text {
        TextDecoder decoder;
        CappedText text;
    };
    std::size_t cap_;
    std::variant<Binary, Text> state_;
};

}  // namespace http

}  // namespace brimlet
