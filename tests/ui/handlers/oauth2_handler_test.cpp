/*
 * Sends OAuth 2.0 messages through app_update and checks what each leaves in the tab's config and
 * status, the toasts, the log, the credential store and the list of opened URLs. Many tests call
 * oauth2 and drop the task it returns, then feed the result in by hand, so they see the update
 * step alone. Tests that use run_oauth2 start the task, and its result waits in ui until it is
 * drained. A returned task converts to true when the handler has work to run, which is what the
 * bare EXPECT_TRUE and EXPECT_FALSE calls check.
 */
#include <regex>

#include <gtest/gtest.h>

#include "oauth2_fixture.hpp"
#include "ui/handlers/oauth2_tasks.hpp"
#include "ui/subscriptions/device_code_polling.hpp"
#include "support/process.hpp"
#include "ui/handlers/tabs.hpp"
#include "support/wait_until.hpp"
#include "support/capture_server.hpp"
#include "protocols/oauth2/flow_fixture.hpp"
#include "util/url_encoding.hpp"

namespace brimlet {
namespace {

using test::OAuth2Fixture;

struct OAuth2Handler : OAuth2Fixture {};

// Builds a successful token response. Without the optional arguments the refresh token and
// lifetime are absent, which the handler treats differently from a refresh token that is present
// but empty.
OAuth2TokenResponse tokens(std::string access, std::optional<std::string> refresh = std::nullopt,
                           std::optional<std::uint64_t> expires_in = std::nullopt) {
    return {std::move(access), "Bearer", expires_in, std::move(refresh), std::nullopt};
}

TEST_F(OAuth2Handler, MessagesForOtherAuthOrNoTabDoNothing) {
    // Replaces the OAuth 2.0 auth that the fixture set, so the next messages reach an existing tab
    // of another auth kind and must leave its token alone.
    app.state.tabs[0].document.auth = auth::BearerToken{"t"};
    EXPECT_FALSE(oauth2(0, oauth2_msg::OAuth2StartAuthorization{}));
    EXPECT_FALSE(oauth2(0, oauth2_msg::OAuth2GetToken{}));
    // No tab has the id 999. The message is built by hand because oauth2 takes the id from an
    // existing tab.
    EXPECT_FALSE(
        app_update(app.state, app.services, message::OAuth2{999, oauth2_msg::OAuth2StartDeviceAuthorization{}}));
    EXPECT_TRUE(app.state.toasts.items.empty());
    EXPECT_EQ(std::get<auth::BearerToken>(app.state.tabs[0].document.auth).token, "t");
}

TEST_F(OAuth2Handler, StartingWithPkceStoresTheVerifier) {
    config().client_id = "my-app";
    config().pkce_enabled = true;
    config().auth_url = "http://127.0.0.1:9/auth";
    EXPECT_TRUE(oauth2(0, oauth2_msg::OAuth2StartAuthorization{}));
    ASSERT_TRUE(config().pkce_verifier);
    // PKCE allows a verifier of 43 to 128 characters; this is the upper limit.
    EXPECT_EQ(config().pkce_verifier->size(), 128u);
    // The account name joins the tab's position, the client id and the field: position 0 and
    // client my-app give oauth2:0_my-app, followed by the field.
    EXPECT_EQ(secrets.entries().at("oauth2:0_my-app:pkce_verifier"), *config().pkce_verifier);

    // While that flow waits, a second start does nothing; once it has ended, a new one starts.
    const std::optional<std::string> first = config().pkce_verifier;
    EXPECT_FALSE(oauth2(0, oauth2_msg::OAuth2StartAuthorization{}));
    EXPECT_EQ(config().pkce_verifier, first);
    // The task was dropped unstarted, so no result will come to end this flow. Aborting the handle
    // is enough: the handler must take an aborted wait as finished.
    app.state.tabs[0].authorization_wait->abort();
    config().pkce_enabled = false;
    EXPECT_TRUE(oauth2(0, oauth2_msg::OAuth2StartAuthorization{}));
    // Starting without PKCE clears the verifier of the earlier flow, so it cannot be paired with a
    // request that carried no challenge.
    EXPECT_EQ(config().pkce_verifier, std::nullopt);
    EXPECT_TRUE(app.state.toasts.items.empty());
}

TEST_F(OAuth2Handler, AuthorizationResults) {
    // Takes the tab id as an argument so that a result can also name a tab that does not exist.
    // The first field of the message, the PKCE verifier, stays unset.
    auto result = [&](std::uint64_t tab_id, std::expected<AuthorizationGrant, AppError> value) {
        return app_update(
            app.state, app.services,
            message::OAuth2{tab_id, oauth2_msg::OAuth2AuthorizationResult{std::nullopt, std::move(value)}});
    };
    // A failed authorization is shown even for a missing tab. Token errors behave differently and
    // stay silent in that case.
    EXPECT_FALSE(result(999, std::unexpected(oauth2_error("Authorization timed out after 120 seconds"))));
    EXPECT_EQ(last_toast(), "Authorization failed: OAuth2 error: Authorization timed out after 120 seconds");
    // The result is a success, but its code is empty, so there is nothing to exchange and no task
    // follows.
    EXPECT_FALSE(result(app.state.tabs[0].id, AuthorizationGrant{"", "r"}));
    EXPECT_EQ(last_toast(), "No authorization code received");
    EXPECT_FALSE(result(999, AuthorizationGrant{"c", "r"}));
    EXPECT_EQ(last_toast(), "Tab not found");
    // A code that is not empty, for a tab that exists, gives a task: the token exchange.
    EXPECT_TRUE(result(app.state.tabs[0].id, AuthorizationGrant{"c", "r"}));
}

// The status line follows every step of the browser flow and of a token request, failures included, each
// replacing the one before.
TEST_F(OAuth2Handler, TheStatusFollowsEveryOutcome) {
    using S = OAuth2Status;
    const std::uint64_t tab = app.state.tabs[0].id;
    auto result = [&](std::expected<AuthorizationGrant, AppError> value) {
        return app_update(app.state, app.services,
                          message::OAuth2{tab, oauth2_msg::OAuth2AuthorizationResult{std::nullopt, std::move(value)}});
    };
    config().auth_url = "http://127.0.0.1:9/auth";
    // The task is dropped, so the status and the wait handle checked next were set by the update
    // step itself, before any work ran.
    EXPECT_TRUE(oauth2(0, oauth2_msg::OAuth2StartAuthorization{}));
    EXPECT_EQ(config().status, S(oauth2_status::AwaitingAuthorization{}));
    EXPECT_TRUE(app.state.tabs[0].authorization_wait.has_value());
    result(std::unexpected(oauth2_error("access_denied - no")));
    EXPECT_EQ(config().status, S(oauth2_status::Error{"Authorization failed: OAuth2 error: access_denied - no"}));
    // The result clears the wait, failed or not being no matter to the next start, which would
    // otherwise find a flow still waiting.
    EXPECT_FALSE(app.state.tabs[0].authorization_wait.has_value());
    // A grant moves the status from the error to Loading. The exchange task is dropped here, so
    // the token response is sent by hand in the next step.
    result(AuthorizationGrant{"c", "r"});
    EXPECT_EQ(config().status, S(oauth2_status::Loading{}));
    oauth2(0, oauth2_msg::OAuth2TokenReceived{tokens("at")});
    EXPECT_EQ(config().status, S(oauth2_status::Success{"OAuth2 token received successfully"}));
    result(AuthorizationGrant{"", "r"});
    EXPECT_EQ(config().status, S(oauth2_status::Error{"No authorization code received"}));
    oauth2(0, oauth2_msg::OAuth2TokenReceived{std::unexpected(oauth2_error("Token request failed: invalid_client - "))});
    EXPECT_EQ(config().status, S(oauth2_status::Error{
                                   "OAuth2 token exchange failed: OAuth2 error: Token request failed: invalid_client - "}));
    // The token received above came without a refresh token and no device code is held, so there
    // is nothing to ask with. The warning also replaces the status of the failed exchange.
    EXPECT_FALSE(oauth2(0, oauth2_msg::OAuth2GetToken{}));
    EXPECT_EQ(config().status, S(oauth2_status::Error{"No refresh token available. Get a new token first."}));

    // Cancel ends a waiting flow: its handle is aborted and the status says so.
    EXPECT_TRUE(oauth2(0, oauth2_msg::OAuth2StartAuthorization{}));
    // Copied before the cancel, because the tab may let go of its own handle. Copies share one
    // abort state, so this one still shows what the cancel did.
    const runtime::AbortHandle wait = *app.state.tabs[0].authorization_wait;
    EXPECT_FALSE(oauth2(0, oauth2_msg::OAuth2CancelAuthorization{}));
    EXPECT_TRUE(wait.is_aborted());
    EXPECT_EQ(config().status, S(oauth2_status::Error{"Authorization cancelled"}));
    EXPECT_EQ(last_toast(), "Authorization cancelled");
}

// " Get Token" polls a held device code once, else refreshes with a held refresh token whichever grant left it,
// else asks a client-credentials token for that grant, else warns: the grant type that reached the token URL.
TEST_F(OAuth2Handler, GetTokenAsksWithWhatTheFormHolds) {
    struct Case {
        GrantType grant;
        const char* device_code;
        const char* refresh_token;
        const char* grant_sent;  // nullptr: nothing is sent, the warning shows
    };
    // The first two rows show that a device code wins over a refresh token and over the
    // client-credentials grant. The grant type decides only in the rows where both are blank:
    // client credentials sends a request, the others warn.
    const Case cases[] = {
        {GrantType::AuthorizationCode, "dc", "rt", "urn:ietf:params:oauth:grant-type:device_code"},
        {GrantType::ClientCredentials, "dc", "", "urn:ietf:params:oauth:grant-type:device_code"},
        {GrantType::AuthorizationCode, "", "rt", "refresh_token"},
        {GrantType::Implicit, "", "rt", "refresh_token"},
        {GrantType::DeviceCode, "", "rt", "refresh_token"},
        {GrantType::ClientCredentials, "", "rt", "refresh_token"},
        {GrantType::ClientCredentials, "", "", "client_credentials"},
        {GrantType::AuthorizationCode, "", "", nullptr},
        {GrantType::DeviceCode, "", "", nullptr},
    };
    for (const Case& c : cases) {
        // A new server for each row, so the count of one request below belongs to this row alone.
        test::CaptureServer token_endpoint;
        set_oauth2(0);
        config().grant_type = c.grant;
        config().token_url = token_endpoint.url("/token");
        config().client_id = "my-app";
        config().device_code = c.device_code;
        config().refresh_token = c.refresh_token;
        // Removes the warning of an earlier row, which would otherwise make the toast checks below
        // pass or fail for the wrong reason.
        app.state.toasts.items.clear();
        const bool started = run_oauth2(0, oauth2_msg::OAuth2GetToken{});
        if (!c.grant_sent) {
            EXPECT_FALSE(started);
            EXPECT_EQ(last_toast(), "No refresh token available. Get a new token first.");
            continue;
        }
        ASSERT_TRUE(started) << c.grant_sent;
        // The result arrives after the request has ended, so the server's list is complete when it
        // is read below.
        ASSERT_TRUE(ui.wait_for(1)) << c.grant_sent;
        // The result is taken off the queue but not dispatched. The server's answer therefore
        // cannot add a toast, and the check for no toasts is about the start alone.
        ui.drain();
        const auto requests = token_endpoint.requests();
        ASSERT_EQ(requests.size(), 1u) << c.grant_sent;
        // Decoded before comparing, since form encoding writes the colons of the device-code grant
        // as %3A.
        const NameValuePairs form = parse_form_urlencoded(requests[0].body);
        ASSERT_FALSE(form.empty()) << requests[0].body;
        EXPECT_EQ(form.front(), (std::pair<std::string, std::string>{"grant_type", c.grant_sent})) << requests[0].body;
        EXPECT_TRUE(app.state.toasts.items.empty()) << last_toast();
    }
}

// Implicit always uses PKCE.
TEST_F(OAuth2Handler, ImplicitAlwaysUsesPkce) {
    config().grant_type = GrantType::Implicit;
    // Switched off on purpose: the verifier checked below can then come only from the grant type.
    config().pkce_enabled = false;
    config().auth_url = "http://127.0.0.1:9/auth";
    EXPECT_TRUE(oauth2(0, oauth2_msg::OAuth2StartAuthorization{}));
    ASSERT_TRUE(config().pkce_verifier);
}

TEST_F(OAuth2Handler, ReceivedTokensGoToTheTabAndTheCredentialStore) {
    config().client_id = "my-app";
    config().client_secret = "sec";
    config().refresh_token = "old-refresh";
    // An expiry in the past, easy to tell from a new one. The first response has neither a
    // lifetime nor a refresh token, so this value and old-refresh must both survive it.
    config().token_expiry = "2000-01-01T00:00:00Z";
    oauth2(0, oauth2_msg::OAuth2TokenReceived{tokens("at-1")});
    EXPECT_EQ(config().access_token, "at-1");
    EXPECT_EQ(config().refresh_token, "old-refresh");
    EXPECT_EQ(config().token_expiry, "2000-01-01T00:00:00Z");
    EXPECT_EQ(last_toast(), "OAuth2 token received successfully");
    auto entries = secrets.entries();
    EXPECT_EQ(entries.at("oauth2:0_my-app:access_token"), "at-1");
    // The old refresh token stays in the config but is not written to the store, because this
    // response did not bring it. The client secret is written along with the access token.
    EXPECT_EQ(entries.count("oauth2:0_my-app:refresh_token"), 0u);
    EXPECT_EQ(entries.at("oauth2:0_my-app:client_secret"), "sec");

    // The lifetime of 3600 seconds becomes an absolute UTC time. It depends on the clock, so only
    // its form is checked.
    oauth2(0, oauth2_msg::OAuth2TokenReceived{tokens("at-2", "rt-2", 3600)});
    EXPECT_EQ(config().refresh_token, "rt-2");
    EXPECT_TRUE(std::regex_match(*config().token_expiry, std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ)")));
    EXPECT_EQ(secrets.entries().at("oauth2:0_my-app:refresh_token"), "rt-2");

    // An empty refresh token is not the same as an absent one: it overwrites the value in the
    // config, while the store keeps rt-2.
    oauth2(0, oauth2_msg::OAuth2TokenReceived{tokens("at-3", "")});
    EXPECT_EQ(config().refresh_token, "");
    EXPECT_EQ(secrets.entries().at("oauth2:0_my-app:refresh_token"), "rt-2");
}

TEST_F(OAuth2Handler, AStoreFailureKeepsTheTokensAndStillSaysSuccess) {
    config().client_id = "c";
    // Makes the write of the access token fail. The refresh token is then not stored either, as
    // the count of 0 below shows, though the tab keeps working with the tokens it received.
    secrets.fail_account("oauth2:0_c:access_token");
    oauth2(0, oauth2_msg::OAuth2TokenReceived{tokens("at", "rt")});
    EXPECT_EQ(config().access_token, "at");
    EXPECT_EQ(last_toast(), "OAuth2 token received successfully");
    ASSERT_EQ(log_texts(spdlog::level::warn).size(), 1u);
    EXPECT_TRUE(log_texts(spdlog::level::warn)[0].starts_with("Failed to store OAuth2 tokens in keyring: "));
    EXPECT_EQ(secrets.entries().count("oauth2:0_c:refresh_token"), 0u);
    // The user is told once that the secrets will not be kept.
    auto notices = [&] {
        // Each comparison adds 1 or 0, so the sum is the number of toasts with that beginning,
        // whatever follows it in the text.
        std::size_t n = 0;
        for (const auto& toast : app.state.toasts.items) n += toast.text.starts_with("Secrets could not be stored");
        return n;
    };
    EXPECT_EQ(notices(), 1u);
    // A second token response must not repeat the notice, so the count stays at 1.
    oauth2(0, oauth2_msg::OAuth2TokenReceived{tokens("at-2")});
    EXPECT_EQ(notices(), 1u);
}

TEST_F(OAuth2Handler, TokenErrorsShowOnlyWhileTheTabExists) {
    oauth2(0, oauth2_msg::OAuth2TokenReceived{std::unexpected(oauth2_error("Token refresh failed: invalid_grant - "))});
    EXPECT_EQ(last_toast(), "OAuth2 token exchange failed: OAuth2 error: Token refresh failed: invalid_grant - ");
    // Without this the toast of the first error would still be there, and the check for an empty
    // list could not speak for the second message.
    app.state.toasts.items.clear();
    app_update(app.state, app.services,
               message::OAuth2{999, oauth2_msg::OAuth2TokenReceived{std::unexpected(oauth2_error("x"))}});
    EXPECT_TRUE(app.state.toasts.items.empty());
}

TEST_F(OAuth2Handler, DeviceAuthorizationWithoutUrlWarnsOnScreen) {
    // The default config has no device authorization URL. The same sentence has to reach the log,
    // the toast and the status.
    EXPECT_FALSE(oauth2(0, oauth2_msg::OAuth2StartDeviceAuthorization{}));
    EXPECT_EQ(log_texts(spdlog::level::warn), std::vector<std::string>{"No device authorization URL configured"});
    EXPECT_EQ(last_toast(), "No device authorization URL configured");
    EXPECT_EQ(app.state.toasts.items.back().kind, ToastKind::Warning);
    EXPECT_EQ(config().status, OAuth2Status(oauth2_status::Error{"No device authorization URL configured"}));

    config().device_auth_url = "http://127.0.0.1:9/device/auth";
    // The status turns to Loading when the message is handled; the returned task is never started,
    // so the address is not contacted.
    EXPECT_TRUE(oauth2(0, oauth2_msg::OAuth2StartDeviceAuthorization{}));
    EXPECT_EQ(config().status, OAuth2Status(oauth2_status::Loading{}));
}

TEST_F(OAuth2Handler, ADeviceAuthorizationStartsPollingAndOpensTheVerificationPage) {
    DeviceAuthorizationResponse response{"dc", "ABCD-EFGH", "http://127.0.0.1:9/device", "http://x", 600, 7};
    oauth2(0, oauth2_msg::OAuth2DeviceAuthorizationReceived{response});
    EXPECT_EQ(config().device_code, "dc");
    EXPECT_EQ(config().user_code, "ABCD-EFGH");
    EXPECT_EQ(config().device_code_expires_in, 600u);
    EXPECT_EQ(config().device_code_interval, 7u);
    EXPECT_TRUE(config().auto_polling);
    EXPECT_EQ(last_toast(), "Device auth started. Code: ABCD-EFGH. Polling enabled.");
    EXPECT_EQ(opened_urls(), std::vector<std::string>{"http://127.0.0.1:9/device"});
    EXPECT_EQ(config().status, OAuth2Status(oauth2_status::AwaitingAuthorization{}));
    // The user code is on the screen and nowhere in the log.
    EXPECT_EQ(log_texts(spdlog::level::info), std::vector<std::string>{"Device authorization received"});
    // The info level is left out because its whole content was compared just above.
    for (auto level : {spdlog::level::trace, spdlog::level::debug, spdlog::level::warn, spdlog::level::err}) {
        for (const std::string& text : log_texts(level)) EXPECT_EQ(text.find("ABCD-EFGH"), std::string::npos) << text;
    }

    // A verification address that is no web page is never handed to the browser.
    response.verification_uri = "javascript:alert(1)";
    oauth2(0, oauth2_msg::OAuth2DeviceAuthorizationReceived{response});
    // The one URL is still that of the first response; the second added none.
    EXPECT_EQ(opened_urls().size(), 1u);
    EXPECT_TRUE(last_toast().starts_with("Could not open the verification page: ")) << last_toast();

    oauth2(0, oauth2_msg::OAuth2DeviceAuthorizationReceived{
                  std::unexpected(oauth2_error("Device authorization failed: invalid_client - no such client"))});
    // Three layers make up the text: the handler's own beginning, the "OAuth2 error: " that the
    // error's display adds, and the message itself. That is why the first words appear twice.
    const std::string shown = "Device authorization failed: OAuth2 error: Device authorization failed: invalid_client - no such client";
    EXPECT_EQ(log_texts(spdlog::level::err), std::vector<std::string>{shown});
    EXPECT_EQ(last_toast(), shown);
    EXPECT_EQ(app.state.toasts.items.back().kind, ToastKind::Error);
    EXPECT_EQ(config().status, OAuth2Status(oauth2_status::Error{shown}));
}

TEST_F(OAuth2Handler, SlowDownRaisesTheIntervalAndThePollingIdentityFollows) {
    struct Case {
        std::optional<std::uint64_t> stored;
        std::uint64_t raised;
    };
    // An absent interval counts as 5 and a stored one below 5 is lifted to 5; then 5 is added. So
    // absent gives 10, 3 gives 10 and 7 gives 12. The largest value stays as it is, where a plain
    // addition would wrap round to a tiny interval.
    const Case cases[] = {{std::nullopt, 10}, {3, 10}, {7, 12}, {std::numeric_limits<std::uint64_t>::max(),
                                                                 std::numeric_limits<std::uint64_t>::max()}};
    for (const Case& c : cases) {
        OAuth2Config& cfg = set_oauth2(0);
        cfg.device_code = "dc";
        cfg.token_url = "http://127.0.0.1:9/token";
        cfg.auto_polling = true;
        cfg.device_code_interval = c.stored;
        // The polling of this tab is the last subscription in the list. Its identity is kept from
        // before the change for comparison.
        auto before = app_subscriptions(app.state, app.services).back().identity;
        DeviceTokenResponse slow_down;
        slow_down.error = "slow_down";
        oauth2(0, oauth2_msg::OAuth2DeviceTokenPolled{slow_down});
        EXPECT_EQ(config().device_code_interval, c.raised);
        EXPECT_TRUE(config().auto_polling);
        // The largest value cannot grow, so its identity has no reason to change. In the other
        // rows a new identity marks the polling with the longer interval as a different
        // subscription.
        if (c.stored != c.raised) {
            EXPECT_NE(app_subscriptions(app.state, app.services).back().identity, before);
        }
    }
    // The interval used for polling is held between 5 seconds and 86400, one day: 0 becomes 5, 7
    // stays 7 and the largest value becomes 86400. The config itself may hold values outside that
    // range.
    EXPECT_EQ(polling_interval_secs(0), 5u);
    EXPECT_EQ(polling_interval_secs(7), 7u);
    EXPECT_EQ(polling_interval_secs(std::numeric_limits<std::uint64_t>::max()), 86400u);
}

TEST_F(OAuth2Handler, PollOutcomes) {
    // Puts a new waiting device flow on the tab. It has to run before each outcome that is tested,
    // since some outcomes clear the codes and stop the polling. The refresh token shows whether an
    // outcome touches it.
    auto device = [&] {
        OAuth2Config& cfg = set_oauth2(0);
        cfg.client_id = "c";
        cfg.device_code = "dc";
        cfg.user_code = "UC";
        cfg.verification_uri = "http://v";
        cfg.auto_polling = true;
        cfg.refresh_token = "kept";
    };
    auto polled_error = [](std::string code) {
        DeviceTokenResponse response;
        response.error = std::move(code);
        return response;
    };

    device();
    // A pending answer is no outcome yet: the code stays and the polling goes on.
    oauth2(0, oauth2_msg::OAuth2DeviceTokenPolled{polled_error("authorization_pending")});
    EXPECT_EQ(config().device_code, "dc");
    EXPECT_TRUE(config().auto_polling);
    // An answer with neither a token nor an error is also no reason to stop polling.
    oauth2(0, oauth2_msg::OAuth2DeviceTokenPolled{DeviceTokenResponse{}});
    EXPECT_TRUE(config().auto_polling);

    // The third code differs from the pending one only in its capitals. It ends the flow like any
    // other error, so the comparison is case-sensitive and unknown codes are final.
    for (const char* code : {"expired_token", "access_denied", "Authorization_Pending"}) {
        device();
        app.state.toasts.items.clear();
        oauth2(0, oauth2_msg::OAuth2DeviceTokenPolled{polled_error(code)});
        EXPECT_EQ(config().device_code, "") << code;
        EXPECT_EQ(config().user_code, "");
        EXPECT_EQ(config().verification_uri, "");
        EXPECT_FALSE(config().auto_polling);
        EXPECT_EQ(last_toast(), std::string("Device token error: ") + code);
        EXPECT_EQ(config().status, OAuth2Status(oauth2_status::Error{std::string("Device token error: ") + code}));
    }

    // An expired or denied code, as the endpoint answers it with status 400, fails the poll request.
    device();
    const std::string expired = "Device token poll failed: OAuth2 error: Device token poll failed: expired_token - ";
    oauth2(0, oauth2_msg::OAuth2DeviceTokenPolled{
                  std::unexpected(oauth2_error("Device token poll failed: expired_token - "))});
    EXPECT_FALSE(config().auto_polling);
    // A failed request stops the polling but keeps the device code, unlike an error code inside an
    // answer, which clears it. With the code still held, Get Token can poll again.
    EXPECT_EQ(config().device_code, "dc");
    EXPECT_EQ(last_toast(), expired);
    EXPECT_EQ(config().status, OAuth2Status(oauth2_status::Error{expired}));

    device();
    // This answer has both an error code and an access token. The token decides, so the flow ends
    // in success and not in another wait.
    DeviceTokenResponse granted = polled_error("authorization_pending");
    granted.access_token = "at";
    oauth2(0, oauth2_msg::OAuth2DeviceTokenPolled{granted});
    EXPECT_EQ(config().access_token, "at");
    EXPECT_EQ(config().refresh_token, "kept");
    EXPECT_EQ(config().device_code, "");
    EXPECT_FALSE(config().auto_polling);
    EXPECT_EQ(secrets.entries().at("oauth2:0_c:access_token"), "at");
    // The grant brought no refresh token, yet the one held in the config is stored. An ordinary
    // token response, as tested above, stores only a refresh token that it brought itself.
    EXPECT_EQ(secrets.entries().at("oauth2:0_c:refresh_token"), "kept");
    EXPECT_EQ(config().status, OAuth2Status(oauth2_status::Success{"Device token received successfully"}));
}

TEST_F(OAuth2Handler, AutoPollingSwitch) {
    // The tab holds no device code at this point: the switch sets the flag and writes to the log
    // without asking for one.
    oauth2(0, oauth2_msg::OAuth2SetAutoPolling{true});
    EXPECT_TRUE(config().auto_polling);
    oauth2(0, oauth2_msg::OAuth2SetAutoPolling{false});
    EXPECT_FALSE(config().auto_polling);
    EXPECT_EQ(log_texts(spdlog::level::info),
              (std::vector<std::string>{"Device code auto-polling enabled for tab 0",
                                        "Device code auto-polling disabled for tab 0"}));
}

TEST_F(OAuth2Handler, ResultsFollowTheirTabWhenAnEarlierTabCloses) {
    new_tab(app.state);
    set_oauth2(1).client_id = "second";
    // The id is read before the close, because afterwards the tab sits at index 0 and not 1.
    // Messages find their tab by id, so the result still reaches the right one.
    std::uint64_t second = app.state.tabs[1].id;
    close_tab(app.state, 0);
    app_update(app.state, app.services, message::OAuth2{second, oauth2_msg::OAuth2TokenReceived{tokens("for-second")}});
    EXPECT_EQ(config(0).access_token, "for-second");
    // The store id names the tab's position now.
    EXPECT_EQ(secrets.entries().at("oauth2:0_second:access_token"), "for-second");
}

// The URL is checked before any flow runs: nothing listens, nothing is opened, and the tab says why at once.
TEST_F(OAuth2Handler, AnAuthorizationUrlThatIsNoWebPageEndsTheFlowAtOnce) {
    // Covers schemes other than http and https as well as text that is no URL. All end with the
    // same message, and the tab is reused between rounds, so a wait left by one would block or
    // show in the next.
    for (const char* auth_url : {"file:///etc/passwd", "javascript:alert(1)", "not a url", ""}) {
        config().auth_url = auth_url;
        EXPECT_FALSE(run_oauth2(0, oauth2_msg::OAuth2StartAuthorization{})) << auth_url;
        EXPECT_EQ(last_toast(), "Authorization failed: OAuth2 error: Only http and https URLs are opened in the browser")
            << auth_url;
        EXPECT_FALSE(app.state.tabs[0].authorization_wait);
        EXPECT_TRUE(app.state.tabs[0].authorization_url.empty());
    }
    EXPECT_TRUE(opened_urls().empty());
}

// A browser that cannot open the URL leaves the flow waiting on it: the tab holds the URL the listener waits on,
// and the callback to it still brings the code.
TEST_F(OAuth2Handler, AFlowWaitsOnWhenTheBrowserCannotOpen) {
    // Records the URL as the fixture's hook does, but reports failure through done and never calls
    // on_open, so no scripted browser answers.
    app.services.platform.browser.open_url = [this, mutex = opened_mutex, opened = opened](
                                                 std::string url, std::function<void(bool)> done) {
        {
            std::lock_guard lock(*mutex);
            opened->push_back(url);
        }
        done(false);
    };
    config().auth_url = "http://127.0.0.1:9/auth";
    ASSERT_TRUE(run_oauth2(0, oauth2_msg::OAuth2StartAuthorization{}));
    // The tab has the URL as soon as the start returns. The browser is asked later, from the
    // running task, hence the wait that follows.
    const std::string url = app.state.tabs[0].authorization_url;
    ASSERT_TRUE(test::wait_until([&] { return !opened_urls().empty(); })) << "the browser was never asked";
    EXPECT_EQ(opened_urls().front(), url);
    // The log line is written after done has reported the failure, so seeing the URL recorded does
    // not mean that the line is there yet.
    EXPECT_TRUE(test::wait_until([&] {
        return !log_texts(spdlog::level::warn).empty();
    })) << "the failed browser left no record";
    EXPECT_EQ(log_texts(spdlog::level::warn),
              std::vector<std::string>{"The authorization URL was not opened in a browser: The browser could not be opened"});

    // The searched text is 38 characters long, so the index lands on the first digit of the port.
    // The number ends at the next percent sign, where stoi stops reading.
    const auto at = url.find("redirect_uri=http%3A%2F%2F127.0.0.1%3A") + 38;
    const auto port = static_cast<std::uint16_t>(std::stoi(url.substr(at)));
    // Skips the 7 characters of "&state=". The 32 characters that follow are sent back in the
    // callback, as OAuth requires, so that the listener can match it to this flow.
    const auto state_at = url.find("&state=") + 7;
    test::RawConnection browser(port);
    browser.send_text(test::request_line("/callback?code=by-hand&state=" + url.substr(state_at, 32)));
    EXPECT_TRUE(browser.read_all().starts_with("HTTP/1.1 200 OK"));
    ASSERT_TRUE(ui.wait_for(1));
    auto messages = ui.drain();
    ASSERT_EQ(messages.size(), 1u);
    // A reference into the message, which is moved away by the dispatch below; it must not be used
    // after that.
    const auto& result = std::get<oauth2_msg::OAuth2AuthorizationResult>(std::get<message::OAuth2>(messages[0]).message);
    ASSERT_TRUE(result.result) << app_error_display(result.result.error());
    EXPECT_EQ(result.result->code, "by-hand");
    dispatch(std::move(messages[0]));
    EXPECT_TRUE(app.state.tabs[0].authorization_url.empty());
}

// A random source that fails ends the start with an error the user sees; nothing listens, nothing is stored.
TEST_F(OAuth2Handler, AFailingRandomSourceIsShownNotThrown) {
    // Replaces the random source of the services with one that fails on every draw.
    app.services.random_draw = []() -> Result<std::uint32_t> {
        return fail(oauth2_error("The secure random source failed"));
    };
    config().auth_url = "http://127.0.0.1:9/auth";
    config().client_id = "my-app";
    // Without PKCE no verifier is drawn, yet the start still fails, so the flow needs random
    // values for more than the verifier.
    for (bool pkce : {true, false}) {
        config().pkce_enabled = pkce;
        EXPECT_FALSE(oauth2(0, oauth2_msg::OAuth2StartAuthorization{}));
        EXPECT_EQ(last_toast(), "Authorization failed: OAuth2 error: The secure random source failed");
        EXPECT_EQ(config().status,
                  OAuth2Status(oauth2_status::Error{"Authorization failed: OAuth2 error: The secure random source failed"}));
        EXPECT_FALSE(app.state.tabs[0].authorization_wait);
    }
    // The client id was set, so a verifier would have been stored under this name. The failure
    // comes before anything is written.
    EXPECT_FALSE(secrets.entries().contains("oauth2:0_my-app:pkce_verifier"));
    EXPECT_TRUE(opened_urls().empty());
}

TEST_F(OAuth2Handler, ClosingTheTabStopsItsAuthorizationFlow) {
    // The flow runs in a second tab, so the first is still there after the close.
    new_tab(app.state);
    set_oauth2(1).auth_url = "http://127.0.0.1:9/auth";
    ASSERT_TRUE(run_oauth2(1, oauth2_msg::OAuth2StartAuthorization{}));
    ASSERT_TRUE(test::wait_until([&] { return !opened_urls().empty(); })) << "the browser was never asked";
    ASSERT_EQ(opened_urls().size(), 1u);
    std::string url = opened_urls()[0];
    // The encoded colon sets the redirect address apart from the authorization URL itself, which
    // has a plain one. The searched text is 12 characters long, so the index lands on the port.
    auto at = url.find("127.0.0.1%3A") + 12;
    int port = std::stoi(url.substr(at));
    close_tab(app.state, 1);
    // The tasks must have ended before the queue is checked; only then does an empty queue prove
    // that the closed tab's flow sent no result.
    ASSERT_TRUE(started_tasks_finished()) << "the closed tab's flow never ended";
    EXPECT_EQ(ui.queued(), 0u);
    EXPECT_TRUE(test::wait_until([&] { return !test::loopback_port_accepts(static_cast<std::uint16_t>(port)); }))
        << "the callback listener still takes connections";
}

}  // namespace
}  // namespace brimlet
