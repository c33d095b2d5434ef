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
struct ListenerEnded {
    std::optional<CallbackOutcome> outcome;
};
struct BrowserFailed {
    std::string text;
};
struct TimedOut {};
}  // namespace flow_event
using FlowEvent = std::variant<flow_event::ListenerEnded, flow_event::BrowserFailed, flow_event::TimedOut>;

// Whatever way the flow ends, the listener and the timer end with it.
struct FlowCleanup {
    CallbackListener listener;
    asio::steady_timer& limit;
    ~FlowCleanup() {
        limit.cancel();
        stop_callback_listener(listener);
    }
};

}  // namespace

runtime::Awaitable<Result<AuthorizationGrant>> run_authorization_code_flow(AuthorizationRequest request,
                                                                           OpenBrowser open_browser,
                                                                           AuthorizationFlowOptions options) {
    auto executor = co_await asio::this_coro::executor;
    tcp::acceptor acceptor(executor);
    boost::system::error_code error;
    tcp::endpoint endpoint(asio::ip::address_v4::loopback(), 0);
    acceptor.open(endpoint.protocol(), error);
    if (!error) acceptor.bind(endpoint, error);
    if (!error) acceptor.listen(asio::socket_base::max_listen_connections, error);
    if (error) co_return fail(oauth2_error(fmt::format("Failed to bind local server: {}", error.message())));
    tcp::endpoint local = acceptor.local_endpoint(error);
    if (error) co_return fail(oauth2_error(fmt::format("Failed to get local server address: {}", error.message())));
    std::string redirect_uri = fmt::format("http://127.0.0.1:{}/callback", local.port());

    auto channel = runtime::make_channel<FlowEvent>();
    runtime::Sender<FlowEvent>& sender = channel.first;
    runtime::Receiver<FlowEvent>& receiver = channel.second;
    asio::steady_timer limit(executor, options.limit);
    FlowCleanup cleanup{spawn_callback_listener(std::move(acceptor), request.state, options.listener,
                                                [sender](std::optional<CallbackOutcome> outcome) {
                                                    sender.send(flow_event::ListenerEnded{std::move(outcome)});
                                                }),
                        limit};
    limit.async_wait([sender](boost::system::error_code waited) {
        if (!waited) sender.send(flow_event::TimedOut{});
    });

    std::string url = build_authorization_url(request.auth_url, request.client_id, redirect_uri, request.state,
                                              request.scopes, request.pkce);
    if (open_browser) {
        open_browser(std::move(url), [sender](std::string failure) {
            sender.send(flow_event::BrowserFailed{std::move(failure)});
        });
    } else {
        sender.send(flow_event::BrowserFailed{"No browser available"});
    }

    auto event = co_await receiver.recv();
    if (!event) co_return fail(oauth2_error("Local server error: the listener ended without an answer"));
    co_return std::visit(
        overloaded{
            [&](flow_event::ListenerEnded& ended) -> Result<AuthorizationGrant> {
                if (!ended.outcome) return fail(oauth2_error("No authorization code received"));
                return std::visit(overloaded{
                                      [&](callback_outcome::Code& code) -> Result<AuthorizationGrant> {
                                          return AuthorizationGrant{std::move(code.code), redirect_uri};
                                      },
                                      [](callback_outcome::Denied& denied) -> Result<AuthorizationGrant> {
                                          return fail(oauth2_error(
                                              fmt::format("{} - {}", denied.error, denied.description)));
                                      },
                                      [](callback_outcome::StateMismatch&) -> Result<AuthorizationGrant> {
                                          return fail(oauth2_error(std::string(state_mismatch_text)));
                                      },
                                  },
                                  *ended.outcome);
            },
            [](flow_event::BrowserFailed& failed) -> Result<AuthorizationGrant> {
                return fail(oauth2_error(std::move(failed.text)));
            },
            [&](flow_event::TimedOut&) -> Result<AuthorizationGrant> {
                return fail(oauth2_error(
                    fmt::format("Authorization timed out after {} seconds", options.limit.count())));
            },
        },
        *event);
}

}  // namespace brimlet
