// Every picker that offers the values of an enum, driven through its popup: each entry of its list, once picked,
// is the value the state holds, and the picker shows that value's own entry again after the render.
#include <functional>
#include <string>

#include <QComboBox>
#include <QTabBar>

#include "codegen/code_snippet.hpp"
#include "gui/gui_fixture.hpp"
#include "gui/real_input.hpp"
#include "ui/views/common/auth_form_model.hpp"
#include "ui/views/graphql_view/graphql_tab_view_model.hpp"
#include "ui/views/highlight_theme.hpp"
#include "ui/views/http_request_view/request_editor_view_model.hpp"

namespace brimlet::test {
namespace {

struct Pickers : HostFixture {
    // Looks the active tab up anew on each call, so the lambdas passed below read the state as it
    // is after a pick. at() throws if the index is out of range.
    const HttpRequestView& tab() const { return host->state().tabs.at(host->state().active_tab); }
    // A failed ASSERT here or in the helper below returns from that function alone; the calling
    // test goes on, with the failure recorded.
    void open_request_page(const QString& label) { ASSERT_TRUE(choose_tab(shown<QTabBar>("requestTabs"), label)); }

    // Picks every entry of `choices` in turn, in an order that changes the value at each step.
    template <typename Choices, typename Label, typename Held>
    void every_entry_is_its_value(const char* picker, const Choices& choices, Label label, Held held) {
        // Even steps climb from the first entry, odd steps descend from the last: four entries
        // start 0, 3, 1. Each entry is picked twice. For n entries the last step, 2n - 1, gives n
        // - 1 - (n - 1) = 0, so the subtraction never wraps and the walk ends on the first entry.
        // An empty list runs no step.
        for (int step = 0; step < 2 * static_cast<int>(choices.size()); ++step) {
            const std::size_t at = static_cast<std::size_t>(step % 2 == 0 ? step / 2 : choices.size() - 1 - step / 2);
            const QString text = QString::fromStdString(std::string(label(choices[at])));
            ASSERT_TRUE(choose(shown<QComboBox>(picker), static_cast<int>(at))) << picker << " " << at;
            EXPECT_TRUE(held() == choices[at]) << picker << ": the state does not hold " << text.toStdString();
            // Text and index are both compared: the text ties the entry to its label, the index
            // tells apart entries that might share one.
            EXPECT_EQ(shown<QComboBox>(picker)->currentText(), text) << picker;
            EXPECT_EQ(shown<QComboBox>(picker)->currentIndex(), static_cast<int>(at)) << picker;
        }
    }
};

TEST_F(Pickers, EveryEntryOfTheHttpTabsPickersIsTheValueShown) {
    start();
    every_entry_is_its_value("bodyModePicker", all_body_modes, body_mode_label,
                             [&] { return tab().document.body.body_mode; });
    // The walk above left the first mode chosen, so the mode is set by name before the type picker
    // is looked up.
    ASSERT_TRUE(choose(shown<QComboBox>("bodyModePicker"), QStringLiteral("Text")));
    every_entry_is_its_value("bodyTypePicker", all_raw_body_types, raw_body_type_label,
                             [&] { return tab().document.body.raw_body_type; });

    ASSERT_TRUE(choose(shown<QComboBox>("bodyModePicker"), QString::fromStdString(
                                                               std::string(body_mode_label(BodyMode::Multipart)))));
    ASSERT_TRUE(click(shown<QWidget>("addFieldButton")));
    // The lambda below reads row 0 with at(), which would throw on an empty list.
    ASSERT_FALSE(tab().document.body.multipart_rows.empty());
    every_entry_is_its_value("multipartKind", all_multipart_kinds, multipart_kind_label,
                             [&] { return tab().document.body.multipart_rows.at(0).kind; });

    open_request_page(QStringLiteral("Authorization"));
    every_entry_is_its_value("authKindPicker", all_auth_types, auth_type_label,
                             [&] { return auth_type_of(tab().document.auth); });
    // std::get throws unless the variant holds the type asked for, so API Key has to be chosen
    // before its location is read; the same goes for OAuth 2.0 below.
    ASSERT_TRUE(choose(shown<QComboBox>("authKindPicker"), QStringLiteral("API Key")));
    every_entry_is_its_value("apiKeyLocationPicker", all_api_key_locations, api_key_location_label,
                             [&] { return std::get<auth::ApiKey>(tab().document.auth).location; });
    ASSERT_TRUE(choose(shown<QComboBox>("authKindPicker"), QStringLiteral("OAuth 2.0")));
    every_entry_is_its_value("grantTypePicker", all_grant_types, grant_type_label,
                             [&] { return std::get<auth::OAuth2>(tab().document.auth).config.grant_type; });

    open_request_page(QStringLiteral("Settings"));
    every_entry_is_its_value("themePicker", all_highlight_themes, highlight_theme_name,
                             [&] { return tab().highlight_theme; });

    ASSERT_TRUE(click(shown<QWidget>("codeButton")));
    every_entry_is_its_value("snippetLanguagePicker", all_snippet_languages, snippet_language_label,
                             [&] { return tab().snippet_language; });
}

TEST_F(Pickers, EveryEntryOfTheModeAndGraphQLPickersIsTheValueShown) {
    start();
    every_entry_is_its_value("modePickList", all_request_kinds, request_kind_label,
                             [&] { return host->state().mode; });
    ASSERT_TRUE(choose(shown<QComboBox>("modePickList"), QStringLiteral("GraphQL")));
    // This theme is held in graphql_view and has its own list of choices, apart from the per-tab
    // theme tested above.
    every_entry_is_its_value("graphqlThemePicker", graphql_highlight_themes, highlight_theme_name,
                             [&] { return host->state().graphql_view.highlight_theme; });
}

}  // namespace
}  // namespace brimlet::test
