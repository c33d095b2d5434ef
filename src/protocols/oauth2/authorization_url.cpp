/*
 * The endpoint's fragment is cut off first, the query is opened or continued, the encoded
 * parameters are appended, and the fragment goes back on the end.
 */
#include "protocols/oauth2/authorization_url.hpp"

#include <fmt/format.h>

#include "util/url_encoding.hpp"

namespace brimlet {

std::string build_authorization_url(std::string_view auth_url, std::string_view client_id,
                                    std::string_view redirect_uri, std::string_view state, std::string_view scopes,
                                    const std::optional<PkcePair>& pkce) {
    std::string_view base = auth_url;
    std::string_view fragment;
    if (auto hash = base.find('#'); hash != std::string_view::npos) {
        fragment = base.substr(hash);
        base = base.substr(0, hash);
    }
    std::string url(base);
    // "/auth" gets "?", "/auth?x=1" gets "&", and an endpoint already ending in "?" or "&" gets
    // nothing, so no empty pair arises. The search runs on the base alone, since a "?" inside the
    // fragment opens no query.
    if (base.find('?') == std::string_view::npos) {
        url += '?';
    } else if (!base.ends_with('?') && !base.ends_with('&')) {
        url += '&';
    }
    url += fmt::format("response_type=code&client_id={}&redirect_uri={}&state={}", percent_encode_component(client_id),
                       percent_encode_component(redirect_uri), percent_encode_component(state));
    if (!scopes.empty()) url += fmt::format("&scope={}", percent_encode_component(scopes));
    if (pkce) url += fmt::format("&code_challenge={}&code_challenge_method=S256", percent_encode_component(pkce->challenge));
    url += fragment;
    return url;
}

}  // namespace brimlet
