/*
 * Converts between method text and HttpMethod through one table of standard names, which serves as
 * both the parse list and the name lookup.
 */
#include "data/http_method.hpp"

#include <array>

#include "util/ascii.hpp"

namespace brimlet {

namespace {
// In the order of HttpMethodKind, because an index is cast to a kind and back; Custom, the tenth,
// has no entry.
constexpr std::array<std::string_view, 9> named_methods = {"GET",   "POST",    "PUT",   "DELETE", "PATCH",
                                                           "HEAD",  "OPTIONS", "TRACE", "CONNECT"};
}  // namespace

HttpMethod parse_http_method(std::string_view text) {
    for (std::size_t i = 0; i < named_methods.size(); ++i) {
        if (text == named_methods[i]) return HttpMethod{static_cast<HttpMethodKind>(i), {}};
    }
    // Empty text also ends up here, as a custom method.
    return HttpMethod{HttpMethodKind::Custom, std::string(text)};
}
std::string standard_method_in_upper_case(std::string_view text) {
    for (std::string_view name : named_methods) {
        if (ascii_iequals(text, name)) return std::string(name);
    }
    return std::string(text);
}
std::string_view http_method_name(const HttpMethod& method) {
    // Must come first: Custom would index past the table.
    if (method.kind == HttpMethodKind::Custom) return method.custom;
    return named_methods[static_cast<std::size_t>(method.kind)];
}
std::string http_method_to_string(const HttpMethod& method) { return std::string(http_method_name(method)); }

}  // namespace brimlet
