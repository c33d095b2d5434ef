/*
 * Answers each OAuth 2.0 message by changing the tab's OAuth2Config and, where a request or a
 * browser is needed, by returning a task whose result comes back as another message. A browser
 * flow runs from start_authorization through authorization_result to token_received; a device flow
 * runs from start_device_authorization through device_authorization_received to polls asked for by
 * get_token and answered in device_token_polled. What must survive between messages sits on the
 * tab: tokens, device code and status in its config, the running browser wait in
 * authorization_wait. Both flows end in store_tokens, which copies the tokens to the keyring.
 */
#include "ui/handlers/oauth2.hpp"

#include <chrono>
#include <limits>

#include <fmt/format.h>

#include "protocols/oauth2/token_expiry.hpp"
#include "ui/handlers/http_request.hpp"
#include "ui/handlers/http_request_tasks.hpp"
#include "ui/handlers/oauth2_tasks.hpp"
#include "ui/handlers/secret_notice.hpp"
#include "ui/message.hpp"
#include "ui/subscriptions.hpp"
#include "util/log.hpp"
#include "util/overloaded.hpp"

namespace brimlet {

namespace {

// oauth2_tasks.cpp writes out the same target string, so change both together to keep the log
// lines of a flow under one name.
constexpr std::string_view log_target = "brimlet_client::ui::handlers::oauth2";

// The tab a message is for, found again by its id: present only while it is open and authenticates with OAuth 2.0.
struct Target {
    // A position, not an identity: it holds for the handling of one message, while the tab id is
    // what travels with tasks.
    std::size_t index = 0;
    // Points into state.tabs, so a Target must not be kept across a change to the tabs.
    HttpRequestView* tab = nullptr;
    // Points inside the tab's auth variant; giving the tab another kind of authentication would
    // leave it dangling.
    OAuth2Config* config = nullptr;
};

// Looks up the position by id, then asks the auth variant for its OAuth2 alternative. A closed tab
// and a tab with other authentication give the same empty result, so callers cannot tell them
// apart.
std::optional<Target> find_target(AppState& state, std::uint64_t tab_id) {
    auto index = tab_index_of(state, tab_id);
    if (!index) return std::nullopt;
    HttpRequestView& tab = state.tabs[*index];
    auto* oauth2 = std::get_if<auth::OAuth2>(&tab.document.auth);
    if (!oauth2) return std::nullopt;
    return Target{*index, &tab, &oauth2->config};
}

// The credential-store id of a tab's entries: its position and the client id it has now.
std::string secret_id(const Target& target) { return fmt::format("{}_{}", target.index, target.config->client_id); }

// Writes the fields in order; the first failure ends the series.
Result<void> store_secrets(const SecretStore& store, const Target& target,
                           std::initializer_list<std::pair<std::string_view, const std::string*>> fields) {
    // Built once for the whole series, so that the fields of a tab share one id: position 2 with
    // client id "my-app" gives "2_my-app".
    std::string id = secret_id(target);
    for (const auto& [field, value] : fields) {
        // A null value means "leave this field alone": nothing is written for it, and it does not
        // count as a failure.
        if (!value) continue;
        auto stored = store_secret(store, id, field, *value);
        if (!stored) return stored;
    }
    return {};
}

// Picks the fields worth writing and passes pointers into the config, with null for those to skip.
// The access token is passed without a check, so call this only after the new token is in the
// config.
void store_tokens(AppState& state, const SecretStore& store, const Target& target, bool with_refresh_token) {
    const OAuth2Config& config = *target.config;
    // Both conditions matter: the caller decides whether the refresh token belongs to this write,
    // and an empty one is not stored in any case.
    const std::string* refresh = with_refresh_token && !config.refresh_token.empty() ? &config.refresh_token : nullptr;
    const std::string* secret = config.client_secret.empty() ? nullptr : &config.client_secret;
    auto stored = store_secrets(store, target, {{"access_token", &config.access_token}, {"refresh_token", refresh},
                                              {"client_secret", secret}});
    // A keyring failure is not a failure of the flow: the tokens stay in the config for use, and
    // the callers go on to report success.
    if (!stored) {
        logger(log_target)->warn("Failed to store OAuth2 tokens in keyring: {}", app_error_display(stored.error()));
        notice_unstored_secret(state, stored.error());
        return;
    }
    // Reached only when the whole series was written, which shows that a keyring is there after
    // all.
    state.keyring_missing = false;
}

// A failure where the user looks: the toast, and the tab's status line in the error colour.
void show_failure(AppState& state, OAuth2Config& config, std::string text, ToastKind kind = ToastKind::Error) {
    // The toast comes first because the next line moves the text away.
    push_toast(state.toasts, kind, text);
    config.status = oauth2_status::Error{std::move(text)};
}

// A browser flow that cannot start: the text of a failed flow, where the user looks.
AppTask refuse_authorization(AppState& state, OAuth2Config& config, const AppError& error) {
    // A URL the browser may not take is the user's to mend; it reads as the flow's own failure.
    const auto* refused = std::get_if<app_error::ValidationError>(&error.kind);
    const AppError shown = refused ? oauth2_error(refused->text) : error;
    show_failure(state, config, fmt::format("Authorization failed: {}", app_error_display(shown)));
    return {};
}

// Everything that can fail comes before the tab is marked as waiting: PKCE pair, state, listener,
// URL check. A refusal at any of these steps therefore leaves no authorization_wait behind, and
// the user can start again at once.
AppTask start_authorization(AppState& state, AppServices& services, const Target& target) {
    OAuth2Config& config = *target.config;
    HttpRequestView& tab = *target.tab;
    // One browser flow at a time: a second would open a second listener and a second sign-in.
    if (tab.authorization_wait && !tab.authorization_wait->is_aborted()) return {};
    // Stays empty for an authorization-code grant with PKCE switched off; the flow then runs
    // without a verifier.
    std::optional<PkcePair> pkce;
    // The implicit grant runs as the authorization-code flow, always with PKCE, as its form says.
    if (config.pkce_enabled || config.grant_type == GrantType::Implicit) {
        Result<PkcePair> drawn = generate_pkce_pair(services.random_draw);
        if (!drawn) return refuse_authorization(state, config, drawn.error());
        pkce = std::move(*drawn);
    }
    // Drawn anew for each flow; the state ties the redirect to the request that caused it, so a
    // flow without one is refused.
    Result<std::string> flow_state = generate_oauth2_state(services.random_draw);
    if (!flow_state) return refuse_authorization(state, config, flow_state.error());
    // Assigned in both cases, so that a run without PKCE does not keep the verifier of an earlier
    // run.
    config.pkce_verifier = pkce ? std::optional(pkce->verifier) : std::nullopt;
    if (pkce) {
        // Failing to store the verifier only warns. The flow can go on, because the verifier also
        // travels with the task and comes back in its result.
        auto stored = store_secret(services.secret_store, secret_id(target), "pkce_verifier", pkce->verifier);
        if (!stored) {
            logger(log_target)->warn("Failed to store PKCE verifier in keyring: {}", app_error_display(stored.error()));
            notice_unstored_secret(state, stored.error());
        }
    }
    // A copy for the task, taken because the exchange must use the verifier that belongs to this
    // flow's challenge, even if the config holds another one by then.
    std::optional<std::string> verifier = config.pkce_verifier;
    // The listener is bound here, so that the URL the flow waits on is known at once and the form can show it.
    Result<PreparedAuthorization> prepared = prepare_authorization(
        {config.auth_url, config.client_id, config.scopes, std::move(*flow_state), std::move(pkce)});
    if (!prepared) return refuse_authorization(state, config, prepared.error());
    // The URL is built from what the user typed, so it is checked before the status changes or a
    // browser is asked to open it.
    if (auto checked = check_browser_url(prepared->url); !checked) {
        return refuse_authorization(state, config, checked.error());
    }
    config.status = oauth2_status::AwaitingAuthorization{};
    // The waiting flow is linked to a handle, which the form's Cancel aborts.
    tab.authorization_wait = runtime::new_abort_handle();
    // Must stay ahead of the return, which moves the prepared flow, URL included, into the task.
    tab.authorization_url = prepared->url;
    return tab_task(tab, abortable_task(authorization_code_task(tab.id, std::move(*prepared), std::move(verifier),
                                                                services.platform.browser),
                                        *tab.authorization_wait));
}

// Without a running wait this does nothing, so a late Cancel neither shows a toast nor overwrites
// the status of a finished flow.
void cancel_authorization(AppState& state, const Target& target) {
    HttpRequestView& tab = *target.tab;
    if (!tab.authorization_wait) return;
    runtime::AbortHandle wait = std::move(*tab.authorization_wait);
    // Moving the handle out leaves the optional engaged, so it has to be reset as well. Both
    // happen before abort(), so the tab no longer counts as waiting when the flow is told to end.
    tab.authorization_wait.reset();
    tab.authorization_url.clear();
    wait.abort();
    // Only the toast is a warning; show_failure puts the text on the status line as an error
    // whatever the kind.
    show_failure(state, *target.config, "Authorization cancelled", ToastKind::Warning);
}

// Finishes the browser flow in a fixed order: free the tab, report a failed flow, report an empty
// code, and only then require the tab itself. That order is what lets a failure be shown for a tab
// that has closed.
AppTask authorization_result(AppState& state, AppServices& services, std::uint64_t tab_id,
                             oauth2_msg::OAuth2AuthorizationResult message) {
    // The wait is over, also when the tab has meanwhile switched to another kind of authentication.
    if (auto index = tab_index_of(state, tab_id)) {
        // Done before the result is looked at, so that a failed flow also leaves the tab free to
        // start another.
        state.tabs[*index].authorization_wait.reset();
        state.tabs[*index].authorization_url.clear();
    }
    auto target = find_target(state, tab_id);
    // A failure is shown even when its tab has gone; on the tab's status line too while it is there.
    auto failed = [&](std::string text, ToastKind kind) {
        if (target) return show_failure(state, *target->config, std::move(text), kind);
        push_toast(state.toasts, kind, std::move(text));
    };
    if (!message.result) {
        failed(fmt::format("Authorization failed: {}", app_error_display(message.result.error())), ToastKind::Error);
        return {};
    }
    // The flow may succeed and still bring an empty code; it is stopped here, as there would be
    // nothing to exchange.
    if (message.result->code.empty()) {
        failed("No authorization code received", ToastKind::Warning);
        return {};
    }
    // A good code without its tab is dropped: the token URL and the client's data needed for the
    // exchange were in that tab's config.
    if (!target) {
        push_error_toast(state.toasts, "Tab not found");
        return {};
    }
    OAuth2Config& config = *target->config;
    config.status = oauth2_status::Loading{};
    // The redirect URI and the verifier come from the finished flow, since the server compares
    // them with the authorization request. The token URL, client id and secret are read from the
    // config as it is now.
    return tab_task(*target->tab,
                    exchange_code_task(tab_id, services.http_client, config.token_url, std::move(message.result->code),
                                       config.client_id, config.client_secret,
                                       std::move(message.result->redirect_uri), std::move(message.pkce_verifier)));
}

// The common end of the code exchange, the refresh and the Client Credentials request; it does not
// know which one answered. On failure only the status changes, and the tokens already held stay in
// the config.
void token_received(AppState& state, AppServices& services, std::uint64_t tab_id,
                    oauth2_msg::OAuth2TokenReceived message) {
    auto target = find_target(state, tab_id);
    if (!target) return;
    if (!message.result) {
        show_failure(state, *target->config,
                     fmt::format("OAuth2 token exchange failed: {}", app_error_display(message.result.error())));
        return;
    }
    OAuth2TokenResponse& response = *message.result;
    OAuth2Config& config = *target->config;
    config.access_token = std::move(response.access_token);
    // A server may answer a refresh without a new refresh token. The one held then stays in the
    // config, and store_tokens is told not to write it again.
    bool carries_refresh_token = response.refresh_token.has_value();
    if (carries_refresh_token) config.refresh_token = std::move(*response.refresh_token);
    if (response.expires_in) {
        // The server gives a lifetime, not a date, so it is counted from the clock at the moment
        // the answer is handled.
        config.token_expiry = token_expiry_text(std::chrono::system_clock::now(), *response.expires_in);
    }
    store_tokens(state, services.secret_store, *target, carries_refresh_token);
    // Set whether or not the keyring took the tokens, because the config has them and requests can
    // use them.
    config.status = oauth2_status::Success{"OAuth2 token received successfully"};
    push_success_toast(state.toasts, "OAuth2 token received successfully");
}

// A held device code is polled once; else a held refresh token is used, whichever grant left it; else the
// Client Credentials grant asks for a new token; else there is nothing to ask with.
AppTask get_token(AppState& state, AppServices& services, const Target& target) {
    // Each branch reads its values from the config when the message is handled, so edits made in
    // the form since the last request take effect here.
    OAuth2Config& config = *target.config;
    std::uint64_t tab_id = target.tab->id;
    // The status is left alone here, unlike in the branches below, so AwaitingAuthorization stays
    // visible from one poll to the next.
    if (!config.device_code.empty()) {
        return tab_task(*target.tab, poll_device_token_task(tab_id, services.http_client, config.token_url,
                                                            config.device_code, config.client_id,
                                                            config.client_secret));
    }
    if (!config.refresh_token.empty()) {
        config.status = oauth2_status::Loading{};
        return tab_task(*target.tab, refresh_token_task(tab_id, services.http_client, config.token_url,
                                                        config.refresh_token, config.client_id,
                                                        config.client_secret));
    }
    // Reached only while refresh_token is empty: a Client Credentials tab that holds one has
    // already left by the branch above.
    if (config.grant_type == GrantType::ClientCredentials) {
        config.status = oauth2_status::Loading{};
        return tab_task(*target.tab, client_credentials_task(tab_id, services.http_client, config.token_url,
                                                             config.client_id, config.client_secret, config.scopes));
    }
    // The other grants need the user's consent first, which comes through start_authorization or
    // start_device_authorization.
    show_failure(state, config, "No refresh token available. Get a new token first.", ToastKind::Warning);
    return {};
}

// A failure of the device flow, where the user looks (as every flow's), and in the log.
void show_device_failure(AppState& state, OAuth2Config& config, std::string text) {
    // Logged before the text is moved into show_failure.
    logger(log_target)->error("{}", text);
    show_failure(state, config, std::move(text));
}

AppTask start_device_authorization(AppState& state, AppServices& services, const Target& target) {
    OAuth2Config& config = *target.config;
    // Checked before the status turns to Loading, since without a request no answer would come to
    // replace it.
    if (config.device_auth_url.empty()) {
        logger(log_target)->warn("No device authorization URL configured");
        show_failure(state, config, "No device authorization URL configured", ToastKind::Warning);
        return {};
    }
    config.status = oauth2_status::Loading{};
    return tab_task(*target.tab, device_authorization_task(target.tab->id, services.http_client, config.device_auth_url,
                                                           config.client_id, config.client_secret, config.scopes));
}

// Ends a device run. Emptying device_code is what matters most: while it is set, get_token polls
// and never gets to the refresh token.
void clear_device_fields(OAuth2Config& config) {
    config.device_code.clear();
    config.user_code.clear();
    config.verification_uri.clear();
    config.auto_polling = false;
}

// Takes over the codes, turns polling on and sends the user to the verification page. The token
// itself comes later, through get_token and device_token_polled.
void device_authorization_received(AppState& state, AppServices& services, const Target& target,
                                   oauth2_msg::OAuth2DeviceAuthorizationReceived message) {
    OAuth2Config& config = *target.config;
    if (!message.result) {
        show_device_failure(state, config,
                            fmt::format("Device authorization failed: {}", app_error_display(message.result.error())));
        return;
    }
    DeviceAuthorizationResponse& response = *message.result;
    config.device_code = std::move(response.device_code);
    config.user_code = std::move(response.user_code);
    config.verification_uri = std::move(response.verification_uri);
    config.device_code_expires_in = response.expires_in;
    // Also discards an interval that slow_down answers raised during an earlier run.
    config.device_code_interval = response.interval;
    // Polling makes sense from here on, as get_token now has a device code to send.
    config.auto_polling = true;
    config.status = oauth2_status::AwaitingAuthorization{};
    // The user code lets whoever holds it authorize this client: it goes to the screen, never to the log.
    logger(log_target)->info("Device authorization received");
    // Reads the code from the config because the response's string was moved from above.
    push_info_toast(state.toasts, fmt::format("Device auth started. Code: {}. Polling enabled.", config.user_code));
    // A browser that does not open does not end the run: status and polling stay as set, and the
    // user can visit the page by hand.
    if (auto opened = open_in_browser(services.platform.browser, config.verification_uri); !opened) {
        push_warning_toast(state.toasts, fmt::format("Could not open the verification page: {}",
                                                   app_error_display(opened.error())));
    }
}

// Compares against the maximum minus b, as a + b itself could wrap. With a two below the maximum
// and b = 5 the result is the maximum; with 5 and 5 it is 10.
std::uint64_t saturating_add(std::uint64_t a, std::uint64_t b) {
    return a > std::numeric_limits<std::uint64_t>::max() - b ? std::numeric_limits<std::uint64_t>::max() : a + b;
}

// Handles one poll, which ends in one of four ways: the request failed, a token came, the server
// named an error, or the answer held neither. Only slow_down, authorization_pending and the empty
// answer leave the run going.
void device_token_polled(AppState& state, AppServices& services, const Target& target,
                         oauth2_msg::OAuth2DeviceTokenPolled message) {
    OAuth2Config& config = *target.config;
    if (!message.result) {
        // Only the polling stops. The device code is kept, so the user can still ask for the token
        // by hand with the same code.
        config.auto_polling = false;
        show_device_failure(state, config,
                            fmt::format("Device token poll failed: {}", app_error_display(message.result.error())));
        return;
    }
    DeviceTokenResponse& response = *message.result;
    if (response.access_token) {
        config.access_token = std::move(*response.access_token);
        if (response.refresh_token) config.refresh_token = std::move(*response.refresh_token);
        // With the device code gone, the next get_token uses the refresh token, if there is one,
        // and no further poll is due.
        clear_device_fields(config);
        // Passing true stores whatever refresh token the config holds, whether this answer brought
        // it or not; store_tokens skips an empty one.
        store_tokens(state, services.secret_store, target, true);
        logger(log_target)->info("Device token received successfully");
        config.status = oauth2_status::Success{"Device token received successfully"};
        return;
    }
    // Neither a token nor an error: nothing changes, and a later poll may bring more.
    if (!response.error) return;
    const std::string& code = *response.error;
    if (code == "slow_down") {
        // A missing interval or one below 5 counts as 5 before the step is added: none becomes 10,
        // 3 becomes 10, and 10 becomes 15. Repeated slow_down answers thus keep lengthening the
        // wait.
        std::uint64_t in_use = std::max<std::uint64_t>(config.device_code_interval.value_or(5), 5);
        config.device_code_interval = saturating_add(in_use, 5);
        logger(log_target)->warn("Slow down detected, increasing interval");
    } else if (code == "authorization_pending") {
        logger(log_target)->info("Authorization pending, polling again...");
    } else {
        // Any other code, such as access_denied or expired_token, is final, so the run is dropped.
        // The code text belongs to the message, not to the config, and is still valid after the
        // clearing.
        clear_device_fields(config);
        show_device_failure(state, config, fmt::format("Device token error: {}", code));
    }
}

}  // namespace

// Takes the message by value so that the handlers can move tokens and codes out of it.
AppTask handle_oauth2_message(AppState& state, AppServices& services, message::OAuth2 message) {
    const std::uint64_t tab_id = message.tab_id;
    // The authorization result reports a failure even when its tab has gone.
    if (auto* result = std::get_if<oauth2_msg::OAuth2AuthorizationResult>(&message.message)) {
        return authorization_result(state, services, tab_id, std::move(*result));
    }
    auto target = find_target(state, tab_id);
    if (!target) return {};
    // std::visit needs a handler for every alternative with one common return type. That is why
    // OAuth2AuthorizationResult, already dealt with above, still has an entry, and why handlers
    // without a task return an empty one.
    return std::visit(
        overloaded{
            [&](oauth2_msg::OAuth2StartAuthorization&) { return start_authorization(state, services, *target); },
            [&](oauth2_msg::OAuth2AuthorizationResult&) { return AppTask{}; },
            [&](oauth2_msg::OAuth2TokenReceived& msg) {
                token_received(state, services, tab_id, std::move(msg));
                return AppTask{};
            },
            [&](oauth2_msg::OAuth2GetToken&) { return get_token(state, services, *target); },
            [&](oauth2_msg::OAuth2StartDeviceAuthorization&) {
                return start_device_authorization(state, services, *target);
            },
            [&](oauth2_msg::OAuth2DeviceAuthorizationReceived& msg) {
                device_authorization_received(state, services, *target, std::move(msg));
                return AppTask{};
            },
            [&](oauth2_msg::OAuth2DeviceTokenPolled& msg) {
                device_token_polled(state, services, *target, std::move(msg));
                return AppTask{};
            },
            [&](oauth2_msg::OAuth2SetAutoPolling& msg) {
                // Only the flag changes; the device code stays, so polling can be switched off and
                // on again within one run.
                target->config->auto_polling = msg.on;
                logger(log_target)->info("Device code auto-polling {} for tab {}", msg.on ? "enabled" : "disabled",
                                         target->index);
                return AppTask{};
            },
            [&](oauth2_msg::OAuth2CancelAuthorization&) {
                cancel_authorization(state, *target);
                return AppTask{};
            },
        },
        message.message);
}

}  // namespace brimlet
