/*
 * Runs whole OAuth 2.0 flows against a local provider: a test starts a task, next_result waits for
 * its message and dispatches it, and that may start the next task, as an authorization result
 * starts the token exchange. Browser sign-ins run on threads started by the open hook, device
 * approvals on the test's own thread. Tokens are proved by a request to the userinfo endpoint.
 * Several tests end by searching the captured logs and the files on disk for the secrets they
 * used.
 */
#include <filesystem>
#include <fstream>
#include <thread>

#include <gtest/gtest.h>

#include "oauth2_fixture.hpp"
#include "support/oidc_peer.hpp"
#include "support/wait_until.hpp"

namespace brimlet {
namespace {

using namespace std::chrono_literals;

// The flows against oidc-provider on 127.0.0.1, through the update step, with a browser played by a script.
struct OAuth2Peer : test::OAuth2Fixture {
    test::OidcPeer provider;
    std::vector<std::thread> browsers;
    std::mutex browser_mutex;
    std::vector<std::string> browser_output;
    // Every log target a flow writes to, at every level.
    std::vector<std::unique_ptr<test::CapturedLog>> logs;

    OAuth2Peer() {
        for (const char* target : {"brimlet_client::http_client::client", "brimlet_client::services::secret_store",
                                   "brimlet_client::runtime", "brimlet_client::ui::app",
                                   "brimlet_client::ui::handlers::http_request"}) {
            logs.push_back(std::make_unique<test::CapturedLog>(target));
        }
    }
    // Joins here too because a failed assertion leaves a test early, and destroying a thread that
    // is still joinable ends the whole process.
    ~OAuth2Peer() override { join_browsers(); }

    // The browser runs on a thread of its own, as a real one would.
    void play(std::vector<std::string> extra = {}) {
        // The arguments are copied into the hook and again into the thread, since both run after
        // play has returned.
        on_open = [this, extra](const std::string& url) {
            browsers.emplace_back([this, url, extra] {
                std::string output = test::play_browser(url, extra);
                // Locked only once the browser has finished, so its whole run does not hold up a
                // reader of the output.
                std::lock_guard lock(browser_mutex);
                browser_output.push_back(output);
            });
        };
    }
    // The tests call this after next_result: once the callback has brought a result, the hook has
    // already added its thread to the list.
    void join_browsers() {
        for (auto& browser : browsers) browser.join();
        browsers.clear();
    }
    std::string last_browser_output() {
        std::lock_guard lock(browser_mutex);
        return browser_output.empty() ? std::string() : browser_output.back();
    }

    // Waits for one result and applies it; returns it as it arrived.
    Message next_result(std::chrono::milliseconds limit = 30s) {
        // EXPECT and not ASSERT, because an ASSERT needs a function that returns nothing. The
        // empty message returned below keeps a missing result from being read out of an empty
        // list.
        EXPECT_TRUE(ui.wait_for(1, limit)) << "no result arrived";
        auto messages = ui.drain();
        EXPECT_EQ(messages.size(), 1u);
        if (messages.empty()) return Message{message::OAuth2{}};
        // Passed without a move, as the same message is returned to the caller.
        dispatch(messages[0]);
        return messages[0];
    }

    void use_provider(const std::string& client_id, const std::string& secret = "") {
        OAuth2Config& cfg = config();
        cfg.client_id = client_id;
        cfg.client_secret = secret;
        cfg.auth_url = provider.url("/auth");
        cfg.token_url = provider.url("/token");
        cfg.device_auth_url = provider.url("/device/auth");
        cfg.scopes = "openid";
        cfg.pkce_enabled = true;
    }

    // Sends the tab's request to the provider's userinfo endpoint, which accepts only a valid access token.
    std::uint16_t send_to_userinfo() {
        app.state.tabs[0].document.url = provider.url("/me");
        EXPECT_TRUE(tab_message(0, http_msg::Send{}));
        apply_results();
        const auto& response = app.state.tabs[0].response_pane.response;
        return response ? response->status : 0;
    }

