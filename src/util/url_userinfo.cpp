#include "util/url_userinfo.hpp"

#include <optional>

namespace brimlet {

namespace {

// Where the password stands in the text: after the first colon of the user information, up to its "@".
struct PasswordSpan {
    std::size_t start = 0;
    std::size_t length = 0;
};

std::optional<PasswordSpan> password_span(std::string_view url) {
    const std::size_t scheme_end = url.find("://");
    if (scheme_end == std::string_view::npos || scheme_end == 0) return std::nullopt;
    const std::size_t authority = scheme_end + 3;
    const std::size_t authority_end = url.find_first_of("/?#", authority);
    const std::string_view host_part =
        url.substr(authority, authority_end == std::string_view::npos ? std::string_view::npos : authority_end - authority);
    const std::size_t at = host_part.rfind('@');
    if (at == std::string_view::npos) return std::nullopt;
    const std::size_t colon = host_part.substr(0, at).find(':');
    if (colon == std::string_view::npos) return std::nullopt;
    return PasswordSpan{authority + colon + 1, at - colon - 1};
}

}  // namespace

std::string_view url_password(std::string_view url) {
    const auto span = password_span(url);
    return span ? url.substr(span->start, span->length) : std::string_view();
}

std::string without_url_password(std::string_view url) { return with_url_password(url, ""); }

bool url_password_left_out(std::string_view url) {
    const auto span = password_span(url);
    return span && span->length == 0;
}

std::string with_url_password(std::string_view url, std::string_view password) {
    std::string result(url);
    if (const auto span = password_span(url)) result.replace(span->start, span->length, password);
    return result;
}

}  // namespace brimlet
