#pragma once

#include <optional>
#include <string>

#include "protocols/oauth2/responses.hpp"
#include "util/result.hpp"
#include "http_client/client.hpp"
#include "runtime/abort_handle.hpp"

namespace brimlet {

// The authorization-code grant; the client secret and the verifier are sent only when set. Blocking.
Result<OAuth2TokenResponse> exchange_authorization_code(const HttpClient& client, const std::string& token_url,
                                                        const std::string& code, const std::string& client_id,
                                                        const std::string& client_secret,
                                                        const std::string& redirect_uri,
                                                        const std::optional<std::string>& code_verifier,
                                                        const runtime::AbortHandle& abort = {});

// The refresh-token grant; no scope is sent. Blocking.
Result<OAuth2TokenResponse> refresh_access_token(const HttpClient& client, const std::string& token_url,
                                                 const std::string& refresh_token, const std::string& client_id,
                                                 const std::string& client_secret,
                                                 const runtime::AbortHandle& abort = {});

// The client-credentials grant (RFC 6749 section 4.4): the client authenticates with its id and, when set, its
// secret as form members, as the other token requests do; the scopes are sent when set. Blocking.
Result<OAuth2TokenResponse> request_client_credentials_token(const HttpClient& client, const std::string& token_url,
                                                             const std::string& client_id,
                                                             const std::string& client_secret,
                                                             const std::string& scopes,
                                                             const runtime::AbortHandle& abort = {});

}  // namespace brimlet