    std::string everything_logged() const {
        std::string text;
        for (const auto& log : logs) {
            for (const auto& record : log->records()) text += record.text + "\n";
        }
        for (const auto& record : log.records()) text += record.text + "\n";
        return text;
    }
    // Joins the raw bytes of all regular files under the temporary directory, so a secret written
    // as plain text is found whichever file it is in.
    std::string database_bytes() const {
        std::string bytes;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(temp.path)) {
            if (!entry.is_regular_file()) continue;
            std::ifstream file(entry.path(), std::ios::binary);
            bytes.append(std::istreambuf_iterator<char>(file), {});
        }
        return bytes;
    }
    void expect_kept_secret(const std::string& secret) {
        // Checked first because a search for empty text always succeeds at position 0, which would
        // be reported as a leak.
        ASSERT_FALSE(secret.empty());
        EXPECT_EQ(everything_logged().find(secret), std::string::npos) << "logged: " << secret;
        EXPECT_EQ(database_bytes().find(secret), std::string::npos) << "stored: " << secret;
    }
};

TEST_F(OAuth2Peer, AuthorizationCodeWithPkceThenSendAndRefresh) {
    use_provider("native-app");
    play();
    ASSERT_TRUE(run_oauth2(0, oauth2_msg::OAuth2StartAuthorization{}));
    Message result = next_result();
    join_browsers();
    EXPECT_NE(last_browser_output().find("PAGE 200 /callback"), std::string::npos) << last_browser_output();
    const auto& authorization =
        std::get<oauth2_msg::OAuth2AuthorizationResult>(std::get<message::OAuth2>(result).message);
    ASSERT_TRUE(authorization.result) << app_error_display(authorization.result.error());
    std::string code = authorization.result->code;
    std::string verifier = *config().pkce_verifier;
    EXPECT_EQ(authorization.pkce_verifier, verifier);

    // Dispatching the authorization result started the exchange, so a second result is due.
    next_result();  // the token exchange
    ASSERT_EQ(last_toast(), "OAuth2 token received successfully");
    // Copies, because the refresh below replaces the values in the config and the old ones are
    // still searched for at the end.
    std::string first_access = config().access_token;
    std::string first_refresh = config().refresh_token;
    EXPECT_FALSE(first_access.empty());
    EXPECT_FALSE(first_refresh.empty());
    EXPECT_TRUE(config().token_expiry.has_value());
    EXPECT_EQ(secrets.entries().at("oauth2:0_native-app:access_token"), first_access);

    EXPECT_EQ(send_to_userinfo(), 200);
    EXPECT_NE(app.state.tabs[0].response_pane.response->body.find("\"sub\":\"alice\""), std::string::npos);

    // No device code is held, so this asks with the refresh token.
    ASSERT_TRUE(run_oauth2(0, oauth2_msg::OAuth2GetToken{}));
    next_result();
    EXPECT_NE(config().access_token, first_access);
    EXPECT_EQ(send_to_userinfo(), 200);

    // The endpoint checks the token: one the provider never issued is refused.
    config().access_token = "not-a-token";
    EXPECT_EQ(send_to_userinfo(), 401);

    for (const std::string& secret : {first_access, first_refresh, config().refresh_token, code, verifier}) {
        expect_kept_secret(secret);
    }
}

TEST_F(OAuth2Peer, AnAbortedSignInEndsTheFlowAtOnce) {
    use_provider("native-app");
    play({"--abort"});
    auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(run_oauth2(0, oauth2_msg::OAuth2StartAuthorization{}));
    next_result();
    join_browsers();
    // The refusal has to arrive through the callback. A flow that merely ran into a time limit
    // would take longer and show another message.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 20s);
    EXPECT_EQ(last_toast(), "Authorization failed: OAuth2 error: access_denied - End-User aborted interaction");
    EXPECT_EQ(config().access_token, "");
}

TEST_F(OAuth2Peer, DeviceFlowOfAConfidentialClientWithManualPolls) {
    use_provider("confidential-app", test::OidcPeer::confidential_secret);
    ASSERT_TRUE(run_oauth2(0, oauth2_msg::OAuth2StartDeviceAuthorization{}));
    next_result();
    ASSERT_FALSE(config().user_code.empty()) << log_texts(spdlog::level::err).size();
    EXPECT_TRUE(config().auto_polling);
    // The config keeps the provider's value as sent, though the polling itself never runs faster
    // than every 5 seconds.
    EXPECT_EQ(config().device_code_interval, 1u);
    std::string device_code = config().device_code;
    ASSERT_EQ(opened_urls(), std::vector<std::string>{provider.url("/device")});

    // Polled before anyone has approved the code: the answer is pending and the code must survive
    // it.
    ASSERT_TRUE(run_oauth2(0, oauth2_msg::OAuth2GetToken{}));
    next_result();
    EXPECT_EQ(config().device_code, device_code);
    EXPECT_EQ(log_texts(spdlog::level::info).back(), "Authorization pending, polling again...");

    // play was not called, so opening the page only recorded its address. The script runs here on
    // the test's thread and has finished when the next poll is sent.
    std::string output = test::play_browser(opened_urls()[0], {"--user-code", config().user_code});
    EXPECT_NE(output.find("PAGE 200 /device/"), std::string::npos) << output;
    // The browser has approved the code: the next poll gets the token.
    ASSERT_TRUE(run_oauth2(0, oauth2_msg::OAuth2GetToken{}));
    next_result();
    EXPECT_FALSE(config().access_token.empty()) << log_texts(spdlog::level::err).size();
    EXPECT_EQ(config().device_code, "");
    EXPECT_FALSE(config().auto_polling);
    EXPECT_EQ(send_to_userinfo(), 200);
    for (const std::string& secret : {config().access_token, config().refresh_token, device_code,
                                      std::string(test::OidcPeer::confidential_secret)}) {
        expect_kept_secret(secret);
    }
}

TEST_F(OAuth2Peer, AutomaticPollingRunsAsASubscription) {
    use_provider("native-app");
    ASSERT_TRUE(run_oauth2(0, oauth2_msg::OAuth2StartDeviceAuthorization{}));
    next_result();
    std::string output = test::play_browser(opened_urls()[0], {"--user-code", config().user_code});
    EXPECT_NE(output.find("PAGE 200 /device/"), std::string::npos) << output;

    runtime::SubscriptionManager subscriptions;
    // Nothing polls until the subscriptions are handed to the manager. The code is already
    // approved, so the first poll brings the token.
    runtime::update_subscriptions(subscriptions, runtime, app_subscriptions(app.state, app.services), ui.sink());
    ASSERT_EQ(subscriptions.running.size(), 1u);  // the polling
    next_result(20s);
    EXPECT_FALSE(config().access_token.empty());
    // The token switched the polling off, so the list computed from the new state no longer has it
    // and the manager drops the running one.
    runtime::update_subscriptions(subscriptions, runtime, app_subscriptions(app.state, app.services), ui.sink());
    EXPECT_TRUE(subscriptions.running.empty());
    runtime::stop_all_subscriptions(subscriptions);
}

TEST_F(OAuth2Peer, ExpiredAndDeniedDeviceCodesEndTheDeviceFlow) {
    use_provider("short-device");
    ASSERT_TRUE(run_oauth2(0, oauth2_msg::OAuth2StartDeviceAuthorization{}));
    next_result();
    ASSERT_FALSE(config().device_code.empty());
    // Polled as the user would, until the code has outlived its second: pending until then, expired after.
    ASSERT_TRUE(test::wait_until(
        [&] {
            // Each round sends one poll and applies its one result. The device code is cleared
            // only by a final answer, which makes it the sign to stop.
            EXPECT_TRUE(run_oauth2(0, oauth2_msg::OAuth2GetToken{}));
            next_result();
            return config().device_code.empty();
        },
        10s))
        << "the code never expired";
    EXPECT_EQ(last_toast(), "Device token error: expired_token");
    EXPECT_EQ(config().device_code, "");
    EXPECT_EQ(config().user_code, "");
    EXPECT_FALSE(config().auto_polling);

    use_provider("native-app");
    ASSERT_TRUE(run_oauth2(0, oauth2_msg::OAuth2StartDeviceAuthorization{}));
    next_result();
    // Takes the last address, since the first half of the test has already recorded one. The
    // denial happens at the provider, and the tab learns of it only through the poll that follows.
    std::string output = test::play_browser(opened_urls().back(), {"--user-code", config().user_code, "--abort"});
    ASSERT_TRUE(run_oauth2(0, oauth2_msg::OAuth2GetToken{}));
    next_result();
    EXPECT_EQ(last_toast(), "Device token error: access_denied") << output;
    EXPECT_EQ(config().device_code, "");
}

}  // namespace
}  // namespace brimlet
