// The OAuth 2.0 flows on the real window against oidc-provider on 127.0.0.1: authorization code with PKCE into the
// token fields, a send that the provider's userinfo endpoint accepts with that token, a refresh, and the device flow
// with automatic polling; a scripted browser signs in (or denies). Failures of the device flow show in the tab's
// status line and as toasts.
#include <atomic>
#include <filesystem>
#include <mutex>
#include <thread>

#include <QComboBox>
#include <QScrollArea>
#include <QTabBar>
#include <QTest>

#include "gui/app_host.hpp"
#include "gui/qt_platform.hpp"
#include "gui/real_input.hpp"
#include "gui/toast_layer.hpp"
#include "http_client/raw_response_server.hpp"
#include "runtime/runtime.hpp"
#include "storage/database.hpp"
#include "support/fake_secret_store.hpp"
#include "support/oidc_peer.hpp"
#include "support/temp_dir.hpp"
#include "gui/real_input.hpp"
#include "tab_fixture.hpp"
#include "ui/message.hpp"

namespace brimlet::gui::http_tab {
namespace {

using namespace testing;
using namespace std::chrono_literals;

// What the scripted browser does on the pages it is sent to.
enum class Browser { SignIn, Deny, Ignore };

struct OAuthWindow : ::testing::Test {
    QApplication& qt = application();
    std::atomic<Browser> browser{Browser::SignIn};
    test::TempDir data;
    test::FakeSecretStore secrets = test::make_fake_secret_store();
    test::OidcPeer provider;
    std::unique_ptr<AppHost> host;
    std::mutex browser_mutex;
    std::vector<std::thread> browsers;
    std::vector<std::string> browser_output;

    void SetUp() override {
        auto database = open_file_database(data.path);
        ASSERT_TRUE(database) << app_error_display(database.error());
        auto app = app_from_database(OpenedDatabase{std::move(*database), true}, secrets.store);
        ASSERT_TRUE(app) << app_error_display(app.error());
        app->services.platform = qt_platform();
        // The browser is a script: it signs in on the provider's pages, entering the user code shown in the tab.
        app->services.platform.browser.open_url = [this](std::string url, std::function<void(bool)> done) {
            std::vector<std::string> args;
            if (host && url.ends_with("/device")) args = {"--user-code", config().user_code};
            if (browser == Browser::Deny) args.push_back("--abort");
            if (browser == Browser::Ignore) return done(true);
            std::lock_guard lock(browser_mutex);
            browsers.emplace_back([this, url, args] {
                std::string output = test::play_browser(url, args);
                std::lock_guard lock(browser_mutex);
                browser_output.push_back(output);
            });
            done(true);
        };
        host = std::make_unique<AppHost>(std::make_unique<runtime::Runtime>(), std::move(app->state),
                                         std::move(app->services));
        host->window().show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&host->window()));
    }
    void TearDown() override {
        std::vector<std::thread> running;
        {
            std::lock_guard lock(browser_mutex);
            running.swap(browsers);
        }
        for (auto& browser : running) browser.join();
        host.reset();
    }

    template <typename W>
    W* widget(const char* name) {
        // The HTTP tab's own: the GraphQL tab has an authorization page of its own.
        return find<W>(find<QWidget>(&host->window(), "httpArea"), name);
    }
    const OAuth2Config& config() const { return std::get<auth::OAuth2>(host->state().tabs[0].document.auth).config; }

