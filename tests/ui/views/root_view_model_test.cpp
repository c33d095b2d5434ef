/*
 * Boots an app over an in-memory store and checks what the root view's model functions return for
 * it. The tests change the state with app_update messages or by writing its fields, then compute a
 * model and compare it by value. A model is a snapshot: after each further change it has to be
 * computed again, or the test would look at old values. The tab label test needs no app and works
 * on a single tab view.
 */
#include <gtest/gtest.h>

#include "ui/app_fixture.hpp"
#include "ui/views/root_view_model.hpp"

namespace brimlet {
namespace {

// The secret store is declared before the app because members are initialised in declaration order
// and booting reads secrets.store. Each test gets a new fixture, so tabs, toasts and environments
// don't carry over.
struct RootView : testing::Test {
    test::FakeSecretStore secrets = test::make_fake_secret_store();
    BootedApp app = test::boot_in_memory(secrets.store);
};

TEST(TabLabel, UrlsAreCutAfterTwentyFiveCharacters) {
    HttpRequestView tab = new_http_tab(1);
    tab.document.method = "POST";
    // Exactly 25 characters is the longest URL shown without an ellipsis; the 26th character below
    // is the first to be cut.
    tab.document.url = std::string(25, 'a');
    EXPECT_EQ(tab_label(tab, 0), "POST " + std::string(25, 'a'));
    tab.document.url = std::string(26, 'a');
    EXPECT_EQ(tab_label(tab, 0), "POST " + std::string(25, 'a') + "...");
    // The ellipsis depends on the byte length but the cut counts characters. This URL has fewer
    // than 25 characters and more than 25 bytes, so all of it stays and "..." is still added.
    tab.document.url = "https://\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9x.io";  // 20 chars, 29 bytes
    EXPECT_EQ(tab_label(tab, 0), "POST " + tab.document.url + "...");
    // 8 + 16 ASCII characters make 24, so the first three-byte character is the 25th and stays
    // whole, while the second is dropped.
    tab.document.url = "https://" + std::string(16, 'b') + "\xe2\x82\xac\xe2\x82\xac";  // 26 chars: the cut keeps whole characters
    EXPECT_EQ(tab_label(tab, 0), "POST https://" + std::string(16, 'b') + "\xe2\x82\xac...");
    // Without a URL the label leaves out the method and counts tabs from one: index 2 gives "New
    // Request 3".
    tab.document.url.clear();
    EXPECT_EQ(tab_label(tab, 2), "New Request 3");
}

TEST_F(RootView, HeaderCloseButtonNeedsASecondTab) {
    EXPECT_FALSE(header_model(app.state).close_tab);
    app_update(app.state, app.services, shell_msg::NewTab{});
    // Selecting tab 0 explicitly fixes the expected close index, whichever tab NewTab leaves
    // active.
    app_update(app.state, app.services, shell_msg::SelectTab{0});
    auto close = header_model(app.state).close_tab;
    ASSERT_TRUE(close);
    EXPECT_EQ(close->index, 0u);
}

// The tab buttons act on HTTP tabs; while another mode shows, there is no tab on screen for them to act on.
TEST_F(RootView, TabButtonsOnlyWhileTheHttpTabsShow) {
    // With two tabs open, the close button missing in the loop can only be due to the mode, not to
    // the tab count.
    app_update(app.state, app.services, shell_msg::NewTab{});
    for (RequestKind kind : {RequestKind::GraphQL, RequestKind::WebSocket}) {
        app.state.mode = kind;
        EXPECT_FALSE(header_model(app.state).new_tab);
        EXPECT_FALSE(header_model(app.state).close_tab);
    }
    app.state.mode = RequestKind::Http;
    EXPECT_TRUE(header_model(app.state).new_tab);
    EXPECT_TRUE(header_model(app.state).close_tab);
}

TEST_F(RootView, ThemeButtonOffersTheOtherTheme) {
    // A booted app starts in dark mode, so the button offers the light theme first.
    EXPECT_EQ(header_model(app.state).theme_button, (GlyphLabel{"sun", " Light"}));
    app.state.dark_mode = false;
    EXPECT_EQ(header_model(app.state).theme_button, (GlyphLabel{"moon", " Dark"}));
}

TEST_F(RootView, EnvironmentPickListAndHelp) {
    app.state.environments = {test::environment(1, "dev", {{"host", "h"}, {"port", "1"}}),
                              test::environment(2, "bare")};
    // Help is switched on before an environment is active: the flag alone shows neither the glyph
    // nor any lines.
    app.state.show_help = true;
    auto header = header_model(app.state);
    EXPECT_EQ(header.environments, (std::vector<EnvironmentOption>{{1, "dev"}, {2, "bare"}}));
    EXPECT_FALSE(header.selected_environment);
    EXPECT_FALSE(header.help_glyph);
    EXPECT_TRUE(help_panel_lines(app.state).empty());

    app_update(app.state, app.services, env_msg::SelectEnvironment{1});
    header = header_model(app.state);
    EXPECT_EQ(header.selected_environment, std::optional<std::string>("dev"));
    EXPECT_EQ(header.help_glyph, std::optional<std::string_view>("chevron-down"));
    EXPECT_EQ(help_panel_lines(app.state),
              (std::vector<std::string>{"Use {{variable}} in URL, Headers, or Body.", "Available: host, port"}));

    // An active environment without variables keeps the first help line and replaces the list of
    // names with a notice.
    app_update(app.state, app.services, env_msg::SelectEnvironment{2});
    EXPECT_EQ(help_panel_lines(app.state),
              (std::vector<std::string>{"Use {{variable}} in URL, Headers, or Body.", "This environment has no variables."}));
    // Hiding the help empties the panel but keeps the glyph, now pointing right, because an
    // environment is still active.
    app.state.show_help = false;
    EXPECT_EQ(header_model(app.state).help_glyph, std::optional<std::string_view>("chevron-right"));
    EXPECT_TRUE(help_panel_lines(app.state).empty());
}

TEST_F(RootView, TheEnvironmentPickListSelectsTheActiveCopyItself) {
    // Both environments share a name, so only the id can tell which option is the active one.
    app.state.environments = {test::environment(1, "dev"), test::environment(2, "dev")};
    app_update(app.state, app.services, env_msg::SelectEnvironment{2});
    auto header = header_model(app.state);
    EXPECT_EQ(header.selected_option, std::optional<std::size_t>(1));  // not the first option of that name

    // The list was reloaded with a new name: the copy still shows its own name, and no option is selected.
    app.state.environments[1].name = "staging";
    header = header_model(app.state);
    EXPECT_EQ(header.selected_environment, std::optional<std::string>("dev"));
    // Option 0 still reads "dev" but has another id, and option 1 has the right id under another
    // name, so neither counts as selected.
    EXPECT_FALSE(header.selected_option);
}

TEST_F(RootView, SidePanelShares) {
    // The first number is the main area's share, followed by one share for each open panel. One
    // panel gives 3 to 1, three quarters for the main area; two give 2 to 1 to 1, which leaves it
    // half.
    EXPECT_EQ(content_layout(app.state), (ContentLayout{1, {}}));
    app.state.show_history = true;
    EXPECT_EQ(content_layout(app.state), (ContentLayout{3, {{SidePanel::History, 1}}}));
    app.state.show_collections = true;
    EXPECT_EQ(content_layout(app.state), (ContentLayout{2, {{SidePanel::History, 1}, {SidePanel::Collections, 1}}}));
    app.state.show_history = false;
    EXPECT_EQ(content_layout(app.state), (ContentLayout{3, {{SidePanel::Collections, 1}}}));
}

TEST_F(RootView, WorkAreaShowsTheFirstTabWhenTheActiveOneIsGone) {
    app_update(app.state, app.services, shell_msg::NewTab{});
    app.state.tabs[1].document.url.clear();
    // Only indexes 0 and 1 exist, so 4 is out of range and the model falls back to tab 0. The
    // labels still cover the other tabs.
    app.state.active_tab = 4;
    auto model = work_area_model(app.state);
    EXPECT_EQ(model.shown_tab, 0u);
    EXPECT_EQ(model.tab_labels[1], "New Request 2");
}

TEST_F(RootView, ToastLayerKeepsTheListOrder) {
    push_error_toast(app.state.toasts, "first");
    push_success_toast(app.state.toasts, "second");
    auto layer = toast_layer(app.state);
    ASSERT_EQ(layer.size(), 2u);
    EXPECT_EQ(layer[0].text, "first");
    EXPECT_EQ(layer[0].glyph, "circle-x");
    EXPECT_EQ(layer[1].glyph, "circle-check");
}

TEST_F(RootView, EnvironmentManagerForm) {
    // The manager reads the editor's own list of environments, not the one behind the header's
    // pick list.
    app.state.environment_editor.environments = {test::environment(1, "dev", {}, "https://dev"),
                                                 test::environment(2, "qa")};
    auto model = environment_manager_model(app.state);
    // Until an environment is chosen for editing there is a list but neither a selection nor a
    // form.
    EXPECT_FALSE(model.selected || model.form);
    EXPECT_EQ(model.environments.size(), 2u);

    app_update(app.state, app.services, message::Environment{env_msg::SelectEditedEnvironment{1}});
    app_update(app.state, app.services, message::Environment{env_msg::AskDeleteEnvironment{2}});
    model = environment_manager_model(app.state);
    ASSERT_TRUE(model.form);
    EXPECT_EQ(model.selected, std::optional<std::int32_t>(1));
    EXPECT_EQ(model.form->default_endpoint, "https://dev");
    EXPECT_FALSE(model.form->confirming_delete);  // the confirmation is for another environment

    app_update(app.state, app.services, message::Environment{env_msg::AskDeleteEnvironment{1}});
    EXPECT_TRUE(environment_manager_model(app.state).form->confirming_delete);
    app_update(app.state, app.services, message::Environment{env_msg::CancelDeleteEnvironment{}});
    EXPECT_FALSE(environment_manager_model(app.state).form->confirming_delete);
}

}  // namespace
}  // namespace brimlet
