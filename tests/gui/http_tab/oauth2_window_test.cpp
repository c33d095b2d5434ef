// The OAuth 2.0 flows on the real window against oidc-provider on 127.0.0.1: authorization code with PKCE into the
// token fields, a send that the provider's userinfo endpoint accepts with that token, a refresh, client
// credentials, implicit (run as the code flow with PKCE), and the device flow with automatic polling; a scripted
// browser signs in (or denies). Every flow's outcome shows in the tab's status line, failures also as toasts; a
// waiting browser flow can be cancelled, and a callback that does not carry its state ends it at once.
#include <atomic>
#include <filesystem>
#include <mutex>
#include <thread>

#include <QClipboard>
#include <QComboBox>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabBar>
#include <QTest>

#include "gui/app_host.hpp"
#include "gui/qt_platform.hpp"
#include "gui/look.hpp"
#include "gui/real_input.hpp"
#include "gui/toast_layer.hpp"
#include "http_client/raw_response_server.hpp"
#include "protocols/oauth2/flow_fixture.hpp"
#include "runtime/runtime.hpp"
#include "storage/database.hpp"
#include "support/capture_server.hpp"
#include "support/fake_secret_store.hpp"
#include "support/oidc_peer.hpp"
#include "support/temp_dir.hpp"
#include "gui/real_input.hpp"
#include "tab_fixture.hpp"
#include "ui/message.hpp"
#include "ui/views/common/auth_form_model.hpp"

namespace brimlet::gui::http_tab {
namespace {

using namespace testing;
using namespace std::chrono_literals;

// What the scripted browser does on the pages it is sent to; Fail: the desktop cannot open one.
enum class Browser { SignIn, Deny, Ignore, Fail };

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
    std::vector<std::string> opened;  // every URL the program handed to the browser
    RandomDraw random = secure_random_draw();  // the program's random source, which a test may break

