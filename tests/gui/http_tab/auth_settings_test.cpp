/*
 * Drives the authorization page and the settings page alone, without the main window, from an
 * HttpRequestView that each test fills by hand. A test renders the tab, acts on a widget with
 * mouse or keys, and reads the message the page sent from the Sent recorder. Nothing here applies
 * those messages to the tab, so a test that needs an edit to take hold writes it into the tab
 * itself and renders again. Both fixtures put their page on screen in SetUp, before the test body
 * gives it any input.
 */
#include <QComboBox>
#include <QTest>

#include "gui/kit/auth_page.hpp"
#include "gui/kit/settings_page.hpp"
#include "gui/real_input.hpp"
#include "tab_fixture.hpp"
#include "ui/views/common/view_contrast.hpp"

namespace brimlet::gui::http_tab {
namespace {

using namespace testing;

// The order of the members matters, as they are built from top to bottom: a widget can't exist
// before the QApplication, and the page takes its sender from the recorder above it. They are
// destroyed in reverse, so the page goes before the recorder.
struct AuthTabTest : ::testing::Test {
    QApplication& app = application();
    Sent sent;
    TabAuthPage auth{sent.sender()};
    // On screen, so that clicks and the pickers' popups reach it as a user's do.
    void SetUp() override { show_for_input(auth); }
    HttpRequestView tab = new_http_tab(1);

