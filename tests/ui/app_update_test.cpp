/*
 * Feeds messages to the application's update function and checks the state, toasts, log lines and
 * tasks that come of them. Each test boots its own application on an in-memory database and a fake
 * secret store, so rows, ids and stored secrets start afresh. Keyring work comes back from the
 * update as a task: a test runs it with run_task, then passes the delivered message to a second
 * update to see the toast. Some tests set the state directly to reach cases that messages alone
 * would not produce.
 */
#include <stdexcept>

#include <gtest/gtest.h>

#include "app_fixture.hpp"
#include "ui/message.hpp"
#include "storage/collections.hpp"
#include "storage/history.hpp"
#include "support/captured_log.hpp"

namespace brimlet {
namespace {

using namespace std::chrono_literals;

struct AppUpdate : testing::Test {
    test::FakeSecretStore secrets = test::make_fake_secret_store();
    // Has to stay below secrets: members are built in the order of declaration, and the boot takes
    // the fake's store.
    BootedApp app = test::boot_in_memory(secrets.store);

    // The returned task tests false when the message leaves nothing to run. One that tests true
    // has only been handed back; its work happens when a test gives it to run_task.
    AppTask update(Message message) { return app_update(app.state, app.services, std::move(message)); }
    // The count is the total wanted, including tabs already open: open_tabs(3) on a fresh
    // application sends two NewTab messages and leaves the third tab, index 2, active.
    void open_tabs(std::size_t count) {
        // New tabs open only while the HTTP tabs show; bounded either way.
        for (std::size_t i = 0; i < count && app.state.tabs.size() < count; ++i) update(shell_msg::NewTab{});
    }
    std::vector<std::string> toast_texts() const {
        std::vector<std::string> texts;
        for (const auto& toast : app.state.toasts.items) texts.push_back(toast.text);
        return texts;
    }
};

// The lifetime depends on the kind: a success toast aged three seconds is gone while an error
// toast aged four is still there.
TEST_F(AppUpdate, EveryMessagePrunesExpiredToastsFirst) {
    push_toast(app.state.toasts, ToastKind::Success, "old", ToastClock::now() - 3s);
    push_toast(app.state.toasts, ToastKind::Error, "young", ToastClock::now() - 4s);
    EXPECT_FALSE(update(shell_msg::SelectTab{9}));
    ASSERT_EQ(toast_texts(), std::vector<std::string>{"young"});

    // This one lies behind a toast that is still alive, so pruning has to look at each toast's own
    // age and cannot stop at the first survivor.
    push_toast(app.state.toasts, ToastKind::Info, "expired", ToastClock::now() - 10s);
    update(shell_msg::SelectTab{9});  // changes nothing else
    EXPECT_EQ(toast_texts(), std::vector<std::string>{"young"});
}

// Whatever a handler throws (here the platform's clipboard) is told as an error toast and in the log; the update
// returns and the next message is handled.
TEST_F(AppUpdate, AThrowInsideAHandlerIsReportedAndTheProgramGoesOn) {
    // Set up before the failing update, so that the error line it writes is caught.
    test::CapturedLog log{"brimlet_client::ui::app"};
    app.services.platform.clipboard.write_text = [](std::string) { throw std::runtime_error("the clipboard broke"); };
    const std::uint64_t tab = app.state.tabs[0].id;
    // The exception leaves no task behind. Toast and log carry the same what() text, each with its
    // own prefix.
    EXPECT_FALSE(update(message::HttpTab{tab, auth_action::CopyAccessToken{"token"}}));
    EXPECT_EQ(toast_texts(), std::vector<std::string>{"Something went wrong: the clipboard broke"});
    EXPECT_EQ(log.texts(spdlog::level::err), std::vector<std::string>{"Update failed: the clipboard broke"});
    update(shell_msg::NewTab{});
    EXPECT_EQ(app.state.tabs.size(), 2u);
}

// Tab commands (the header's buttons and the shortcuts) act only on tabs the user can see.
TEST_F(AppUpdate, TabCommandsLeaveHiddenTabsAlone) {
    open_tabs(3);
    // The middle tab of three makes a command that slips through visible: previous, next and
    // select 0 would move the index, and opening or closing would change the count.
    update(shell_msg::SelectTab{1});
    for (RequestKind kind : {RequestKind::GraphQL, RequestKind::WebSocket}) {
        update(shell_msg::SetMode{kind});
        for (Message message : {Message(shell_msg::NewTab{}), Message(shell_msg::CloseActiveTab{}),
                                Message(shell_msg::CloseTab{1}), Message(shell_msg::SelectTab{0}),
                                Message(shell_msg::PreviousTab{}), Message(shell_msg::NextTab{})}) {
            update(message);
            EXPECT_EQ(app.state.tabs.size(), 3u);
            EXPECT_EQ(app.state.active_tab, 1u);
        }
    }
    // The same commands work again once the HTTP tabs show, so it was the mode that held them back
    // and not the state of the tabs.
    update(shell_msg::SetMode{RequestKind::Http});
    update(shell_msg::CloseActiveTab{});
    EXPECT_EQ(app.state.tabs.size(), 2u);
    update(shell_msg::NewTab{});
    EXPECT_EQ(app.state.tabs.size(), 3u);
}

// The list holds five toasts. The sixth pushes out the oldest, which leaves numbers 2 to 6 in the
// order they came.
TEST_F(AppUpdate, TheSixthToastDropsTheFirst) {
    for (int i = 1; i <= 6; ++i) update(shell_msg::ShowStatus{"Exported " + std::to_string(i) + " entries to x"});
    ASSERT_EQ(app.state.toasts.items.size(), 5u);
    EXPECT_EQ(app.state.toasts.items.front().text, "Exported 2 entries to x");
    EXPECT_EQ(app.state.toasts.items.back().text, "Exported 6 entries to x");
}

// A new tab copies the global request settings when it is opened and becomes the active one.
// Without an active environment its URL is the one new_http_tab gives.
TEST_F(AppUpdate, NewTabTakesTheGlobalSettingsAndTheEndpoint) {
    app.state.global_config.request_config.timeout = Duration{60, 0};
    update(shell_msg::NewTab{});
    ASSERT_EQ(app.state.tabs.size(), 2u);
    EXPECT_EQ(app.state.active_tab, 1u);
    EXPECT_EQ(app.state.tabs[1].document.request_config.timeout, (Duration{60, 0}));
    EXPECT_EQ(app.state.tabs[1].document.url, new_http_tab(1).document.url);

    // The default endpoint goes into the URL as written, with {{base}} not yet replaced. An empty
    // endpoint counts as none, so the second environment leads back to the standard URL.
    app.state.environments = {test::environment(4, "dev", {}, "{{base}}/api"), test::environment(5, "empty", {}, "")};
    update(env_msg::SelectEnvironment{4});
    update(shell_msg::NewTab{});
    EXPECT_EQ(app.state.tabs.back().document.url, "{{base}}/api");
    update(env_msg::SelectEnvironment{5});
    update(shell_msg::NewTab{});
    EXPECT_EQ(app.state.tabs.back().document.url, new_http_tab(1).document.url);
    // The first tab and the three opened here make four, so the newest has index 3.
    EXPECT_EQ(app.state.active_tab, 3u);
}

TEST_F(AppUpdate, CloseTabClampsTheActiveTab) {
    update(shell_msg::CloseTab{0});
    update(shell_msg::CloseActiveTab{});
    EXPECT_EQ(app.state.tabs.size(), 1u);  // the last tab stays

    open_tabs(3);  // the last one is shown
    // The URLs mark the tabs, so the checks below can tell which one is left and not only how
    // many.
    app.state.tabs[0].document.url = "a";
    app.state.tabs[1].document.url = "b";
    app.state.tabs[2].document.url = "c";
    // An index past the end closes nothing; it is not clamped to the last tab.
    update(shell_msg::CloseTab{7});
    EXPECT_EQ(app.state.tabs.size(), 3u);
    // Closing "c" at index 2 leaves two tabs, so the active index is clamped to 1 and "b" shows.
    update(shell_msg::CloseActiveTab{});
    ASSERT_EQ(app.state.tabs.size(), 2u);
    EXPECT_EQ(app.state.active_tab, 1u);
    EXPECT_EQ(app.state.tabs[1].document.url, "b");

    // The list is now a, b, d. Closing "a" while it is shown keeps index 0, where "b" has moved
    // up.
    update(shell_msg::NewTab{});
    app.state.tabs[2].document.url = "d";
    update(shell_msg::SelectTab{0});
    update(shell_msg::CloseTab{0});  // the shown first tab: the former second one shows
    EXPECT_EQ(app.state.active_tab, 0u);
    EXPECT_EQ(app.state.tabs[0].document.url, "b");

    // With "d" shown at index 1, closing "b" leaves a single tab. The index is clamped to 0, and
    // "d" is still the tab shown.
    update(shell_msg::SelectTab{1});
    update(shell_msg::CloseTab{0});  // a tab before the shown one: the index stays
    EXPECT_EQ(app.state.active_tab, 0u);
    EXPECT_EQ(app.state.tabs[0].document.url, "d");
}

TEST_F(AppUpdate, SelectAndStepTabs) {
    // With a single tab, stepping either way wraps round to the same tab.
    update(shell_msg::NextTab{});
    update(shell_msg::PreviousTab{});
    EXPECT_EQ(app.state.active_tab, 0u);

    open_tabs(3);
    // Selecting past the end is ignored, so the last opened tab stays active. From there next
    // wraps from 2 to 0, and previous wraps from 0 back to 2.
    update(shell_msg::SelectTab{4});
    EXPECT_EQ(app.state.active_tab, 2u);
    update(shell_msg::NextTab{});
    EXPECT_EQ(app.state.active_tab, 0u);
    update(shell_msg::PreviousTab{});
    EXPECT_EQ(app.state.active_tab, 2u);
    update(shell_msg::SelectTab{1});
    EXPECT_EQ(app.state.active_tab, 1u);
    // The step is taken before the modulo: 7 + 1 = 8, and 8 modulo 3 tabs is 2.
    app.state.active_tab = 7;  // beyond the list: stepping stays modulo the count
    update(shell_msg::NextTab{});
    EXPECT_EQ(app.state.active_tab, 2u);
}

TEST_F(AppUpdate, EnvironmentSelectionAndManager) {
    // Two environments share id 2 on purpose: the lookup takes the first match, "b".
    app.state.environments = {test::environment(1, "a"), test::environment(2, "b"), test::environment(2, "b-dup")};
    update(env_msg::SelectEnvironment{2});
    ASSERT_TRUE(app.state.active_environment);
    EXPECT_EQ(app.state.active_environment->name, "b");
    // An id that matches no environment clears the selection instead of keeping the old one, and
    // does so without a toast.
    update(env_msg::SelectEnvironment{99});
    EXPECT_FALSE(app.state.active_environment);
    EXPECT_TRUE(app.state.toasts.items.empty());

    update(env_msg::SetEnvironmentManagerOpen{true});
    EXPECT_TRUE(app.state.show_environment_manager);
    update(env_msg::ToggleEnvironmentManager{});
    EXPECT_FALSE(app.state.show_environment_manager);
    update(env_msg::ToggleEnvironmentManager{});
    update(env_msg::CloseEnvironmentManager{});
    EXPECT_FALSE(app.state.show_environment_manager);
}

TEST_F(AppUpdate, EnvFileResultsMergeAndReport) {
    // Selecting the edited environment fills the variable table from its pairs, so host is row 0
    // and port is row 1 before the file results arrive.
    app.state.environment_editor.environments = {test::environment(3, "dev", {{"host", "a"}, {"port", "1"}})};
    update(env_msg::SelectEditedEnvironment{3});
    // A result with both parts empty changes no row and raises no toast.
    update(env_msg::EnvFileLoaded{std::nullopt, std::nullopt});
    // The pairs are merged by key: port is known, so its row keeps its place and number 1 and
    // takes the value "2"; user is new and is added at the end as number 2. The row for host,
    // which the file lacks, stays, which makes three.
    update(env_msg::EnvFileLoaded{std::vector<std::pair<std::string, std::string>>{{"port", "2"}, {"user", "u"}}, std::nullopt});
    const auto& rows = app.state.environment_editor.variable_table.rows;
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[1], (KeyValueRow{"port", "2", 1, false}));
    EXPECT_EQ(rows[2], (KeyValueRow{"user", "u", 2, false}));

