#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "protocols/oauth2/pkce.hpp"

namespace brimlet {

// The authorization request (values percent-encoded, a space as %20): response_type, client_id, redirect_uri, state, then scope when scopes are set, then
// the S256 challenge when a pair is given. They join an existing query with "&" and always go before a fragment.
std::string build_authorization_url(std::string_view auth_url, std::string_view client_id,
                                    std::string_view redirect_uri, std::string_view state, std::string_view scopes,
                                    const std::optional<PkcePair>& pkce);

}  // namespace brimlet
