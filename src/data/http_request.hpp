#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "data/auth.hpp"
#include "data/http_method.hpp"
#include "data/request_config.hpp"

namespace brimlet {

// Ordered (name, value) pairs; a name may repeat.
using HeaderList = std::vector<std::pair<std::string, std::string>>;

namespace multipart_value {
struct Text {
    std::string text;
    bool operator==(const Text&) const = default;
};
struct File {
    std::string path;
    std::optional<std::string> filename;
    std::optional<std::string> content_type = std::nullopt;  // as given; else the file name decides it
    bool operator==(const File&) const = default;
};
}  // namespace multipart_value

using MultipartValue = std::variant<multipart_value::Text, multipart_value::File>;

struct MultipartField {
    std::string name;
    MultipartValue value;
    bool operator==(const MultipartField&) const = default;
};

struct HttpRequest {
    HttpMethod method{};
    std::string url{};
    HeaderList headers{};
    std::optional<std::string> body{};
    RequestConfig config{};
    std::vector<MultipartField> multipart_fields{};
    std::optional<Auth> auth{};
    // A body sent from this file, read while it goes out; `body` and `multipart_fields` are then unused.
    std::optional<std::string> body_file = std::nullopt;
    bool operator==(const HttpRequest&) const = default;
};

// How a response's body is held: Text, or the bytes of a binary body, which its JSON form writes as Base64.
enum class BodyEncoding : std::uint8_t { Text, Base64 };

struct HttpResponse {
    std::string url;  // the request URL, before any redirect
    HttpMethod method;
    std::uint16_t status = 0;
    HeaderList headers;
    std::string body;  // the text, or the raw bytes with Base64 (put into Base64 only where it is written as text)
    BodyEncoding body_encoding = BodyEncoding::Text;
    Duration duration;
    std::uint64_t size = 0;  // body bytes before any cut
    std::vector<std::string> redirect_chain;
    bool operator==(const HttpResponse&) const = default;
};

// The body as the response's JSON form holds it: the text itself, or the Base64 text of a binary body's bytes.
std::string response_body_text(const HttpResponse& response);

// At least the first `characters` characters of response_body_text (all of it when shorter): a large binary body
// is not put into Base64 whole for a start that is shown.
std::string response_body_text_start(const HttpResponse& response, std::size_t characters);

// The pairs named content-type in any ASCII case, in list order.
HeaderList content_type_headers(const HeaderList& headers);

}  // namespace brimlet