    // Takes the part of the object name after "authInput_" and gives null when the present form
    // has no such field. Some tests rely on that null to show that a field is left out.
    QLineEdit* input(const char* key) {
        return auth.findChild<QLineEdit*>(QStringLiteral("authInput_") + QString::fromUtf8(key));
    }
    // Gives null when no field edit has been sent. The pointer leads into the recorded message and
    // is no copy, so the tests compare it right after the input.
    const AuthFieldEdit* last_edit() const {
        const auto* changed = sent.last<auth_msg::AuthFieldChanged>();
        return changed ? &changed->edit : nullptr;
    }
};

TEST_F(AuthTabTest, KindPickerAndMaskedSecrets) {
    auth.render(tab);
    auto* kind = find<QComboBox>(&auth, "authKindPicker");
    EXPECT_EQ(kind->currentText(), "No Auth");
    EXPECT_EQ(kind->count(), 6);
    EXPECT_NE(auth.findChild<QWidget*>(QStringLiteral("authPart_none")), nullptr);
    // The row number is tied to the kind: row 2 has to send Basic, so a new order of the rows
    // fails here.
    ASSERT_TRUE(test::choose(kind, 2));
    EXPECT_EQ(sent.last<auth_msg::AuthTypeSelected>()->kind, AuthType::Basic);

    // The pick above only sent a message. The test now does the app's part by storing the kind in
    // the tab, and the picker found earlier has to follow the render.
    tab.document.auth = auth::Basic{"user", "pw"};
    auth.render(tab);
    EXPECT_EQ(kind->currentText(), "Basic Auth");
    EXPECT_EQ(input("basic_user")->echoMode(), QLineEdit::Normal);
    EXPECT_EQ(input("basic_pass")->echoMode(), QLineEdit::Password);
    EXPECT_EQ(text_of(input("basic_pass")), "pw");
    EXPECT_EQ(input("basic_user")->placeholderText(), "Username");

    tab.document.auth = auth::ApiKey{"X-Key", "v", ApiKeyLocation::Query};
    auth.render(tab);
    EXPECT_EQ(input("api_key_value")->echoMode(), QLineEdit::Password);
    auto* location = find<QComboBox>(&auth, "apiKeyLocationPicker");
    EXPECT_EQ(location->currentText(), "Query Parameter");
    // The location starts as Query, so row 0 is a change and must send Header. The comparison
    // covers the whole edit, both which edit it is and the value it carries.
    ASSERT_TRUE(test::choose(location, 0));
    EXPECT_EQ(*last_edit(), AuthFieldEdit(auth_field_edit::ApiKeyLocationSelected{ApiKeyLocation::Header}));

    tab.document.auth = auth::BearerToken{"tok"};
    auth.render(tab);
    EXPECT_EQ(input("bearer")->echoMode(), QLineEdit::Password);
    EXPECT_EQ(input("bearer")->placeholderText(), "Bearer Token");
}

TEST_F(AuthTabTest, TypingKeepsTheInputWidget) {
    tab.document.auth = auth::Digest{"", ""};
    auth.render(tab);
    QLineEdit* user = input("digest_user");
    // Each key sends a message of its own with the full text of the field, so the last one holds
    // "ab" and not just "b".
    QTest::keyClicks(user, "ab");
    EXPECT_EQ(*last_edit(), AuthFieldEdit(auth_field_edit::DigestUserChanged{"ab"}));
    // This is the render that follows an edit in the app. It must keep the same widget, with the
    // cursor behind the two letters, or the user would lose focus and place in the middle of a
    // word.
    tab.document.auth = auth::Digest{"ab", ""};
    auth.render(tab);
    EXPECT_EQ(input("digest_user"), user);
    EXPECT_EQ(user->cursorPosition(), 2);
}

TEST_F(AuthTabTest, OAuthFormPerGrantType) {
    OAuth2Config config = default_oauth2_config();
    // With PKCE off at the start the button reads OFF, and a click has to send true, the opposite
    // of what is shown.
    config.pkce_enabled = false;
    tab.document.auth = auth::OAuth2{config};
    auth.resize(600, 900);
    auth.render(tab);
    auth.show();
    // The clicks below are aimed at places on the window, so it has to be exposed first.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&auth));
    auto* grant = find<QComboBox>(&auth, "grantTypePicker");
    EXPECT_EQ(grant->currentText(), "Authorization Code");
    EXPECT_EQ(input("client_secret")->echoMode(), QLineEdit::Password);
    EXPECT_EQ(input("access_token")->echoMode(), QLineEdit::Password);
    EXPECT_EQ(input("refresh_token")->echoMode(), QLineEdit::Password);
    EXPECT_EQ(input("auth_url")->echoMode(), QLineEdit::Normal);
    ASSERT_NE(input("scopes"), nullptr);  // the flow sends the scopes it asks for
    EXPECT_EQ(input("scopes")->placeholderText(), "Scopes (space-separated)");
    // No flow reads the redirect URI: the browser comes back to the loopback listener.
    EXPECT_EQ(input("redirect_uri"), nullptr);
    auto* pkce = find<QPushButton>(&auth, "pkceButton");
    EXPECT_EQ(pkce->text(), "OFF");
    ASSERT_TRUE(test::click(pkce));
    EXPECT_EQ(*last_edit(), AuthFieldEdit(auth_field_edit::PkceToggled{true}));
    auto* get = find<GlyphButton>(&auth, "authAction_get_authorization");
    EXPECT_EQ(get->label_text(), " Get Authorization");
    ASSERT_TRUE(test::click(get));
    EXPECT_NE(sent.last<auth_action::GetAuthorization>(), nullptr);
    // Row 1 is Client Credentials. The form on screen still follows the tab, which only changes
    // when the new config is stored below.
    ASSERT_TRUE(test::choose(grant, 1));
    EXPECT_EQ(*last_edit(), AuthFieldEdit(auth_field_edit::GrantTypeSelected{GrantType::ClientCredentials}));

    // Client credentials: " Get Token" asks the token URL for a token with the scopes.
    config.grant_type = GrantType::ClientCredentials;
    // The token gives the copy button something to copy, and the error gives the status part a
    // text to show.
    config.access_token = "acc";
    config.status = oauth2_status::Error{"denied"};
    tab.document.auth = auth::OAuth2{config};
    auth.render(tab);
    // The form has just changed, so pending events run before clicks are aimed at its new buttons.
    test::settle_events();
    EXPECT_NE(input("scopes"), nullptr);
    EXPECT_NE(input("token_url"), nullptr);
    ASSERT_TRUE(test::click(find<GlyphButton>(&auth, "authAction_get_token")));
    EXPECT_NE(sent.last<auth_action::GetToken>(), nullptr);
    ASSERT_TRUE(test::click(find<GlyphButton>(&auth, "authCopy_access_token")));
    // The field shows the token masked, but the message has to carry its plain text.
    EXPECT_EQ(sent.last<auth_action::CopyAccessToken>()->text, "acc");
    auto* status = find<QWidget>(&auth, "authPart_status")->findChild<QLabel*>();
    EXPECT_EQ(text_of(status), "Error: denied");
    // Red, in a shade that reads on the page.
    const QColor shown = status->palette().color(QPalette::WindowText);
    // A margin of 40 keeps a greyish or brownish tone from passing as red: with red 200 and green
    // 170 the check fails, since 200 is not above 210.
    EXPECT_GT(shown.red(), shown.green() + 40);
    // The mask drops the alpha byte that Qt keeps above the colour, so 0xFFDC322F becomes 0xDC322F
    // before the ratio is taken.
    EXPECT_GE(contrast_ratio(view_color_hex(shown.rgb() & 0xFFFFFF),
                             view_color_hex(auth.palette().color(QPalette::Window).rgb() & 0xFFFFFF)),
              readable_contrast);

    // Implicit runs the same browser flow as the authorization code, always with PKCE, and says so.
    config.grant_type = GrantType::Implicit;
    tab.document.auth = auth::OAuth2{config};
    auth.render(tab);
    test::settle_events();
    for (const char* key : {"auth_url", "token_url", "scopes"}) EXPECT_NE(input(key), nullptr) << key;
    EXPECT_EQ(auth.findChild<QPushButton*>(QStringLiteral("pkceButton")), nullptr);
    EXPECT_NE(find<QWidget>(&auth, "authPart_implicit_note"), nullptr);
    EXPECT_EQ(input("redirect_uri"), nullptr);
}

// Every field of the form is labelled above its input, so that a filled field still says what it holds.
TEST_F(AuthTabTest, EveryOAuthFieldHasALabel) {
    // Two fields are filled on purpose: a filled field no longer shows its placeholder, which
    // leaves the label as the only thing that names it.
    OAuth2Config config = default_oauth2_config();
    config.client_id = "my-app";
    config.client_secret = "s3cret";
    for (GrantType grant : all_grant_types) {
        config.grant_type = grant;
        tab.document.auth = auth::OAuth2{config};
        auth.render(tab);
        test::settle_events();
        int inputs = 0;
        for (QLineEdit* edit : auth.findChildren<QLineEdit*>()) {
            // Other line edits on the page are passed over, as the rule about labels is only
            // checked for the form's own fields.
            if (!edit->objectName().startsWith(QStringLiteral("authInput_"))) continue;
            ++inputs;
            QLabel* label = nullptr;
            for (QLabel* candidate : auth.findChildren<QLabel*>()) {
                // A label belongs to a field through Qt's buddy link, not through its place on the
                // page, so a label that merely stands nearby doesn't count.
                if (candidate->buddy() == edit) label = candidate;
            }
            ASSERT_NE(label, nullptr) << edit->objectName().toStdString();
            EXPECT_FALSE(label->text().isEmpty());
            // Asks whether the label would show whenever the page does, so it fails for a label
            // that is itself hidden or sits in a hidden part.
            EXPECT_TRUE(label->isVisibleTo(&auth));
        }
        // Without this floor a form that rendered no fields would pass, because the checks inside
        // the loop would never run.
        EXPECT_GE(inputs, 5);
    }
    config.grant_type = GrantType::AuthorizationCode;
    tab.document.auth = auth::OAuth2{config};
    auth.render(tab);
    // Gives an empty string when no label is tied to the field, so a missing label fails the
    // comparison instead of crashing the test.
    auto label_of = [&](const char* key) {
        for (QLabel* candidate : auth.findChildren<QLabel*>()) {
            if (candidate->buddy() == input(key)) return candidate->text();
        }
        return QString();
    };
    EXPECT_EQ(label_of("client_id"), "Client ID");
    EXPECT_EQ(label_of("client_secret"), "Client Secret");
    EXPECT_EQ(label_of("scopes"), "Scopes");
    EXPECT_EQ(label_of("refresh_token"), "Refresh Token");
}

// The user code decides which of two states the form is in: without one there is the start button,
// with one the device box takes its place.
TEST_F(AuthTabTest, DeviceBoxFollowsTheUserCodeAndPolling) {
    OAuth2Config config = default_oauth2_config();
    config.grant_type = GrantType::DeviceCode;
    tab.document.auth = auth::OAuth2{config};
    auth.render(tab);
    // Polling needs the token URL; the device request sends the scopes.
    EXPECT_EQ(input("token_url")->placeholderText(), "Token URL");
    EXPECT_EQ(input("scopes")->placeholderText(), "Scopes (space-separated)");
    EXPECT_NE(auth.findChild<QWidget*>(QStringLiteral("authAction_start_device")), nullptr);
    ASSERT_TRUE(test::click(find<GlyphButton>(&auth, "authAction_start_device")));
    EXPECT_NE(sent.last<auth_action::StartDeviceAuthorization>(), nullptr);

    // These values stand in for a provider's answer. Auto-polling is on, so the polling button has
    // to offer to stop it.
    config.user_code = "WDJB-MJHT";
    config.verification_uri = "https://idp.example/device";
    config.auto_polling = true;
    tab.document.auth = auth::OAuth2{config};
    auth.render(tab);
    EXPECT_EQ(auth.findChild<QWidget*>(QStringLiteral("authAction_start_device")), nullptr);
    auto* code = find<QWidget>(&auth, "authPart_user_code")->findChild<QLabel*>();
    // The two spaces on each side belong to the display only; the copy button further down must
    // send the code without them.
    EXPECT_EQ(text_of(code), "  WDJB-MJHT  ");
    EXPECT_TRUE(code->styleSheet().contains("font-size: 24px"));
    EXPECT_EQ(text_of(find<QWidget>(&auth, "authPart_verification_uri")->findChild<QLabel*>()),
              "Open: https://idp.example/device");
    EXPECT_EQ(text_of(find<QWidget>(&auth, "authPart_polling_text")->findChild<QLabel*>()), "Polling...");
    auto* polling = find<GlyphButton>(&auth, "authAction_polling");
    EXPECT_EQ(polling->label_text(), "Stop Auto-Polling");
    ASSERT_TRUE(test::click(polling));
    // The button sends the state it asks for, not the present one: polling is on, so the click
    // sends false.
    EXPECT_FALSE(sent.last<auth_action::SetAutoPolling>()->on);
    ASSERT_TRUE(test::click(find<GlyphButton>(&auth, "authAction_copy_user_code")));
    EXPECT_EQ(sent.last<auth_action::CopyUserCode>()->text, "WDJB-MJHT");

    // The device box is a column of its own, 8 pixels apart; the URL input stays outside it.
    auto* box = find<QWidget>(&auth, "deviceBox");
    EXPECT_EQ(box->layout()->spacing(), 8);
    EXPECT_EQ(find<QWidget>(&auth, "authPart_user_code")->parentWidget(), box);
    EXPECT_EQ(find<QWidget>(&auth, "authPart_polling_text")->parentWidget(), box);
    // The box goes away with the code, while the device URL must stay open to editing in either
    // state, so it needs another parent.
    EXPECT_NE(find<QWidget>(&auth, "authPart_device_auth_url")->parentWidget(), box);

    // Only the code is cleared. The verification address and auto-polling stay set, which shows
    // that neither of them keeps the box alive.
    config.user_code.clear();
    tab.document.auth = auth::OAuth2{config};
    auth.render(tab);
    EXPECT_EQ(auth.findChild<QWidget*>(QStringLiteral("deviceBox")), nullptr);
    EXPECT_NE(auth.findChild<QWidget*>(QStringLiteral("authAction_start_device")), nullptr);
}

TEST_F(AuthTabTest, AFormLongerThanThePageScrolls) {
    // A height of 240 is too small for the OAuth form, so the page has to scroll or squeeze its
    // parts.
    auth.resize(600, 240);
    auth.show();
    // The first render shows the short form without authorization, so the long one arrives on a
    // page that is already laid out and has to grow its content.
    auth.render(tab);
    OAuth2Config config = default_oauth2_config();
    tab.document.auth = auth::OAuth2{config};
    auth.render(tab);
    // Layout requests are posted events, and handling one can post the next for a parent, so a
    // single round may not be enough.
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    for (QWidget* part : auth.widget()->findChildren<QWidget*>()) {
        if (part->objectName().startsWith("authPart_")) {
            // A part squeezed to fit the page could end up with no height at all, so each one is
            // checked before the total.
            EXPECT_GT(part->height(), 0) << part->objectName().toStdString();
        }
    }
    EXPECT_GT(auth.widget()->height(), auth.viewport()->height());
}

// The members keep the order of the other fixture for the same reason: application, recorder, then
// the page that uses both.
struct SettingsTabTest : ::testing::Test {
    QApplication& app = application();
    Sent sent;
    TabSettingsPage settings{sent.sender()};
    void SetUp() override { show_for_input(settings); }
};

TEST_F(SettingsTabTest, DefaultsAndSnapBack) {
    HttpRequestView tab = new_http_tab(1);
    settings.render(tab);
    auto* timeout = find<QLineEdit>(&settings, "timeoutInput");
    EXPECT_EQ(text_of(timeout), "30");
    EXPECT_EQ(find<QPushButton>(&settings, "followRedirectsButton")->text(), "Follow Redirects: ON");
    EXPECT_EQ(text_of(find<QLineEdit>(&settings, "maxRedirectsInput")), "10");
    EXPECT_EQ(text_of(find<QLineEdit>(&settings, "retriesInput")), "0");
    EXPECT_EQ(text_of(find<QLineEdit>(&settings, "backoffInput")), "1000");
    EXPECT_EQ(text_of(find<QLineEdit>(&settings, "proxyUrlInput")), "");
    EXPECT_EQ(find<QLineEdit>(&settings, "proxyPasswordInput")->echoMode(), QLineEdit::Password);
    EXPECT_EQ(find<QPushButton>(&settings, "verifySslButton")->text(), "Verify SSL: ON");
    EXPECT_TRUE(find<QWidget>(&settings, "insecureWarning")->isHidden());
    EXPECT_EQ(find<QComboBox>(&settings, "themePicker")->currentText(), "Solarized Dark");

    // A letter is sent as typed, and since the timeout stays, the next render shows the stored number again.
    timeout->setFocus();
    // The cursor is set behind both digits so that the place of the letter is certain: "30" and
    // "x" give "30x".
    timeout->setCursorPosition(2);
    QTest::keyClicks(timeout, "x");
    EXPECT_EQ(sent.last<settings_msg::TimeoutChanged>()->text, "30x");
    settings.render(tab);
    EXPECT_EQ(text_of(timeout), "30");
}

TEST_F(SettingsTabTest, TogglesSendTheirPayloads) {
    HttpRequestView tab = new_http_tab(1);
    // Both switches start off here, so the labels for OFF are covered and each click has to send
    // true. The defaults test covers the labels for ON.
    tab.document.request_config.redirect_policy = redirect_policy::NoFollow{};
    tab.document.request_config.tls.verify_ssl = false;
    tab.highlight_theme = HighlightTheme::Ocean;
    settings.render(tab);
    EXPECT_EQ(find<QPushButton>(&settings, "followRedirectsButton")->text(), "Follow Redirects: OFF");
    ASSERT_TRUE(test::click(find<QPushButton>(&settings, "followRedirectsButton")));
    EXPECT_TRUE(sent.last<settings_msg::FollowRedirectsToggled>()->on);
    EXPECT_EQ(find<QPushButton>(&settings, "verifySslButton")->text(), "Verify SSL: OFF (insecure)");
    EXPECT_FALSE(find<QWidget>(&settings, "insecureWarning")->isHidden());
    ASSERT_TRUE(test::click(find<QPushButton>(&settings, "verifySslButton")));
    EXPECT_TRUE(sent.last<settings_msg::VerifySslToggled>()->on);
    EXPECT_EQ(find<QComboBox>(&settings, "themePicker")->currentText(), "Ocean");
    // Ties row 4 of the picker to InspiredGitHub, so the order of the themes can't change
    // unnoticed.
    ASSERT_TRUE(test::choose(find<QComboBox>(&settings, "themePicker"), 4));
    EXPECT_EQ(sent.last<http_msg::HighlightThemeSelected>()->theme, HighlightTheme::InspiredGitHub);
    ASSERT_TRUE(test::click(find<GlyphButton>(&settings, "clearKeychainButton")));
    // The message is only checked for having arrived, as is the reset below.
    EXPECT_NE(sent.last<http_msg::ClearKeychainRequested>(), nullptr);
    ASSERT_TRUE(test::click(find<GlyphButton>(&settings, "resetSettingsButton")));
    EXPECT_NE(sent.last<settings_msg::ResetSettings>(), nullptr);
    // The field starts empty, and its last message has to hold the whole path "/c", not the last
    // key alone.
    QTest::keyClicks(find<QLineEdit>(&settings, "caCertInput"), "/c");
    EXPECT_EQ(sent.last<settings_msg::CaCertPathChanged>()->text, "/c");
    QTest::keyClicks(find<QLineEdit>(&settings, "proxyUsernameInput"), "u");
    EXPECT_EQ(sent.last<settings_msg::ProxyUsernameChanged>()->text, "u");
}

}  // namespace
}  // namespace brimlet::gui::http_tab
