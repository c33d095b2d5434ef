#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace brimlet {

enum class HttpMethodKind : std::uint8_t { GET, POST, PUT, DELETE, PATCH, HEAD, OPTIONS, TRACE, CONNECT, Custom };

struct HttpMethod {
    HttpMethodKind kind = HttpMethodKind::GET;
    std::string custom;  // the text as written, for Custom only

    bool operator==(const HttpMethod&) const = default;
};

// Case-sensitive: the nine upper-case standard names, else a custom method as written ("get", "purge" included).
HttpMethod parse_http_method(std::string_view text);
// A method read from a file of another tool, which may write a standard method in any case ("delete"): the
// standard names become their upper-case names; any other text stays as written.
std::string standard_method_in_upper_case(std::string_view text);
// The method as it goes on the wire: the standard name, or the custom text as written. The view lives as long as
// the method does.
std::string_view http_method_name(const HttpMethod& method);
std::string http_method_to_string(const HttpMethod& method);

}  // namespace brimlet
