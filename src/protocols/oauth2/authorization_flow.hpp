#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "protocols/oauth2/authorization_grant.hpp"
#include "protocols/oauth2/callback_listener.hpp"
#include "protocols/oauth2/pkce.hpp"
#include "util/result.hpp"
#include "runtime/async.hpp"

namespace brimlet {

struct AuthorizationRequest {
    std::string auth_url;
    std::string client_id;
    std::string scopes;
    std::string state;
    std::optional<PkcePair> pkce;
};

// Hands a URL to the browser; calls `failed` (any thread, at most once) with a text when it could not.
using OpenBrowser = std::function<void(std::string url, std::function<void(std::string failure)> failed)>;

struct AuthorizationFlowOptions {
    std::chrono::seconds limit{120};
    CallbackListenerOptions listener;
};

// How the flow ends when the callback's state is missing or not the one sent.
inline constexpr std::string_view state_mismatch_text =
    "State mismatch: the callback did not carry the state this authorization sent, so it was refused";

// Listens on 127.0.0.1 (a port the system picks), opens the authorization URL with the redirect URI
// "http://127.0.0.1:{port}/callback" and waits for the callback, at most `limit`; a callback whose state is not the
// one sent ends it with the state-mismatch failure. Failures
// are OAuth2Error values; cancelling the coroutine stops the listener.
runtime::Awaitable<Result<AuthorizationGrant>> run_authorization_code_flow(AuthorizationRequest request,
                                                                           OpenBrowser open_browser,
                                                                           AuthorizationFlowOptions options = {});

}  // namespace brimlet