    void SetUp() override {
        auto database = open_file_database(data.path);
        ASSERT_TRUE(database) << app_error_display(database.error());
        auto app = app_from_database(OpenedDatabase{std::move(*database), true}, secrets.store);
        ASSERT_TRUE(app) << app_error_display(app.error());
        app->services.platform = qt_platform();
        app->services.random_draw = [this] { return random(); };
        // The browser is a script: it signs in on the provider's pages, entering the user code shown in the tab.
        app->services.platform.browser.open_url = [this](std::string url, std::function<void(bool)> done) {
            {
                std::lock_guard lock(browser_mutex);
                opened.push_back(url);
            }
            std::vector<std::string> args;
            if (host && url.ends_with("/device")) args = {"--user-code", config().user_code};
            if (browser == Browser::Deny) args.push_back("--abort");
            if (browser == Browser::Ignore) return done(true);
            if (browser == Browser::Fail) return done(false);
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

    // A round trip through the provider and a browser may take a while on a loaded machine.
    static constexpr std::chrono::milliseconds provider_limit = 30s;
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
    // The status line's colour, as its style sheet sets it.
    QColor status_color() {
        auto* part = widget_or_null("authPart_status");
        auto* label = part ? part->findChild<QLabel*>() : nullptr;
        if (!label) return {};
        const QString sheet = label->styleSheet();
        const int at = sheet.indexOf(QStringLiteral("color: #"));
        return at < 0 ? QColor() : QColor(sheet.mid(at + 7, 7));
    }
    // A red of any shade: the small status text shows the named red lightened until it reads on the dark theme.
    static bool reddish(const QColor& color) {
        const int hue = color.hslHue();
        return (hue <= 15 || hue >= 345) && color.hslSaturation() > 100;
    }
    static bool greenish(const QColor& color) { return color.green() > color.red() && color.green() > color.blue(); }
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
    // The grant type of the token request that granted `token`, once the provider has printed it (its line may
    // come after the token reached the program); empty when none did within a few seconds.
    std::string grant_of(const std::string& token) {
        const std::string ending = " token=" + token;
        std::string grant;
        const bool printed = test::wait_for([&] {
            const std::string output = provider.process.output();
            for (std::size_t start = 0, end = 0; start < output.size(); start = end + 1) {
                end = output.find('\n', start);
                if (end == std::string::npos) end = output.size();
                const std::string_view line(output.data() + start, end - start);
                if (line.starts_with("GRANT ") && line.ends_with(ending)) {
                    grant = line.substr(6, line.find(' ', 6) - 6);
                    return true;
                }
            }
            return false;
        }, 5s);
        return printed ? grant : std::string();
    }
    // How many requests of the grant type reached the token endpoint so far.
    std::size_t token_requests(const std::string& grant_type) {
        const std::string output = provider.process.output();
        const std::string needle = "TOKEN " + grant_type + " ";
        std::size_t count = 0;
        for (std::size_t at = output.find(needle); at != std::string::npos; at = output.find(needle, at + 1)) ++count;
        return count;
    }
    // The code-flow form filled for the provider with the client, PKCE on.
    void fill_code_flow(const char* client_id, const std::string& secret = {}) {
        choose_oauth2("Authorization Code");
        type("authInput_client_id", client_id);
        if (!secret.empty()) type("authInput_client_secret", secret);
        type("authInput_auth_url", provider.url("/auth"));
        type("authInput_token_url", provider.url("/token"));
        type("authInput_scopes", "openid");
        auto* pkce = widget<QPushButton>("pkceButton");
        if (pkce->text() != "ON") {
            ASSERT_TRUE(test::click(pkce));
        }
    }
    // Starts a browser flow that no browser answers; the port its listener waits on.
    std::uint16_t start_unanswered_flow() {
        browser = Browser::Ignore;
        fill_code_flow("native-app");
        EXPECT_TRUE(test::click(widget<GlyphButton>("authAction_get_authorization")));
        EXPECT_TRUE(test::wait_for([&] { return status_line() == QStringLiteral("Awaiting authorization..."); }, 5s));
        std::lock_guard lock(browser_mutex);
        if (opened.empty()) return 0;
        const std::string& url = opened.back();
        const auto at = url.find("redirect_uri=http%3A%2F%2F127.0.0.1%3A");
        return at == std::string::npos ? 0 : static_cast<std::uint16_t>(std::stoi(url.substr(at + 38)));
    }
    // Sends the tab's request to the provider's userinfo endpoint, which accepts only a token it issued.
    std::uint16_t send_to_userinfo() {
        type("urlInput", provider.url("/me"));
        const std::size_t before = host->state().history_panel.entries.size();
        EXPECT_TRUE(test::click(widget<GlyphButton>("sendButton")));
        EXPECT_TRUE(test::wait_for([&] { return host->state().history_panel.entries.size() > before; }, 10s));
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
            ASSERT_TRUE(test::run_queued_work());  // the restyling after a theme switch runs on a later turn
            const auto file = folder / fmt::format("{}_{}.png", name, dark ? "dark" : "light");
            // The whole Authorization page, as the user scrolls through it.
            auto* area = widget<QScrollArea>("authTab");
            ASSERT_NE(area, nullptr);
            ASSERT_TRUE(area->widget()->grab().save(QString::fromStdString(file.string()))) << file;
        }
    }
};

TEST_F(OAuthWindow, AuthorizationCodeThenSendThenClientCredentials) {
    choose_oauth2("Authorization Code");
    type("authInput_client_id", "native-app");
    type("authInput_auth_url", provider.url("/auth"));
    type("authInput_token_url", provider.url("/token"));
    type("authInput_scopes", "openid");
    ASSERT_TRUE(test::click(widget<QPushButton>("pkceButton")));
    EXPECT_TRUE(test::wait_for([&] { return widget<QPushButton>("pkceButton")->text() == "ON"; }))
        << widget<QPushButton>("pkceButton")->text().toStdString();
    ASSERT_TRUE(test::click(widget<GlyphButton>("authAction_get_authorization")));

    ASSERT_TRUE(test::wait_for([&] { return !config().access_token.empty(); }, provider_limit)) << browser_output.size();
    const std::string first = config().access_token;
    EXPECT_TRUE(test::wait_for([&] { return widget<QLineEdit>("authInput_access_token")->text().toStdString() == first; }, provider_limit));
    EXPECT_EQ(widget<QLineEdit>("authInput_access_token")->echoMode(), QLineEdit::Password);
    EXPECT_FALSE(config().refresh_token.empty());
    EXPECT_EQ(host->state().toasts.items.back().text, "OAuth2 token received successfully");
    screenshots("oauth2_authorization_code");

    EXPECT_EQ(send_to_userinfo(), 200);

    // Client Credentials first refreshes the token the code flow left; once no refresh token is held it gets a
    // token of its own, with the form's secret and scopes.
    choose_grant("Client Credentials");
    EXPECT_EQ(config().access_token, first);
    ASSERT_FALSE(config().refresh_token.empty());
    ASSERT_TRUE(test::click(widget<GlyphButton>("authAction_get_token")));
    ASSERT_TRUE(test::wait_for([&] { return config().access_token != first; }, provider_limit)) << status_line().toStdString();
    EXPECT_EQ(grant_of(config().access_token), "refresh_token") << provider.process.output();
    const std::string refreshed = config().access_token;
    type("authInput_refresh_token", "");
    type("authInput_client_id", "service-app");
    type("authInput_client_secret", test::OidcPeer::service_secret);
    type("authInput_scopes", "api:read");
    ASSERT_TRUE(test::click(widget<GlyphButton>("authAction_get_token")));
    auto granted = provider.process.wait_for_line("GRANT client_credentials", 10s);
    ASSERT_TRUE(granted) << provider.process.output();
    ASSERT_TRUE(test::wait_for([&] { return config().access_token != refreshed; }, provider_limit)) << status_line().toStdString();
    EXPECT_NE(granted->find("scope=api:read token=" + config().access_token), std::string::npos) << *granted;
    EXPECT_EQ(status_line(), QStringLiteral("OAuth2 token received successfully"));
}

// Every grant's form has " Get Token" with its tokens: it refreshes the access token with the refresh token any
// grant left, and polls once, by hand, for a device code the form holds.
TEST_F(OAuthWindow, GetTokenRefreshesOrPollsOnEveryGrantsForm) {
    fill_code_flow("native-app");
    ASSERT_TRUE(test::click(widget<GlyphButton>("authAction_get_authorization")));
    ASSERT_TRUE(test::wait_for([&] { return !config().access_token.empty(); }, provider_limit)) << status_line().toStdString();
    for (const char* grant : {"Authorization Code", "Implicit", "Device Code"}) {
        choose_grant(grant);
        ASSERT_FALSE(config().refresh_token.empty()) << grant;
        const std::string before = config().access_token;
        const std::size_t refreshes = token_requests("refresh_token");
        ASSERT_TRUE(test::click(widget<GlyphButton>("authAction_get_token"))) << grant;
        ASSERT_TRUE(test::wait_for([&] { return config().access_token != before; }, provider_limit))
            << grant << ": " << status_line().toStdString();
        EXPECT_TRUE(test::wait_for([&] { return token_requests("refresh_token") == refreshes + 1; }, 5s)) << grant;
        EXPECT_EQ(grant_of(config().access_token), "refresh_token") << grant;
        EXPECT_EQ(status_line(), QStringLiteral("OAuth2 token received successfully")) << grant;
    }

    // A device flow whose polling the user stopped: " Get Token" polls once while the sign-in is pending, and once
    // more after it, which brings the token.
    browser = Browser::Ignore;
    start_device_flow("native-app");
    ASSERT_TRUE(test::wait_for([&] { return !config().user_code.empty(); }, provider_limit));
    ASSERT_TRUE(test::click(widget<GlyphButton>("authAction_polling")));
    ASSERT_FALSE(config().auto_polling);
    const std::string device_grant = "urn:ietf:params:oauth:grant-type:device_code";
    const std::size_t polls = token_requests(device_grant);
    ASSERT_TRUE(test::click(widget<GlyphButton>("authAction_get_token")));
    ASSERT_TRUE(test::wait_for([&] { return token_requests(device_grant) == polls + 1; }, provider_limit))
        << provider.process.output();
    EXPECT_NE(provider.process.output().find("TOKEN " + device_grant + " 400"), std::string::npos);
    test::settle_events();
    EXPECT_FALSE(config().device_code.empty());
    EXPECT_TRUE(config().access_token.empty());
    const std::string signed_in = test::play_browser(config().verification_uri, {"--user-code", config().user_code});
    ASSERT_TRUE(test::click(widget<GlyphButton>("authAction_get_token")));
    ASSERT_TRUE(test::wait_for([&] { return !config().access_token.empty(); }, provider_limit))
        << signed_in << provider.process.output();
    EXPECT_EQ(grant_of(config().access_token), device_grant);
    EXPECT_TRUE(config().device_code.empty());
    screenshots("oauth2_device_token_by_hand");
}

// Without a browser the sign-in goes on: the form shows the address the flow waits on, with a copy button, and a
// sign-in at the copied address brings the token.
TEST_F(OAuthWindow, WithoutABrowserTheFormShowsTheAddressToOpen) {
    browser = Browser::Fail;
    fill_code_flow("native-app");
    ASSERT_TRUE(test::click(widget<GlyphButton>("authAction_get_authorization")));
    ASSERT_TRUE(test::wait_for([&] {
        std::lock_guard lock(browser_mutex);
        return !opened.empty();
    }, 5s));
    std::string handed;
    {
        std::lock_guard lock(browser_mutex);
        handed = opened.front();
    }
    // The browser said no; the flow goes on waiting and the form shows where to sign in.
    test::settle_events();
    EXPECT_EQ(status_line(), QStringLiteral("Awaiting authorization..."));
    auto* address = widget<QLineEdit>("authText_authorization_url");
    ASSERT_NE(address, nullptr);
    EXPECT_TRUE(address->isReadOnly());
    // The field shows the start of the address.
    EXPECT_EQ(address->cursorPosition(), 0);
    EXPECT_EQ(address->text().toStdString(), handed);
    EXPECT_EQ(widget<QWidget>("authPart_authorization_url")->findChild<QLabel*>()->text(),
              QString::fromUtf8(authorization_url_label.data(), static_cast<qsizetype>(authorization_url_label.size())));
    screenshots("oauth2_authorization_url");
    QGuiApplication::clipboard()->clear();
    ASSERT_TRUE(test::click(widget<GlyphButton>("authCopy_authorization_url")));
    const std::string copied = QGuiApplication::clipboard()->text().toStdString();
    EXPECT_EQ(copied, handed);

    // The user opens the copied address in a browser of their own.
    const std::string signed_in = test::play_browser(copied);
    ASSERT_TRUE(test::wait_for([&] { return !config().access_token.empty(); }, provider_limit))
        << signed_in << status_line().toStdString();
    EXPECT_EQ(grant_of(config().access_token), "authorization_code");
    EXPECT_EQ(status_line(), QStringLiteral("OAuth2 token received successfully"));
    EXPECT_TRUE(test::wait_for([&] { return widget_or_null("authPart_authorization_url") == nullptr; }, 2s));
}

// A random source that fails, or even throws, while a flow starts is said on screen; the window goes on working.
TEST_F(OAuthWindow, AFailingRandomSourceIsSaidAndTheWindowGoesOn) {
    fill_code_flow("native-app");
    random = []() -> Result<std::uint32_t> { return fail(oauth2_error("The secure random source failed")); };
    ASSERT_TRUE(test::click(widget<GlyphButton>("authAction_get_authorization")));
    EXPECT_EQ(status_line(), QStringLiteral("Error: Authorization failed: OAuth2 error: The secure random source failed"));
    EXPECT_TRUE(toasts_shown().contains(QStringLiteral("Authorization failed: OAuth2 error: The secure random source failed")))
        << toasts_shown().join("|").toStdString();

    random = []() -> Result<std::uint32_t> { throw std::runtime_error("the random device is gone"); };
    ASSERT_TRUE(test::click(widget<GlyphButton>("authAction_get_authorization")));
    EXPECT_TRUE(test::wait_for([&] { return toasts_shown().contains(QStringLiteral("Something went wrong: the random device is gone")); }, 2s))
        << toasts_shown().join("|").toStdString();
    {
        std::lock_guard lock(browser_mutex);
        EXPECT_TRUE(opened.empty());
    }

    // With the source back, the same button signs in.
    random = secure_random_draw();
    ASSERT_TRUE(test::click(widget<GlyphButton>("authAction_get_authorization")));
    EXPECT_TRUE(test::wait_for([&] { return !config().access_token.empty(); }, provider_limit)) << status_line().toStdString();
}

// While the browser flow waits, Get Authorization stays where the user pressed it and is off: a second press
// starts no second flow. Cancel shows below it.
TEST_F(OAuthWindow, AWaitingFlowCannotBeStartedTwice) {
    host->window().resize(1024, 768);
    browser = Browser::Ignore;
    fill_code_flow("native-app");
    auto* get = widget<GlyphButton>("authAction_get_authorization");
    const QPoint pressed_at = get->mapTo(&host->window(), get->rect().center());
    ASSERT_TRUE(test::click(get));
    ASSERT_TRUE(test::wait_for([&] { return status_line() == QStringLiteral("Awaiting authorization..."); }, 5s));
    test::settle_events();
    EXPECT_EQ(get->mapTo(&host->window(), get->rect().center()), pressed_at);
    EXPECT_FALSE(get->isEnabled());
    auto* cancel = widget<GlyphButton>("authAction_cancel_authorization");
    ASSERT_NE(cancel, nullptr);
    EXPECT_GT(cancel->mapTo(&host->window(), QPoint()).y(), pressed_at.y());
    // The user presses again where the button is.
    QTest::mouseClick(get, Qt::LeftButton);
    test::settle_events();
    {
        std::lock_guard lock(browser_mutex);
        EXPECT_EQ(opened.size(), 1u);
    }
    ASSERT_TRUE(test::click(cancel));
    EXPECT_TRUE(test::wait_for([&] { return get->isEnabled(); }, 2s));
    ASSERT_TRUE(test::click(get));
    EXPECT_TRUE(test::wait_for([&] {
        std::lock_guard lock(browser_mutex);
        return opened.size() == 2;
    }, 5s));
}

// Choosing a grant type, or stopping the polling, leaves the form where it was and the keyboard on the control
// the user used: what the user then types into the fields where they saw them goes where it should.
TEST_F(OAuthWindow, TheFormStaysPutWhenItsPartsChange) {
    host->window().resize(1024, 768);
    choose_oauth2("Authorization Code");
    auto* area = widget<QScrollArea>("authTab");
    // Part way down the tab, as the user works through the form.
    ASSERT_TRUE(test::wheel(area->viewport(), -1));
    auto at_in_window = [&](const char* name) {
        auto* input = widget<QWidget>(name);
        return input->mapTo(&host->window(), input->rect().center());
    };
    const QPoint client_id = at_in_window("authInput_client_id");
    const QPoint client_secret = at_in_window("authInput_client_secret");
    choose_grant("Client Credentials");
    EXPECT_EQ(QApplication::focusWidget(), widget<QWidget>("grantTypePicker"));
    EXPECT_EQ(at_in_window("authInput_client_secret"), client_secret);
    // Clicks where the two fields were, and typing.
    for (auto [point, text] : {std::pair{client_id, "service-app"}, {client_secret, test::OidcPeer::service_secret}}) {
        QWidget* under = host->window().childAt(point);
        ASSERT_NE(under, nullptr);
        QTest::mouseClick(under, Qt::LeftButton, {}, under->mapFrom(&host->window(), point));
        QTest::keyClicks(QApplication::focusWidget(), QString::fromLatin1(text));
        test::settle_events();
    }
    type("authInput_token_url", provider.url("/token"));
    type("authInput_scopes", "api:read");
    ASSERT_TRUE(test::click(widget<GlyphButton>("authAction_get_token")));
    auto granted = provider.process.wait_for_line("GRANT client_credentials", 10s);
    ASSERT_TRUE(granted) << provider.process.output() << " status: " << status_line().toStdString();

    // Stopping the device flow's polling: the button keeps the keyboard and its place.
    browser = Browser::Ignore;
    start_device_flow("native-app");
    ASSERT_TRUE(test::wait_for([&] { return host->window().findChild<QWidget*>("deviceBox") != nullptr; }, provider_limit));
    auto* polling = widget<GlyphButton>("authAction_polling");
    for (int i = 0; i < 20 && !test::wholly_visible(polling); ++i) ASSERT_TRUE(test::wheel(area->viewport(), -1));
    ASSERT_TRUE(test::wholly_visible(polling));
    const QPoint polling_at = polling->mapTo(&host->window(), QPoint());
    ASSERT_TRUE(test::click(polling));
    EXPECT_FALSE(config().auto_polling);
    EXPECT_EQ(QApplication::focusWidget(), polling)
        << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "none");
    EXPECT_EQ(polling->mapTo(&host->window(), QPoint()), polling_at);
}

// The page has the height the tab gives it; a long failure wraps within the form (no sideways scrolling, the copy
// buttons stay in view) and is scrolled into view, also in the smallest window.
TEST_F(OAuthWindow, ALongStatusWrapsAndComesIntoView) {
    host->window().resize(1024, 768);
    choose_oauth2("Client Credentials");
    auto* area = widget<QScrollArea>("authTab");
    test::settle_events();
    EXPECT_GE(area->viewport()->height(), area->widget()->minimumSizeHint().height()) << area->viewport()->height();

    host->window().resize(800, 600);
    test::RefusingLoopbackPort dead;
    type("authInput_client_id", "service-app");
    type("authInput_token_url", fmt::format("http://127.0.0.1:{}/oauth2/v2.0/token", dead.port()));
    ASSERT_TRUE(test::click(widget<GlyphButton>("authAction_get_token")));
    ASSERT_TRUE(test::wait_for([&] { return status_line().startsWith(QStringLiteral("Error: ")); }, 10s))
        << status_line().toStdString();
    auto* label = widget<QWidget>("authPart_status")->findChild<QLabel*>();
    EXPECT_TRUE(test::wait_for([&] { return bool(test::whole_text_shows(label)); }, 2s)) << test::whole_text_shows(label);
    EXPECT_EQ(area->horizontalScrollBar()->maximum(), 0);
    for (const char* copy : {"authCopy_access_token", "authCopy_refresh_token"}) {
        auto* button = widget<QWidget>(copy);
        EXPECT_LE(button->mapTo(area->viewport(), QPoint(button->width(), 0)).x(), area->viewport()->width()) << copy;
    }
    screenshots("oauth2_long_status");
}

TEST_F(OAuthWindow, DeviceFlowPollsUntilTheTokenArrives) {
    start_device_flow("native-app");
    ASSERT_TRUE(test::wait_for([&] { return host->state().tabs[0].document.auth.index() == 5 && !config().user_code.empty(); }, provider_limit));
    EXPECT_EQ(status_line(), QStringLiteral("Awaiting authorization..."));
    ASSERT_TRUE(test::wait_for([&] { return host->window().findChild<QWidget*>("deviceBox") != nullptr; }, provider_limit));
    EXPECT_EQ(widget<QWidget>("authPart_polling_text")->findChild<QLabel*>()->text(), "Polling...");
    screenshots("oauth2_device_code");

    // The provider's interval is 5 seconds; the first automatic poll after the sign-in brings the token.
    ASSERT_TRUE(test::wait_for([&] { return !config().access_token.empty(); }, 25s));
    EXPECT_TRUE(config().device_code.empty());
    EXPECT_FALSE(config().auto_polling);
    EXPECT_TRUE(test::wait_for([&] { return host->window().findChild<QWidget*>("deviceBox") == nullptr; }, provider_limit));
    EXPECT_EQ(status_line(), QStringLiteral("Device token received successfully"));
    EXPECT_EQ(send_to_userinfo(), 200);
}

TEST_F(OAuthWindow, DeviceFlowFailuresShowInTheTabAndAsToasts) {
    start_device_flow("no-such-client");
    ASSERT_TRUE(test::wait_for([&] { return status_line().startsWith(QStringLiteral("Error: ")); }, 10s)) << status_line().toStdString();
    const QString bad_client = status_line().mid(7);
    EXPECT_TRUE(bad_client.startsWith(QStringLiteral(
        "Device authorization failed: OAuth2 error: Device authorization failed: invalid_client - ")))
        << bad_client.toStdString();
    EXPECT_TRUE(test::wait_for([&] { return toasts_shown().contains(bad_client); }, provider_limit)) << toasts_shown().join("|").toStdString();
    EXPECT_TRUE(config().device_code.empty());

    // The user denies the device in the browser: the next poll ends the flow.
    browser = Browser::Deny;
    type("authInput_client_id", "native-app");
    ASSERT_TRUE(test::click(widget<GlyphButton>("authAction_start_device")));
    ASSERT_TRUE(test::wait_for([&] { return !config().user_code.empty(); }, provider_limit));
    ASSERT_TRUE(test::wait_for([&] { return status_line().contains(QStringLiteral("access_denied")); }, 25s))
        << status_line().toStdString();
    const QString denied = status_line().mid(7);
    EXPECT_EQ(denied, QStringLiteral("Device token error: access_denied"));
    EXPECT_TRUE(test::wait_for([&] { return toasts_shown().contains(denied); }, provider_limit)) << toasts_shown().join("|").toStdString();
    EXPECT_FALSE(config().auto_polling);
    screenshots("oauth2_device_denied");

    // A code that expires before anyone enters it.
    browser = Browser::Ignore;
    type("authInput_client_id", "short-device");
    ASSERT_TRUE(test::click(widget<GlyphButton>("authAction_start_device")));
    ASSERT_TRUE(test::wait_for([&] { return status_line().contains(QStringLiteral("expired_token")); }, 25s))
        << status_line().toStdString();
    EXPECT_TRUE(test::wait_for([&] { return toasts_shown().contains(status_line().mid(7)); }, provider_limit));
    EXPECT_FALSE(config().auto_polling);
}

// Each outcome replaces the one before it on the status line, a failure in the error colour: a success, a refresh
// at a dead token URL, a consent the user denies, a wrong client secret.
TEST_F(OAuthWindow, TheStatusLineShowsTheLatestOutcome) {
    fill_code_flow("native-app");
    ASSERT_TRUE(test::click(widget<GlyphButton>("authAction_get_authorization")));
    ASSERT_TRUE(test::wait_for([&] { return status_line() == QStringLiteral("OAuth2 token received successfully"); }, provider_limit))
        << status_line().toStdString();
    EXPECT_TRUE(greenish(status_color())) << status_color().name().toStdString();

    // The refresh token the flow left is used, whichever grant is chosen.
    test::RefusingLoopbackPort dead;
    choose_grant("Client Credentials");
    type("authInput_token_url", fmt::format("http://127.0.0.1:{}/token", dead.port()));
    ASSERT_TRUE(test::click(widget<GlyphButton>("authAction_get_token")));
    ASSERT_TRUE(test::wait_for([&] {
        return status_line().startsWith(
            "Error: OAuth2 token exchange failed: OAuth2 error: Failed to send refresh token request: ");
    }, 10s)) << status_line().toStdString();
    EXPECT_TRUE(reddish(status_color())) << status_color().name().toStdString();
    EXPECT_TRUE(toasts_shown().contains(status_line().mid(7)));

    browser = Browser::Deny;
    choose_grant("Authorization Code");
    type("authInput_token_url", provider.url("/token"));
    ASSERT_TRUE(test::click(widget<GlyphButton>("authAction_get_authorization")));
    ASSERT_TRUE(test::wait_for([&] {
        return status_line().startsWith("Error: Authorization failed: OAuth2 error: access_denied");
    }, provider_limit)) << status_line().toStdString();
    EXPECT_TRUE(reddish(status_color()));

    browser = Browser::SignIn;
    type("authInput_client_id", "confidential-app");
    type("authInput_client_secret", "not-the-secret");
    ASSERT_TRUE(test::click(widget<GlyphButton>("authAction_get_authorization")));
    ASSERT_TRUE(test::wait_for([&] {
        return status_line() == QStringLiteral("Error: OAuth2 token exchange failed: OAuth2 error: Token request "
                                               "failed: invalid_client - client authentication failed");
    }, provider_limit)) << status_line().toStdString();
    EXPECT_TRUE(reddish(status_color()));
    screenshots("oauth2_status_failure");
}

// Client Credentials asks the token endpoint for a token with the client's secret and the scopes, and the request
// then carries that token.
TEST_F(OAuthWindow, ClientCredentialsGetATokenThatTheRequestSends) {
    test::CaptureServer api;
    choose_oauth2("Client Credentials");
    type("authInput_client_id", "service-app");
    type("authInput_client_secret", test::OidcPeer::service_secret);
    type("authInput_token_url", provider.url("/token"));
    type("authInput_scopes", "api:read api:write");
    ASSERT_TRUE(test::click(widget<GlyphButton>("authAction_get_token")));
    ASSERT_TRUE(test::wait_for([&] { return !config().access_token.empty(); }, 10s)) << status_line().toStdString();
    const std::string token = config().access_token;
    auto granted = provider.process.wait_for_line("GRANT client_credentials", 10s);
    ASSERT_TRUE(granted) << provider.process.output();
    EXPECT_NE(granted->find("scope=api:read api:write token=" + token), std::string::npos) << *granted;
    EXPECT_EQ(status_line(), QStringLiteral("OAuth2 token received successfully"));

    type("urlInput", api.url("/data"));
    ASSERT_TRUE(test::click(widget<GlyphButton>("sendButton")));
    ASSERT_TRUE(test::wait_for([&] { return !api.requests().empty(); }, 10s));
    std::string authorization;
    const std::vector<test::CapturedRequest> received = api.requests();
    for (const auto& [name, value] : received.front().headers) {
        if (QString::fromStdString(name).compare(QStringLiteral("authorization"), Qt::CaseInsensitive) == 0) {
            authorization = value;
        }
    }
    EXPECT_EQ(authorization, "Bearer " + token);
}

// Implicit says that it runs the authorization-code flow with PKCE, and does: the provider, which demands PKCE,
// grants the token although the form has no PKCE switch.
TEST_F(OAuthWindow, ImplicitRunsTheCodeFlowWithPkceAndSaysSo) {
    choose_oauth2("Implicit");
    EXPECT_EQ(widget<QWidget>("authPart_implicit_note")->findChild<QLabel*>()->text(),
              QString::fromLatin1(implicit_grant_note.data(), implicit_grant_note.size()));
    EXPECT_EQ(widget_or_null("pkceButton"), nullptr);
    type("authInput_client_id", "native-app");
    type("authInput_auth_url", provider.url("/auth"));
    type("authInput_token_url", provider.url("/token"));
    type("authInput_scopes", "openid");
    ASSERT_TRUE(test::click(widget<GlyphButton>("authAction_get_authorization")));
    ASSERT_TRUE(test::wait_for([&] { return !config().access_token.empty(); }, provider_limit)) << status_line().toStdString();
    std::lock_guard lock(browser_mutex);
    ASSERT_FALSE(opened.empty());
    EXPECT_NE(opened.front().find("response_type=code&"), std::string::npos);
    EXPECT_NE(opened.front().find("&code_challenge_method=S256"), std::string::npos);
}

// A callback that does not carry the state this flow sent is refused, and the tab says so at once instead of
// waiting out the time limit.
TEST_F(OAuthWindow, ACallbackWithAnotherStateIsRefusedAtOnce) {
    const std::uint16_t port = start_unanswered_flow();
    ASSERT_NE(port, 0);
    auto* cancel = widget_or_null("authAction_cancel_authorization");
    ASSERT_NE(cancel, nullptr);
    EXPECT_TRUE(cancel->isVisible());
    test::RawConnection forged(port);
    forged.send_text(test::request_line("/callback?code=stolen&state=0123456789abcdef0123456789abcdef"));
    EXPECT_TRUE(forged.read_all().starts_with("HTTP/1.1 400 Bad Request"));
    ASSERT_TRUE(test::wait_for([&] {
        return status_line() == QStringLiteral("Error: Authorization failed: OAuth2 error: State mismatch: the "
                                               "callback did not carry the state this authorization sent, so it was "
                                               "refused");
    }, 10s)) << status_line().toStdString();
    EXPECT_TRUE(reddish(status_color()));
    EXPECT_TRUE(config().access_token.empty());
    EXPECT_TRUE(test::wait_for([&] { return widget_or_null("authAction_cancel_authorization") == nullptr; }, 2s));
}

// While the browser flow waits it shows so, with a Cancel that ends the wait and closes the listener.
TEST_F(OAuthWindow, CancelEndsAWaitingFlowAndClosesItsListener) {
    const std::uint16_t port = start_unanswered_flow();
    ASSERT_NE(port, 0);
    EXPECT_TRUE(test::RawConnection(port).connected());
    screenshots("oauth2_awaiting_authorization");
    ASSERT_TRUE(test::click(widget<GlyphButton>("authAction_cancel_authorization")));
    EXPECT_EQ(status_line(), QStringLiteral("Error: Authorization cancelled"));
    EXPECT_TRUE(toasts_shown().contains(QStringLiteral("Authorization cancelled")));
    EXPECT_TRUE(test::wait_for([&] { return !test::RawConnection(port).connected(); }, 5s));
    EXPECT_TRUE(test::wait_for([&] { return widget_or_null("authAction_cancel_authorization") == nullptr; }, 2s));
}

// A token endpoint whose answer breaks off inside its body: the token request says the body could not be read.
TEST_F(OAuthWindow, ABodyThatBreaksOffIsReportedAsUnreadable) {
    test::RawResponseServer endpoint(
        "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 100\r\nConnection: close\r\n\r\n"
        "{\"access_token\":");
    choose_oauth2("Client Credentials");
    type("authInput_client_id", "native-app");
    type("authInput_token_url", endpoint.url("/token"));
    ASSERT_TRUE(test::click(widget<GlyphButton>("authAction_get_token")));
    const QString expected = QStringLiteral(
        "OAuth2 token exchange failed: OAuth2 error: Failed to read response body: request or response body error: "
        "the connection closed before the whole body arrived");
    EXPECT_TRUE(test::wait_for([&] { return toasts_shown().contains(expected); }, 10s)) << toasts_shown().join("|").toStdString();
}

}  // namespace
}  // namespace brimlet::gui::http_tab
