/*
 * Gets an OAuth 2 authorization code through a callback on the loopback address.
 * prepare_authorization binds the socket and builds the URL; run_authorization_code_flow takes
 * over that socket, starts the listener and the timer, and then opens the browser. Listener and
 * timer send into one channel, and the first event read from it decides the result. FlowCleanup
 * ends both on the way out.
 */
#include "protocols/oauth2/authorization_flow.hpp"

#include <variant>

#include <fmt/format.h>

#include "protocols/oauth2/authorization_url.hpp"
#include "runtime/channel.hpp"
#include "util/overloaded.hpp"

namespace brimlet {

namespace asio = boost::asio;
using asio::ip::tcp;

namespace {

namespace flow_event {
// An empty outcome means that the listener ended without a callback it could report.
struct ListenerEnded {
    std::optional<CallbackOutcome> outcome;
};
struct TimedOut {};
}  // namespace flow_event
using FlowEvent = std::variant<flow_event::ListenerEnded, flow_event::TimedOut>;

// Whatever way the flow ends, the listener and the timer end with it.
struct FlowCleanup {
    // Owns the listener but only refers to the timer, which therefore has to be declared before
    // this object so that it is destroyed after it.
    CallbackListener listener;
    asio::steady_timer& limit;
    ~FlowCleanup() {
        limit.cancel();
        stop_callback_listener(listener);
    }
};

}  // namespace

Result<PreparedAuthorization> prepare_authorization(const AuthorizationRequest& request) {
    // The socket is bound first because its port is part of the redirect address, which in turn is
    // part of the URL.
    Result<LoopbackSocket> socket = bind_loopback_socket();
    if (!socket) return fail(std::move(socket.error()));
    std::string redirect_uri = fmt::format("http://127.0.0.1:{}/callback", socket->port);
    std::string url = build_authorization_url(request.auth_url, request.client_id, redirect_uri, request.state,
                                              request.scopes, request.pkce);
    // The redirect address is returned beside the URL because the token request has to repeat it
    // exactly. The socket is shared, so copies of the prepared flow refer to the same one and it
    // can serve a single run.
    return PreparedAuthorization{std::make_shared<LoopbackSocket>(std::move(*socket)), request.state,
                                 std::move(redirect_uri), std::move(url)};
}

// The parameters are taken by value so that they live in the coroutine's frame while it is
// suspended; redirect_uri below refers into that frame.
runtime::Awaitable<Result<AuthorizationGrant>> run_authorization_code_flow(PreparedAuthorization prepared,
                                                                           OpenBrowser open_browser,
                                                                           AuthorizationFlowOptions options) {
    auto executor = co_await asio::this_coro::executor;
    tcp::acceptor acceptor(executor);
    boost::system::error_code error;
    if (!prepared.socket || prepared.socket->fd < 0) {
        co_return fail(oauth2_error("Local server error: the flow has no listening socket"));
    }
    acceptor.assign(tcp::v4(), prepared.socket->fd, error);
    if (error) co_return fail(oauth2_error(fmt::format("Local server error: {}", error.message())));
    // Given up only after assign has succeeded. On an error the descriptor stays with
    // prepared.socket, and without this call both it and the acceptor would own the same
    // descriptor.
    prepared.socket->release();
    const std::string& redirect_uri = prepared.redirect_uri;

    auto channel = runtime::make_channel<FlowEvent>();
    runtime::Sender<FlowEvent>& sender = channel.first;
    runtime::Receiver<FlowEvent>& receiver = channel.second;
    asio::steady_timer limit(executor, options.limit);
    FlowCleanup cleanup{spawn_callback_listener(std::move(acceptor), prepared.state, options.listener,
                                                [sender](std::optional<CallbackOutcome> outcome) {
                                                    sender.send(flow_event::ListenerEnded{std::move(outcome)});
                                                }),
                        limit};
    limit.async_wait([sender](boost::system::error_code waited) {
        // Cancelling the timer completes the wait with an error, so the cancel in FlowCleanup does
        // not count as a timeout.
        if (!waited) sender.send(flow_event::TimedOut{});
    });

    // Comes after the listener is started, so that a quick redirect finds it. The function may be
    // empty, in which case the URL has to reach the user in another way.
    if (open_browser) open_browser(prepared.url);

    // Read once: if the callback and the timeout come close together, the first in the channel
    // counts and the other is ignored.
    auto event = co_await receiver.recv();
    if (!event) co_return fail(oauth2_error("Local server error: the listener ended without an answer"));
    co_return std::visit(
        overloaded{
            [&](flow_event::ListenerEnded& ended) -> Result<AuthorizationGrant> {
                // Tells a listener that ended without an outcome from one that reports a refusal
                // by the authorization server.
                if (!ended.outcome) return fail(oauth2_error("No authorization code received"));
                return std::visit(overloaded{
                                      [&](callback_outcome::Code& code) -> Result<AuthorizationGrant> {
                                          // The code is moved out of the event and the address
                                          // copied, so the grant does not depend on the frame that
                                          // is about to go.
                                          return AuthorizationGrant{std::move(code.code), redirect_uri};
                                      },
                                      [](callback_outcome::Denied& denied) -> Result<AuthorizationGrant> {
                                          return fail(oauth2_error(
                                              fmt::format("{} - {}", denied.error, denied.description)));
                                      },
                                      [](callback_outcome::StateMismatch&) -> Result<AuthorizationGrant> {
                                          // A callback with another state does not belong to this
                                          // request, so it ends the flow with an error and yields
                                          // no code.
                                          return fail(oauth2_error(std::string(state_mismatch_text)));
                                      },
                                  },
                                  *ended.outcome);
            },
            [&](flow_event::TimedOut&) -> Result<AuthorizationGrant> {
                return fail(oauth2_error(
                    fmt::format("Authorization timed out after {} seconds", options.limit.count())));
            },
        },
        *event);
}

}  // namespace brimlet
