#include "data/http_method.hpp"

#include <array>

#include <unicode/locid.h>
#include <unicode/unistr.h>

namespace brimlet {

namespace {
constexpr std::array<std::string_view, 9> named_methods = {"GET",   "POST",    "PUT",   "DELETE", "PATCH",
                                                           "HEAD",  "OPTIONS", "TRACE", "CONNECT"};

// Full Unicode upper-casing, independent of the user's locale (ß becomes SS).
std::string to_upper_full(std::string_view text) {
    icu::UnicodeString unicode = icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
    unicode.toUpper(icu::Locale::getRoot());
    std::string out;
    unicode.toUTF8String(out);
    return out;
}
}  // namespace

HttpMethod parse_http_method(std::string_view text) {
    std::string upper = to_upper_full(text);
    for (std::size_t i = 0; i < named_methods.size(); ++i) {
        if (upper == named_methods[i]) return HttpMethod{static_cast<HttpMethodKind>(i), {}};
    }
    return HttpMethod{HttpMethodKind::Custom, std::move(upper)};
}

std::string http_method_to_string(const HttpMethod& method) {
    if (method.kind == HttpMethodKind::Custom) return method.custom;
    return std::string(named_methods[static_cast<std::size_t>(method.kind)]);
}

}  // namespace brimlet
