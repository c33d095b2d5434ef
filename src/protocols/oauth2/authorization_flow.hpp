#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "protocols/oauth2/authorization_grant.hpp"
#include "protocols/oauth2/callback_listener.hpp"
#include "protocols/oauth2/loopback_socket.hpp"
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

// A flow made ready: its listener is bound, so the authorization URL, which carries the listener's redirect URI
// "http://127.0.0.1:{port}/callback", is known before the flow runs and can be shown while it waits.
struct PreparedAuthorization {
    std::shared_ptr<LoopbackSocket> socket;
    std::string state;
    std::string redirect_uri;
    std::string url;
};

// Binds the listener's socket on 127.0.0.1 (a port the system picks) and builds the authorization URL; fails with
// the socket's OAuth2Error.
Result<PreparedAuthorization> prepare_authorization(const AuthorizationRequest& request);

// Hands a URL to the browser. The flow does not wait on it: whether or not a browser opens, the user can open the
// URL by hand.
using OpenBrowser = std::function<void(std::string url)>;

struct AuthorizationFlowOptions {
    std::chrono::seconds limit{120};
    CallbackListenerOptions listener;
};

// How the flow ends when the callback's state is missing or not the one sent.
inline constexpr std::string_view state_mismatch_text =
    "State mismatch: the callback did not carry the state this authorization sent, so it was refused";

// Serves the prepared listener, hands the authorization URL to the browser and waits for the callback, at most
// `limit`; a callback whose state is not the one sent ends it with the state-mismatch failure. Failures are
// OAuth2Error values; cancelling the coroutine stops the listener.
runtime::Awaitable<Result<AuthorizationGrant>> run_authorization_code_flow(PreparedAuthorization prepared,
                                                                           OpenBrowser open_browser,
                                                                           AuthorizationFlowOptions options = {});

}  // namespace brimlet
