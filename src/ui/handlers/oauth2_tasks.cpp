/*
 * Builds the tasks that do the slow part of OAuth 2.0 away from the handlers: one coroutine for
 * the browser flow and blocking requests for the endpoints. Each task owns copies of its inputs,
 * touches no application state, and wraps its result, good or failed, in a message addressed by
 * tab id. The handlers in oauth2.cpp start these tasks and receive the messages, so errors are
 * judged and shown there.
 */
#include "ui/handlers/oauth2_tasks.hpp"

#include <fmt/format.h>

#include "protocols/oauth2/device_requests.hpp"
#include "protocols/oauth2/token_requests.hpp"
#include "runtime/async.hpp"
#include "runtime/channel.hpp"
#include "ui/message.hpp"
#include "util/log.hpp"

namespace brimlet {

namespace {

// The id, not a position or pointer, goes along, because tabs may move or close while a task runs.
Message to_tab(std::uint64_t tab_id, OAuth2Message message) { return message::OAuth2{tab_id, std::move(message)}; }

// A blocking request whose message goes to the tab; aborting ends the request's waits.
template <class Work>
AppTask request_task(Work work) {
    // The work returns a plain Message, which the declared return type turns into a filled
    // optional. A request that returns therefore yields a message, also when it failed.
    return runtime::blocking_task<Message>(
        [work = std::move(work)](const runtime::AbortHandle& abort) -> std::optional<Message> { return work(abort); });
}

// A browser that cannot open the URL only leaves a record: the form shows the URL for the user to open by hand.
OpenBrowser flow_browser(BrowserOpener browser) {
    // Returns nothing to the flow, so a browser that fails to open cannot end it; the wait for the
    // redirect goes on.
    return [browser = std::move(browser)](std::string url) {
        auto not_opened = [](std::string failure) {
            logger("brimlet_client::ui::handlers::oauth2")
                ->warn("The authorization URL was not opened in a browser: {}", failure);
        };
        // A failure can show up in two ways, as the returned error or through the callback, and
        // both end in the same log line.
        auto opened = open_in_browser(browser, std::move(url), not_opened);
        if (!opened) not_opened(app_error_display(opened.error()));
    };
}

}  // namespace

// Written as a coroutine, unlike the requests below, since it mostly waits for the user. Its own
// abort handle is unused: start_authorization wraps the task in abortable_task for that.
AppTask authorization_code_task(std::uint64_t tab_id, PreparedAuthorization prepared,
                                std::optional<std::string> verifier, BrowserOpener browser,
                                AuthorizationFlowOptions options) {
    return runtime::async_task<Message>(
        [tab_id, prepared = std::move(prepared), verifier = std::move(verifier), browser = std::move(browser),
         options](runtime::Runtime&, runtime::AbortHandle) -> runtime::Awaitable<std::optional<Message>> {
            auto result = co_await run_authorization_code_flow(prepared, flow_browser(browser), options);
            // The flow itself never sees the verifier; it is only attached to the result, for
            // authorization_result to pass to the exchange.
            co_return to_tab(tab_id, oauth2_msg::OAuth2AuthorizationResult{verifier, std::move(result)});
        });
}

AppTask exchange_code_task(std::uint64_t tab_id, HttpClient client, std::string token_url, std::string code,
                           std::string client_id, std::string client_secret, std::string redirect_uri,
                           std::optional<std::string> verifier) {
    // Captured by value because the request runs after this function has returned; references to
    // the parameters would dangle.
    return request_task([=](const runtime::AbortHandle& abort) {
        return to_tab(tab_id, oauth2_msg::OAuth2TokenReceived{exchange_authorization_code(
                                  client, token_url, code, client_id, client_secret, redirect_uri, verifier, abort)});
    });
}

AppTask refresh_token_task(std::uint64_t tab_id, HttpClient client, std::string token_url, std::string refresh_token,
                           std::string client_id, std::string client_secret) {
    // Yields the same message type as the code exchange, so token_received handles both alike.
    return request_task([=](const runtime::AbortHandle& abort) {
        return to_tab(tab_id, oauth2_msg::OAuth2TokenReceived{refresh_access_token(client, token_url, refresh_token,
                                                                                   client_id, client_secret, abort)});
    });
}

AppTask client_credentials_task(std::uint64_t tab_id, HttpClient client, std::string token_url, std::string client_id,
                                std::string client_secret, std::string scopes) {
    return request_task([=](const runtime::AbortHandle& abort) {
        return to_tab(tab_id, oauth2_msg::OAuth2TokenReceived{request_client_credentials_token(
                                  client, token_url, client_id, client_secret, scopes, abort)});
    });
}

AppTask device_authorization_task(std::uint64_t tab_id, HttpClient client, std::string device_auth_url,
                                  std::string client_id, std::string client_secret, std::string scopes) {
    // The answer brings codes, not tokens, hence a message type of its own.
    return request_task([=](const runtime::AbortHandle& abort) {
        return to_tab(tab_id, oauth2_msg::OAuth2DeviceAuthorizationReceived{request_device_authorization(
                                  client, device_auth_url, client_id, client_secret, scopes, abort)});
    });
}

AppTask poll_device_token_task(std::uint64_t tab_id, HttpClient client, std::string token_url,
                               std::string device_code, std::string client_id, std::string client_secret) {
    // The task polls with its own copy of the device code, so clearing the config's fields does
    // not disturb a poll under way.
    return request_task([=](const runtime::AbortHandle& abort) {
        return to_tab(tab_id, oauth2_msg::OAuth2DeviceTokenPolled{
                                  poll_device_token(client, token_url, device_code, client_id, client_secret, abort)});
    });
}

}  // namespace brimlet