    bool wait_until(const std::function<bool()>& condition, std::chrono::milliseconds limit = 30s) {
        auto end = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < end) {
            if (condition()) return true;
            QTest::qWait(20);
        }
        return condition();
    }
    void type(const char* name, const std::string& text) {
        ASSERT_TRUE(test::type_into(widget<QLineEdit>(name), QString::fromStdString(text))) << name;
    }
    void choose_oauth2(const char* grant) {
        auto* tabs = widget<QTabBar>("requestTabs");
        ASSERT_NE(tabs, nullptr);
        for (int i = 0; i < tabs->count(); ++i) {
            if (tabs->tabText(i) == QStringLiteral("Authorization")) {
                QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(i).center());
            }
        }
        ASSERT_TRUE(test::choose(widget<QComboBox>("authKindPicker"), QStringLiteral("OAuth 2.0")));
        choose_grant(grant);
    }
    // The device form filled for the provider and its flow started with a click.
    void start_device_flow(const char* client_id) {
        choose_oauth2("Device Code");
        type("authInput_client_id", client_id);
        type("authInput_device_auth_url", provider.url("/device/auth"));
        type("authInput_token_url", provider.url("/token"));
        type("authInput_scopes", "openid");
        ASSERT_TRUE(test::click(widget<GlyphButton>("authAction_start_device")));
    }
    // The grant type alone: the tokens stay.
    void choose_grant(const char* grant) {
        ASSERT_TRUE(test::choose(widget<QComboBox>("grantTypePicker"), QString::fromLatin1(grant)));
    }
    // The tab's OAuth 2.0 status line, empty while it has none.
    QString status_line() {
        auto* part = widget_or_null("authPart_status");
        auto* label = part ? part->findChild<QLabel*>() : nullptr;
        return label ? label->text() : QString();
    }
    QWidget* widget_or_null(const char* name) {
        return host->window().findChild<QWidget*>("httpArea")->findChild<QWidget*>(QString::fromLatin1(name));
    }
    // The texts of the toasts on screen.
    QStringList toasts_shown() {
        QStringList texts;
        for (auto* toast : host->window().findChildren<ToastWidget*>()) {
            if (toast->isVisible()) texts << toast->text();
        }
        return texts;
    }
    // Sends the tab's request to the provider's userinfo endpoint, which accepts only a token it issued.
    std::uint16_t send_to_userinfo() {
        type("urlInput", provider.url("/me"));
        const std::size_t before = host->state().history_panel.entries.size();
        EXPECT_TRUE(test::click(widget<GlyphButton>("sendButton")));
        EXPECT_TRUE(wait_until([&] { return host->state().history_panel.entries.size() > before; }, 10s));
        const auto& response = host->state().tabs[0].response_pane.response;
        if (response && response->status != 200) ADD_FAILURE() << response->body;
        return response ? response->status : 0;
    }
    void screenshots(const std::string& name) {
        const auto folder = std::filesystem::path(BRIMLET_TEST_BINARY_DIR).parent_path() / "screenshots";
        std::filesystem::create_directories(folder);
        for (bool dark : {true, false}) {
            if (host->state().dark_mode != dark) {
                ASSERT_TRUE(test::click(host->window().findChild<QPushButton*>("themeButton")));
            }
            QTest::qWait(50);
            const auto file = folder / fmt::format("{}_{}.png", name, dark ? "dark" : "light");
            // The whole Authorization page, as the user scrolls through it.
            auto* area = widget<QScrollArea>("authTab");
            ASSERT_NE(area, nullptr);
            ASSERT_TRUE(area->widget()->grab().save(QString::fromStdString(file.string()))) << file;
        }
    }
};

TEST_F(OAuthWindow, AuthorizationCodeThenSendAndRefresh) {
    choose_oauth2("Authorization Code");
    type("authInput_client_id", "native-app");
    type("authInput_auth_url", provider.url("/auth"));
    type("authInput_token_url", provider.url("/token"));
    type("authInput_scopes", "openid");
    ASSERT_TRUE(test::click(widget<QPushButton>("pkceButton")));
    QTest::qWait(20);
    EXPECT_EQ(widget<QPushButton>("pkceButton")->text(), "ON");
    ASSERT_TRUE(test::click(widget<GlyphButton>("authAction_get_authorization")));

    ASSERT_TRUE(wait_until([&] { return !config().access_token.empty(); })) << browser_output.size();
    const std::string first = config().access_token;
    EXPECT_TRUE(wait_until([&] { return widget<QLineEdit>("authInput_access_token")->text().toStdString() == first; }));
    EXPECT_EQ(widget<QLineEdit>("authInput_access_token")->echoMode(), QLineEdit::Password);
    EXPECT_FALSE(config().refresh_token.empty());
    EXPECT_EQ(host->state().toasts.items.back().text, "OAuth2 token received successfully");
    screenshots("oauth2_authorization_code");

    EXPECT_EQ(send_to_userinfo(), 200);

    // Refresh: the " Get Token" button, with the refresh token the flow brought.
    choose_grant("Client Credentials");
    EXPECT_EQ(config().access_token, first);
    ASSERT_TRUE(test::click(widget<GlyphButton>("authAction_get_token")));
    ASSERT_TRUE(wait_until([&] { return !config().access_token.empty() && config().access_token != first; }));
    EXPECT_EQ(send_to_userinfo(), 200);
}