    update(env_msg::EnvFileExported{std::nullopt, std::nullopt});
    EXPECT_TRUE(app.state.toasts.items.empty());
    // The toast gives the UTF-8 size: 4 bytes for "ABC=", 2 for the accented letter and 5 for
    // "xyz12". The escape \xa9 ends at the x because x is no hex digit; a digit or a letter from a
    // to f there would be read as part of it.
    update(env_msg::EnvFileExported{std::string("ABC=\xc3\xa9xyz12"), std::nullopt});  // ten characters, eleven bytes
    ASSERT_EQ(app.state.toasts.items.size(), 1u);
    EXPECT_EQ(app.state.toasts.items[0].text, "Exported .env file (11 bytes)");
    EXPECT_EQ(app.state.toasts.items[0].kind, ToastKind::Success);
}

TEST_F(AppUpdate, ShowStatusPicksTheKindCaseSensitively) {
    struct Case {
        std::string text;
        ToastKind kind;
    };
    // The kind is worked out from the text alone: "cancelled" and "failed" in lower case give a
    // warning. "Export FAILED" holds neither spelling and so counts as a success.
    for (const Case& c : {Case{"Exported 3 entries to /tmp/h.json", ToastKind::Success},
                          Case{"Export cancelled", ToastKind::Warning},
                          Case{"Export failed: IO error: denied", ToastKind::Warning},
                          Case{"Export FAILED", ToastKind::Success}}) {
        // Emptied for each case, so that the single toast found below belongs to this text.
        app.state.toasts.items.clear();
        update(shell_msg::ShowStatus{c.text});
        ASSERT_EQ(app.state.toasts.items.size(), 1u) << c.text;
        EXPECT_EQ(app.state.toasts.items[0].kind, c.kind) << c.text;
        EXPECT_EQ(app.state.toasts.items[0].text, c.text);
    }
    app.state.toasts.items.clear();
    // A status without text shows no toast at all, not an empty one.
    update(shell_msg::ShowStatus{std::nullopt});
    EXPECT_TRUE(app.state.toasts.items.empty());
}

TEST_F(AppUpdate, PanelsHelpAndMode) {
    // Both panels are toggled before the mode changes: switching to GraphQL must leave them open.
    update(shell_msg::ToggleHistoryPanel{});
    update(shell_msg::ToggleHelp{});
    update(shell_msg::SetMode{RequestKind::GraphQL});
    EXPECT_TRUE(app.state.show_history);
    EXPECT_TRUE(app.state.show_help);
    EXPECT_EQ(app.state.mode, RequestKind::GraphQL);
    update(shell_msg::ToggleHistoryPanel{});
    update(shell_msg::ToggleHelp{});
    EXPECT_FALSE(app.state.show_history || app.state.show_help);
}

// The sidebar keeps its own copy of the collections, which is read from the database each time the
// panel opens here.
TEST_F(AppUpdate, OpeningTheCollectionsPanelReloadsTheCollections) {
    ASSERT_TRUE(create_collection(app.services.db, "First"));
    ASSERT_TRUE(create_collection(app.services.db, "Second"));
    update(shell_msg::ToggleCollectionsPanel{});
    EXPECT_TRUE(app.state.show_collections);
    ASSERT_EQ(app.state.collections_sidebar.collections.size(), 2u);
    EXPECT_TRUE(app.state.collections_sidebar.expanded_collections.empty());

    // Added while the panel is open, so a reload on closing would show three collections instead
    // of two.
    ASSERT_TRUE(create_collection(app.services.db, "Third"));
    update(shell_msg::ToggleCollectionsPanel{});  // closing reads nothing
    EXPECT_EQ(app.state.collections_sidebar.collections.size(), 2u);

    // With the tables gone the next reload fails. The list is then emptied, so no outdated
    // collections remain on show, and the failure goes to the log without a toast.
    app.services.db.connection.exec("DROP TABLE collection_requests; DROP TABLE collection_folders; DROP TABLE collections");
    test::CapturedLog log("brimlet_client::ui::app");
    update(shell_msg::ToggleCollectionsPanel{});
    EXPECT_TRUE(app.state.collections_sidebar.collections.empty());
    auto errors = log.texts(spdlog::level::err);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_TRUE(errors[0].starts_with("Failed to refresh collections: Database error: ")) << errors[0];
    EXPECT_TRUE(app.state.toasts.items.empty());
}

// Each toggle writes the new choice to the "theme" setting at once, as "light" or "dark", so the
// stored word and dark_mode have to agree after every step.
TEST_F(AppUpdate, ThemeIsStoredInTheSettings) {
    ASSERT_TRUE(app.state.dark_mode);
    update(shell_msg::ToggleTheme{});
    EXPECT_FALSE(app.state.dark_mode);
    EXPECT_EQ(get_setting(app.services.db, "theme"), std::optional<std::string>("light"));
    update(shell_msg::ToggleTheme{});
    EXPECT_TRUE(app.state.dark_mode);
    EXPECT_EQ(get_setting(app.services.db, "theme"), std::optional<std::string>("dark"));

    app.services.db.connection.exec("DROP TABLE app_settings");
    update(shell_msg::ToggleTheme{});  // the store fails; the theme still switches
    EXPECT_FALSE(app.state.dark_mode);
    EXPECT_TRUE(app.state.toasts.items.empty());
}

TEST_F(AppUpdate, ResponseSearchShortcutActsOnTheResponseShown) {
    open_tabs(2);
    // The mode is set directly and leaves tab 1 active. In WebSocket mode the shortcut still goes
    // to the active HTTP tab's response; in GraphQL mode it goes to that mode's own.
    app.state.mode = RequestKind::WebSocket;
    update(shell_msg::ToggleResponseSearch{});
    EXPECT_FALSE(app.state.tabs[0].response_pane.search.search_open);
    EXPECT_TRUE(app.state.tabs[1].response_pane.search.search_open);
    // The search of tab 1 staying open shows that the index is not clamped to the last tab, which
    // would have closed it.
    app.state.active_tab = 5;
    update(shell_msg::ToggleResponseSearch{});  // beyond the list: nothing
    EXPECT_TRUE(app.state.tabs[1].response_pane.search.search_open);

    // The GraphQL mode searches its own response and leaves the HTTP tabs alone.
    app.state.active_tab = 1;
    app.state.mode = RequestKind::GraphQL;
    update(shell_msg::ToggleResponseSearch{});
    EXPECT_TRUE(app.state.graphql_view.response_pane.search.search_open);
    EXPECT_TRUE(app.state.tabs[1].response_pane.search.search_open);
    update(shell_msg::ToggleResponseSearch{});
    EXPECT_FALSE(app.state.graphql_view.response_pane.search.search_open);
}

TEST_F(AppUpdate, HttpTabMessagesForMissingTabsAreDropped) {
    // Only one tab is open, so the next id belongs to none.
    const std::uint64_t missing = app.state.tabs[0].id + 1;
    EXPECT_FALSE(update(message::HttpTab{missing, search_msg::ToggleSearch{}}));
    EXPECT_FALSE(update(message::HttpTab{missing, auth_action::GetToken{}}));
    EXPECT_FALSE(app.state.tabs[0].response_pane.search.search_open);
    // The same message with an id that exists takes effect, so the id alone decided that the first
    // one was dropped.
    update(message::HttpTab{app.state.tabs[0].id, search_msg::ToggleSearch{}});
    EXPECT_TRUE(app.state.tabs[0].response_pane.search.search_open);
}

TEST_F(AppUpdate, TabIdsComeFromTheApplicationAndAreNeverReused) {
    open_tabs(3);
    std::vector<std::uint64_t> ids;
    for (const auto& tab : app.state.tabs) ids.push_back(tab.id);
    EXPECT_EQ(ids, (std::vector<std::uint64_t>{1, 2, 3}));
    // CloseTab takes an index, not an id: index 2 is the tab with id 3. The tab opened next gets
    // 4, so a late message addressed to the closed tab cannot reach the new one.
    update(shell_msg::CloseTab{2});
    update(shell_msg::NewTab{});
    EXPECT_EQ(app.state.tabs.back().id, 4u);

    // A second application counts from the start again: the ids belong to the application, not the process.
    test::FakeSecretStore other_secrets = test::make_fake_secret_store();
    BootedApp other = test::boot_in_memory(other_secrets.store);
    EXPECT_EQ(other.state.tabs[0].id, 1u);
}

TEST_F(AppUpdate, TheKeychainButtonClearsAtOnce) {
    open_tabs(2);
    // The button's message returns the clearing task straight away, with no question in between.
    // Nothing is saved in this database, so the count is zero.
    auto delivered =
        test::run_task(update(message::HttpTab{app.state.tabs[1].id, http_msg::ClearKeychainRequested{}}));
    ASSERT_EQ(delivered.size(), 1u);
    EXPECT_EQ(delivered[0], Message(shell_msg::KeychainCleared{0u}));
}

TEST_F(AppUpdate, OAuthButtonsOfATabWithoutOAuthDoNothing) {
    for (HttpRequestMessage button : {HttpRequestMessage(auth_action::GetAuthorization{}),
                                      HttpRequestMessage(auth_action::GetToken{}),
                                      HttpRequestMessage(auth_action::StartDeviceAuthorization{}),
                                      HttpRequestMessage(auth_action::SetAutoPolling{true})}) {
        EXPECT_FALSE(update(message::HttpTab{app.state.tabs[0].id, button}));
    }
    // Auto-polling is an OAuth 2.0 setting; switching it on must not turn the tab's auth into
    // OAuth 2.0.
    EXPECT_EQ(app.state.tabs[0].document.auth, Auth(auth::None{}));
}

TEST_F(AppUpdate, OAuthMessagesForMissingOrNonOAuthTabsAreDropped) {
    // Two ways to miss: first an id no tab has, then a tab that exists but whose auth is None.
    // Neither gives a task.
    EXPECT_FALSE(update(message::OAuth2{app.state.tabs[0].id + 3, oauth2_msg::OAuth2GetToken{}}));
    EXPECT_FALSE(update(message::OAuth2{app.state.tabs[0].id, oauth2_msg::OAuth2SetAutoPolling{true}}));
    EXPECT_EQ(app.state.tabs[0].document.auth, Auth(auth::None{}));
}

TEST_F(AppUpdate, WebSocketComposerActsOnlyInWebSocketMode) {
    // Nothing is connected, so sending does nothing even in WebSocket mode: no task, no change of
    // mode and no toast in any of the three.
    for (RequestKind mode : {RequestKind::Http, RequestKind::GraphQL, RequestKind::WebSocket}) {
        app.state.mode = mode;
        EXPECT_FALSE(update(ws_msg::WebSocketSendComposer{}));
        EXPECT_EQ(app.state.mode, mode);
        EXPECT_TRUE(app.state.toasts.items.empty());
    }
}

// Only the collection and the auth kind vary between tests. The auth data is an empty JSON object,
// so the row holds no secret and the tests put secrets into the fake store themselves.
NewSavedRequest saved_request(std::int32_t collection, AuthKind auth) {
    NewSavedRequest request;
    request.collection_id = collection;
    request.name = "r";
    request.method = "GET";
    request.url = "https://api.test/";
    request.auth_type = auth;
    request.auth_data = "{}";
    return request;
}

// Saved OAuth 2.0 requests, saved requests whose Bearer token, password or API key the keyring keeps, and history
// rows that mention OAuth2 (in any case) are cleared and counted, stored entries or not; other rows, entries of open
// tabs and PKCE verifiers stay, and so do the rows themselves.
TEST_F(AppUpdate, ClearKeychainDeletesTheSecretsOfSavedRequestsAndHistoryRows) {
    const std::int32_t collection = create_collection(app.services.db, "C")->front().id;
    const std::int32_t first = insert_request(app.services.db, saved_request(collection, AuthKind::OAuth2))->id;
    ASSERT_TRUE(insert_request(app.services.db, saved_request(collection, AuthKind::OAuth2)));
    const std::int32_t bearer = insert_request(app.services.db, saved_request(collection, AuthKind::Bearer))->id;
    // In a fresh database this is history row 1, which counts because its text holds "oauth2". The
    // plain row after it is number 2 and has to be passed over, although an access token is stored
    // for it below.
    ASSERT_TRUE(insert_history(app.services.db, "GET", "https://h/oauth2/cb", 200, 1, std::string("{\"url\":\"https://h/oauth2/cb\"}"),
                               std::nullopt));
    ASSERT_TRUE(insert_history(app.services.db, "GET", "https://h/plain", 200, 1, std::string("{}"), std::nullopt));
    // Entries are grouped by an id built from the row: collection 1 and request 1 give col_1_1,
    // and history row 1 gives hist_1.
    const std::string col_first = fmt::format("col_{}_{}", collection, first);
    for (const char* field : {"access_token", "refresh_token", "client_secret", "pkce_verifier"}) {
        ASSERT_TRUE(store_secret(secrets.store, col_first, field, "s"));
        ASSERT_TRUE(store_secret(secrets.store, "hist_1", field, "s"));
        ASSERT_TRUE(store_secret(secrets.store, "0_client", field, "s"));
    }
    ASSERT_TRUE(store_secret(secrets.store, "hist_2", "access_token", "s"));
    ASSERT_TRUE(store_secret(secrets.store, fmt::format("col_{}_{}", collection, bearer), "token", "s"));

    auto delivered = test::run_task(update(shell_msg::ClearKeychain{}));
    ASSERT_EQ(delivered.size(), 1u);
    // Ids are counted, not entries: two OAuth 2.0 requests, the bearer request and history row 1.
    // Seven entries are deleted, three each for the first request and the history row and one for
    // the bearer token; the second OAuth 2.0 request had none and still counts.
    EXPECT_EQ(delivered[0], Message(shell_msg::KeychainCleared{4u}));
    std::vector<std::string> left;
    for (const auto& [account, secret] : secrets.entries()) left.push_back(account);
    // Listed by account name, the order in which entries() returns them.
    EXPECT_EQ(left, (std::vector<std::string>{
                        "oauth2:0_client:access_token", "oauth2:0_client:client_secret", "oauth2:0_client:pkce_verifier",
                        "oauth2:0_client:refresh_token", "oauth2:" + col_first + ":pkce_verifier",
                        "oauth2:hist_1:pkce_verifier", "oauth2:hist_2:access_token"}));
    // Both OAuth 2.0 requests are still saved; only their secrets went.
    EXPECT_EQ(list_oauth2_request_keys(app.services.db).size(), 2u);

    // The task only reports the count. The toast appears when its message goes through a second
    // update.
    update(std::move(delivered[0]));
    ASSERT_EQ(app.state.toasts.items.size(), 1u);
    EXPECT_EQ(app.state.toasts.items[0].text, "Cleared 4 keychain entries");
    EXPECT_EQ(app.state.toasts.items[0].kind, ToastKind::Success);
}

// A count of zero is still a count: the toast gives the number and not the warning that no keyring
// is available.
TEST_F(AppUpdate, ClearKeychainWithNothingStoredReportsZero) {
    auto delivered = test::run_task(update(shell_msg::ClearKeychain{}));
    ASSERT_EQ(delivered.size(), 1u);
    update(std::move(delivered[0]));
    ASSERT_EQ(app.state.toasts.items.size(), 1u);
    EXPECT_EQ(app.state.toasts.items[0].text, "Cleared 0 keychain entries");
}

// Without a usable keyring the toast says that there is none instead of a count.
TEST_F(AppUpdate, ClearKeychainWithoutAKeyringSaysSo) {
    const std::int32_t collection = create_collection(app.services.db, "C")->front().id;
    // Saved so that the task has an id to try against the store; with nothing to clear, an
    // unreachable store might go unnoticed.
    ASSERT_TRUE(insert_request(app.services.db, saved_request(collection, AuthKind::OAuth2)));
    secrets.set_unreachable(true);
    auto delivered = test::run_task(update(shell_msg::ClearKeychain{}));
    ASSERT_EQ(delivered.size(), 1u);
    update(std::move(delivered[0]));
    ASSERT_EQ(app.state.toasts.items.size(), 1u);
    EXPECT_EQ(app.state.toasts.items[0].kind, ToastKind::Warning);
    EXPECT_EQ(app.state.toasts.items[0].text, "No keyring is available on this system: no secrets were cleared");
}

// A store that refuses an id's access token leaves that id's other entries; the id still counts.
TEST_F(AppUpdate, AStoreThatRefusesSkipsTheRestOfThatIdOnly) {
    const std::int32_t collection = create_collection(app.services.db, "C")->front().id;
    const NewSavedRequest request = saved_request(collection, AuthKind::OAuth2);
    const std::string first = fmt::format("col_{}_{}", collection, insert_request(app.services.db, request)->id);
    const std::string second = fmt::format("col_{}_{}", collection, insert_request(app.services.db, request)->id);
    for (const std::string& id : {first, second}) {
        for (const char* field : {"access_token", "refresh_token"}) ASSERT_TRUE(store_secret(secrets.store, id, field, "s"));
    }
    // Switched on once the entries are in place. The access token is tried before the refresh
    // token, so refusing it leaves both entries of the first id, while both of the second are
    // deleted.
    secrets.fail_account("oauth2:" + first + ":access_token");
    auto delivered = test::run_task(update(shell_msg::ClearKeychain{}));
    ASSERT_EQ(delivered.size(), 1u);
    EXPECT_EQ(delivered[0], Message(shell_msg::KeychainCleared{2u}));
    std::vector<std::string> left;
    for (const auto& [account, secret] : secrets.entries()) left.push_back(account);
    EXPECT_EQ(left, (std::vector<std::string>{"oauth2:" + first + ":access_token", "oauth2:" + first + ":refresh_token"}));
}

TEST_F(AppUpdate, SendCurrentFollowsTheMode) {
    app.state.mode = RequestKind::WebSocket;
    EXPECT_FALSE(update(shell_msg::SendCurrent{}));  // not connected: nothing
    app.state.mode = RequestKind::GraphQL;
    // The pane is marked as sending by the update itself, before the task runs, and the HTTP tab
    // stays idle.
    EXPECT_TRUE(update(shell_msg::SendCurrent{}));  // the GraphQL tab's send (the task is not run here)
    EXPECT_EQ(app.state.graphql_view.response_pane.status, RequestStatus(request_status::Sending{}));
    EXPECT_EQ(app.state.tabs[0].response_pane.status, RequestStatus(request_status::Idle{}));

    // In HTTP mode it is the active tab's send button: the tab is sending and the send task comes back.
    app.state.mode = RequestKind::Http;
    // Needs the HTTP mode set just above, since new tabs are refused in the other modes. Tab 1
    // becomes the active one.
    open_tabs(2);
    EXPECT_TRUE(update(shell_msg::SendCurrent{}));
    EXPECT_EQ(app.state.tabs[1].response_pane.status, RequestStatus(request_status::Sending{}));
    EXPECT_EQ(app.state.tabs[0].response_pane.status, RequestStatus(request_status::Idle{}));
    // Tab 0 is idle, so it is the empty URL that stops the send: no task comes back and a toast
    // gives the reason.
    app.state.tabs[0].document.url.clear();
    update(shell_msg::SelectTab{0});
    EXPECT_FALSE(update(shell_msg::SendCurrent{}));  // the send button's own check
    ASSERT_EQ(toast_texts(), std::vector<std::string>{"URL is required"});
}

TEST_F(AppUpdate, SubViewMessagesReachTheirHandlersWithoutSideEffectsOnTheShell) {
    // These carry default or minimal contents, so a handler must cope with an empty history or
    // collection message and with socket events when no connection was opened.
    std::vector<Message> messages{message::History{}, message::Collection{},
                                  message::GraphQL{graphql_msg::ToggleWrap{}}, ws_msg::WebSocketEvent{},
                                  ws_msg::WebSocketConnected{}};
    for (auto& message : messages) {
        // Each message is moved out of the vector, which is why the loop takes a non-const
        // reference. State carries over between messages, so a change made by an earlier one would
        // show in the later checks too.
        EXPECT_FALSE(update(std::move(message)));
        EXPECT_EQ(app.state.tabs.size(), 1u);
        EXPECT_EQ(app.state.mode, RequestKind::Http);
    }
}

}  // namespace
}  // namespace brimlet
