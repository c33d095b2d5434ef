// The Authorization tab as a user drives it: every kind and every OAuth 2.0 grant type picked from the pickers'
// popups with the mouse and with the keyboard, each showing its own form.
#include <QComboBox>
#include <QTabBar>

#include "gui/gui_fixture.hpp"
#include "gui/real_input.hpp"

namespace brimlet::test {
namespace {

// Lookups start from the httpArea widget and are made anew at nearly each step, so a pick that
// changes the form can't leave a test holding a widget of the form before it.
struct AuthJourney : HostFixture {
    QWidget* http_area() { return find<QWidget>("httpArea"); }
    template <typename W>
    W* in_tab(const char* name) {
        return http_area()->findChild<W*>(QString::fromLatin1(name));
    }
    // A part that was never built and one that is built but hidden both count as not shown, so the
    // tests need not know which way the form drops a part.
    bool shows(const char* name) {
        auto* widget = in_tab<QWidget>(name);
        return widget != nullptr && widget->isVisible();
    }
    void open_authorization_tab() {
        auto* tabs = in_tab<QTabBar>("requestTabs");
        ASSERT_NE(tabs, nullptr);
        int index = -1;
        for (int i = 0; i < tabs->count(); ++i) {
            if (tabs->tabText(i) == QStringLiteral("Authorization")) index = i;
        }
        // The tab is found by its text, so its place in the bar doesn't matter. With no match the
        // index stays -1 and the helper stops here, before a click is aimed at an empty rectangle.
        ASSERT_GE(index, 0);
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(index).center());
        settle_events();
        ASSERT_TRUE(shows("authKindPicker"));
    }
};

TEST_F(AuthJourney, EveryKindShowsItsForm) {
    start();
    open_authorization_tab();
    struct Case {
        const char* label;
        const char* shown_part;
    };
    // Neighbouring entries differ, so each pick after the first is a real change. No Auth comes
    // last and has to clear away the OAuth form before it.
    const Case cases[] = {
        {"Bearer Token", "authInput_bearer"},   {"Basic Auth", "authInput_basic_user"},
        {"API Key", "apiKeyLocationPicker"},    {"Digest Auth", "authInput_digest_user"},
        {"OAuth 2.0", "grantTypePicker"},       {"No Auth", "authPart_none"},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(choose(in_tab<QComboBox>("authKindPicker"), QString::fromLatin1(c.label))) << c.label;
        EXPECT_EQ(in_tab<QComboBox>("authKindPicker")->currentText(), QString::fromLatin1(c.label));
        EXPECT_TRUE(wait_for([&] { return shows(c.shown_part); })) << c.label;
    }
    // The API key's own picker rebuilds nothing, and its choice stays.
    ASSERT_TRUE(choose(in_tab<QComboBox>("authKindPicker"), QStringLiteral("API Key")));
    ASSERT_TRUE(choose(in_tab<QComboBox>("apiKeyLocationPicker"), QStringLiteral("Query Parameter")));
    EXPECT_EQ(in_tab<QComboBox>("apiKeyLocationPicker")->currentText(), QStringLiteral("Query Parameter"));
}

TEST_F(AuthJourney, EveryGrantTypeByMouseAndByKeys) {
    start();
    open_authorization_tab();
    ASSERT_TRUE(choose(in_tab<QComboBox>("authKindPicker"), QStringLiteral("OAuth 2.0")));
    struct Case {
        const char* label;
        const char* shown_part;
        const char* hidden_part;
    };
    // The hidden part belongs to another grant type's form, so leftovers show up: Device Code must
    // drop the auth URL, and Authorization Code after it must drop the device URL.
    const Case cases[] = {
        {"Client Credentials", "authAction_get_token", "authInput_auth_url"},
        // Implicit runs the browser flow, which exchanges the code at the token URL.
        {"Implicit", "authInput_token_url", "authInput_device_auth_url"},
        {"Device Code", "authAction_start_device", "authInput_auth_url"},
        {"Authorization Code", "pkceButton", "authInput_device_auth_url"},
    };
    // The mouse round ends on Authorization Code, so the round with keys also begins with a
    // change.
    for (bool keys : {false, true}) {
        for (const Case& c : cases) {
            auto* grant = in_tab<QComboBox>("grantTypePicker");
            ASSERT_NE(grant, nullptr);
            const int index = grant->findText(QString::fromLatin1(c.label));
            ASSERT_TRUE(keys ? choose_with_keys(grant, index) : choose(grant, index)) << c.label;
            // The wait comes first: only once the new form is up does a missing part say anything
            // about it.
            ASSERT_TRUE(wait_for([&] { return shows(c.shown_part); })) << c.label;
            EXPECT_FALSE(shows(c.hidden_part)) << c.label;
            EXPECT_EQ(in_tab<QComboBox>("grantTypePicker")->currentText(), QString::fromLatin1(c.label));
        }
    }
    // Typed values stay across grant types that share the field.
    ASSERT_TRUE(type_into(in_tab<QLineEdit>("authInput_client_id"), QStringLiteral("my-app")));
    // The loop ended on Authorization Code, so this is a switch between two forms that both have
    // the client ID.
    ASSERT_TRUE(choose(in_tab<QComboBox>("grantTypePicker"), QStringLiteral("Device Code")));
    EXPECT_EQ(in_tab<QLineEdit>("authInput_client_id")->text(), QStringLiteral("my-app"));
}

}  // namespace
}  // namespace brimlet::test