TEST_F(OAuthWindow, DeviceFlowPollsUntilTheTokenArrives) {
    start_device_flow("native-app");
    ASSERT_TRUE(wait_until([&] { return host->state().tabs[0].document.auth.index() == 5 && !config().user_code.empty(); }));
    EXPECT_EQ(status_line(), QStringLiteral("Awaiting authorization..."));
    ASSERT_TRUE(wait_until([&] { return host->window().findChild<QWidget*>("deviceBox") != nullptr; }));
    EXPECT_EQ(widget<QWidget>("authPart_polling_text")->findChild<QLabel*>()->text(), "Polling...");
    screenshots("oauth2_device_code");

    // The provider's interval is 5 seconds; the first automatic poll after the sign-in brings the token.
    ASSERT_TRUE(wait_until([&] { return !config().access_token.empty(); }, 25s));
    EXPECT_TRUE(config().device_code.empty());
    EXPECT_FALSE(config().auto_polling);
    EXPECT_TRUE(wait_until([&] { return host->window().findChild<QWidget*>("deviceBox") == nullptr; }));
    EXPECT_EQ(status_line(), QStringLiteral("Device token received successfully"));
    EXPECT_EQ(send_to_userinfo(), 200);
}

TEST_F(OAuthWindow, DeviceFlowFailuresShowInTheTabAndAsToasts) {
    start_device_flow("no-such-client");
    ASSERT_TRUE(wait_until([&] { return status_line().startsWith(QStringLiteral("Error: ")); }, 10s)) << status_line().toStdString();
    const QString bad_client = status_line().mid(7);
    EXPECT_TRUE(bad_client.startsWith(QStringLiteral(
        "Device authorization failed: OAuth2 error: Device authorization failed: invalid_client - ")))
        << bad_client.toStdString();
    EXPECT_TRUE(wait_until([&] { return toasts_shown().contains(bad_client); })) << toasts_shown().join("|").toStdString();
    EXPECT_TRUE(config().device_code.empty());

    // The user denies the device in the browser: the next poll ends the flow.
    browser = Browser::Deny;
    type("authInput_client_id", "native-app");
    ASSERT_TRUE(test::click(widget<GlyphButton>("authAction_start_device")));
    ASSERT_TRUE(wait_until([&] { return !config().user_code.empty(); }));
    ASSERT_TRUE(wait_until([&] { return status_line().contains(QStringLiteral("access_denied")); }, 25s))
        << status_line().toStdString();
    const QString denied = status_line().mid(7);
    EXPECT_EQ(denied, QStringLiteral("Device token error: access_denied"));
    EXPECT_TRUE(wait_until([&] { return toasts_shown().contains(denied); })) << toasts_shown().join("|").toStdString();
    EXPECT_FALSE(config().auto_polling);
    screenshots("oauth2_device_denied");

    // A code that expires before anyone enters it.
    browser = Browser::Ignore;
    type("authInput_client_id", "short-device");
    ASSERT_TRUE(test::click(widget<GlyphButton>("authAction_start_device")));
    ASSERT_TRUE(wait_until([&] { return status_line().contains(QStringLiteral("expired_token")); }, 25s))
        << status_line().toStdString();
    EXPECT_TRUE(wait_until([&] { return toasts_shown().contains(status_line().mid(7)); }));
    EXPECT_FALSE(config().auto_polling);
}

// A token endpoint whose answer breaks off inside its body: the refresh says the body could not be read.
TEST_F(OAuthWindow, ABodyThatBreaksOffIsReportedAsUnreadable) {
    test::RawResponseServer endpoint(
        "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 100\r\nConnection: close\r\n\r\n"
        "{\"access_token\":");
    choose_oauth2("Client Credentials");
    type("authInput_client_id", "native-app");
    type("authInput_token_url", endpoint.url("/token"));
    type("authInput_refresh_token", "a-refresh-token");
    ASSERT_TRUE(test::click(widget<GlyphButton>("authAction_get_token")));
    const QString expected = QStringLiteral(
        "OAuth2 token exchange failed: OAuth2 error: Failed to read response body: request or response body error: "
        "the connection closed before the whole body arrived");
    EXPECT_TRUE(wait_until([&] { return toasts_shown().contains(expected); }, 10s)) << toasts_shown().join("|").toStdString();
}

}  // namespace
}  // namespace brimlet::gui::http_tab
