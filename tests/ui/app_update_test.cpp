#include <gtest/gtest.h>

#include "app_fixture.hpp"
#include "storage/collections.hpp"
#include "support/captured_log.hpp"

namespace brimlet {
namespace {

using namespace std::chrono_literals;
namespace m = message;

struct AppUpdate : testing::Test {
    test::FakeSecretStore secrets = test::make_fake_secret_store();
    App app = test::boot_in_memory(secrets.store);

    AppTask update(Message message) { return app_update(app, std::move(message)); }
    void open_tabs(std::size_t count) {
        while (app.tabs.size() < count) update(m::NewTab{});
    }
    std::vector<std::string> toast_texts() const {
        std::vector<std::string> texts;
        for (const auto& toast : app.toasts.items) texts.push_back(toast.text);
        return texts;
    }
};

TEST_F(AppUpdate, EveryMessagePrunesExpiredToastsFirst) {
    push_toast(app.toasts, ToastKind::Success, "old", ToastClock::now() - 3s);
    push_toast(app.toasts, ToastKind::Error, "young", ToastClock::now() - 4s);
    EXPECT_FALSE(update(m::Noop{}));
    ASSERT_EQ(toast_texts(), std::vector<std::string>{"young"});

    push_toast(app.toasts, ToastKind::Info, "expired", ToastClock::now() - 10s);
    update(m::SelectTab{9});  // changes nothing else
    EXPECT_EQ(toast_texts(), std::vector<std::string>{"young"});
}

TEST_F(AppUpdate, TheSixthToastDropsTheFirst) {
    for (int i = 1; i <= 6; ++i) update(m::ShowStatus{"Exported " + std::to_string(i) + " entries to x"});
    ASSERT_EQ(app.toasts.items.size(), 5u);
    EXPECT_EQ(app.toasts.items.front().text, "Exported 2 entries to x");
    EXPECT_EQ(app.toasts.items.back().text, "Exported 6 entries to x");
}

TEST_F(AppUpdate, NewTabTakesTheGlobalSettingsAndTheEndpoint) {
    app.global_config.request_config.timeout = Duration{60, 0};
    update(m::NewTab{});
    ASSERT_EQ(app.tabs.size(), 2u);
    EXPECT_EQ(app.active_tab, 1u);
    EXPECT_EQ(app.tabs[1].request_config.timeout, (Duration{60, 0}));
    EXPECT_EQ(app.tabs[1].url, new_http_tab().url);

    app.environments = {test::environment(4, "dev", {}, "{{base}}/api"), test::environment(5, "empty", {}, "")};
    update(m::SelectEnvironment{4});
    update(m::NewTab{});
    EXPECT_EQ(app.tabs.back().url, "{{base}}/api");
    update(m::SelectEnvironment{5});
    update(m::NewTab{});
    EXPECT_EQ(app.tabs.back().url, new_http_tab().url);
    EXPECT_EQ(app.active_tab, 3u);
}

TEST_F(AppUpdate, CloseTabClampsTheActiveTab) {
    update(m::CloseTab{0});
    update(m::CloseActiveTab{});
    EXPECT_EQ(app.tabs.size(), 1u);  // the last tab stays

    open_tabs(3);  // the last one is shown
    app.tabs[0].url = "a";
    app.tabs[1].url = "b";
    app.tabs[2].url = "c";
    update(m::CloseTab{7});
    EXPECT_EQ(app.tabs.size(), 3u);
    update(m::CloseActiveTab{});
    ASSERT_EQ(app.tabs.size(), 2u);
    EXPECT_EQ(app.active_tab, 1u);
    EXPECT_EQ(app.tabs[1].url, "b");

    update(m::NewTab{});
    app.tabs[2].url = "d";
    update(m::SelectTab{0});
    update(m::CloseTab{0});  // the shown first tab: the former second one shows
    EXPECT_EQ(app.active_tab, 0u);
    EXPECT_EQ(app.tabs[0].url, "b");

    update(m::SelectTab{1});
    update(m::CloseTab{0});  // a tab before the shown one: the index stays
    EXPECT_EQ(app.active_tab, 0u);
    EXPECT_EQ(app.tabs[0].url, "d");
}

TEST_F(AppUpdate, SelectAndStepTabs) {
    update(m::NextTab{});
    update(m::PreviousTab{});
    EXPECT_EQ(app.active_tab, 0u);

    open_tabs(3);
    update(m::SelectTab{4});
    EXPECT_EQ(app.active_tab, 2u);
    update(m::NextTab{});
    EXPECT_EQ(app.active_tab, 0u);
    update(m::PreviousTab{});
    EXPECT_EQ(app.active_tab, 2u);
    update(m::SelectTab{1});
    EXPECT_EQ(app.active_tab, 1u);
    app.active_tab = 7;  // beyond the list: stepping stays modulo the count
    update(m::NextTab{});
    EXPECT_EQ(app.active_tab, 2u);
}

TEST_F(AppUpdate, EnvironmentSelectionAndManager) {
    app.environments = {test::environment(1, "a"), test::environment(2, "b"), test::environment(2, "b-dup")};
    update(m::SelectEnvironment{2});
    ASSERT_TRUE(app.active_environment);
    EXPECT_EQ(app.active_environment->name, "b");
    update(m::SelectEnvironment{99});
    EXPECT_FALSE(app.active_environment);
    EXPECT_TRUE(app.toasts.items.empty());

    update(m::SetEnvironmentManagerOpen{true});
    EXPECT_TRUE(app.show_environment_manager);
    update(m::ToggleEnvironmentManager{});
    EXPECT_FALSE(app.show_environment_manager);
    update(m::ToggleEnvironmentManager{});
    update(m::Environment{environment_message::CloseEnvironmentManager{}});
    EXPECT_FALSE(app.show_environment_manager);
}

TEST_F(AppUpdate, EnvFileResultsMergeAndReport) {
    app.environment_editor.environments = {test::environment(3, "dev", {{"host", "a"}, {"port", "1"}})};
    update(m::Environment{environment_message::SelectEditedEnvironment{3}});
    update(m::EnvFileLoaded{std::nullopt});
    update(m::EnvFileLoaded{std::vector<std::pair<std::string, std::string>>{{"port", "2"}, {"user", "u"}}});
    const auto& rows = app.environment_editor.variable_table.rows;
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[1], (KeyValueRow{"port", "2", 1, false}));
    EXPECT_EQ(rows[2], (KeyValueRow{"user", "u", 2, false}));

    update(m::EnvFileExported{std::nullopt});
    EXPECT_TRUE(app.toasts.items.empty());
    update(m::EnvFileExported{std::string("ABC=\xc3\xa9xyz12")});  // ten characters, eleven bytes
    ASSERT_EQ(app.toasts.items.size(), 1u);
    EXPECT_EQ(app.toasts.items[0].text, "Exported .env file (11 bytes)");
    EXPECT_EQ(app.toasts.items[0].kind, ToastKind::Success);
}

TEST_F(AppUpdate, ShowStatusPicksTheKindCaseSensitively) {
    struct Case {
        std::string text;
        ToastKind kind;
    };
    for (const Case& c : {Case{"Exported 3 entries to /tmp/h.json", ToastKind::Success},
                          Case{"Export cancelled", ToastKind::Warning},
                          Case{"Export failed: IO error: denied", ToastKind::Warning},
                          Case{"Export FAILED", ToastKind::Success}}) {
        app.toasts.items.clear();
        update(m::ShowStatus{c.text});
        ASSERT_EQ(app.toasts.items.size(), 1u) << c.text;
        EXPECT_EQ(app.toasts.items[0].kind, c.kind) << c.text;
        EXPECT_EQ(app.toasts.items[0].text, c.text);
    }
    app.toasts.items.clear();
    update(m::ShowStatus{std::nullopt});
    EXPECT_TRUE(app.toasts.items.empty());
}

TEST_F(AppUpdate, PanelsHelpAndMode) {
    update(m::ToggleHistoryPanel{});
    update(m::ToggleHelp{});
    update(m::SetMode{RequestKind::GraphQL});
    EXPECT_TRUE(app.show_history);
    EXPECT_TRUE(app.show_help);
    EXPECT_EQ(app.mode, RequestKind::GraphQL);
    update(m::ToggleHistoryPanel{});
    update(m::ToggleHelp{});
    EXPECT_FALSE(app.show_history || app.show_help);
}

TEST_F(AppUpdate, OpeningTheCollectionsPanelReloadsTheCollections) {
    ASSERT_TRUE(create_collection(app.db, "First"));
    ASSERT_TRUE(create_collection(app.db, "Second"));
    update(m::ToggleCollectionsPanel{});
    EXPECT_TRUE(app.show_collections);
    ASSERT_EQ(app.collections_sidebar.collections.size(), 2u);
    EXPECT_EQ(app.collections_sidebar.expanded, (std::vector<bool>{false, false}));

    ASSERT_TRUE(create_collection(app.db, "Third"));
    update(m::ToggleCollectionsPanel{});  // closing reads nothing
    EXPECT_EQ(app.collections_sidebar.collections.size(), 2u);

    app.db.connection.exec("DROP TABLE collection_requests; DROP TABLE collection_folders; DROP TABLE collections");
    test::CapturedLog log("brimlet_client::ui::app");
    update(m::ToggleCollectionsPanel{});
    EXPECT_TRUE(app.collections_sidebar.collections.empty());
    auto errors = log.texts(spdlog::level::err);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_TRUE(errors[0].starts_with("Failed to refresh collections: Database error: ")) << errors[0];
    EXPECT_TRUE(app.toasts.items.empty());
}

TEST_F(AppUpdate, ThemeIsStoredInTheSettings) {
    ASSERT_TRUE(app.dark_mode);
    update(m::ToggleTheme{});
    EXPECT_FALSE(app.dark_mode);
    EXPECT_EQ(get_setting(app.db, "theme"), std::optional<std::string>("light"));
    update(m::ToggleTheme{});
    EXPECT_TRUE(app.dark_mode);
    EXPECT_EQ(get_setting(app.db, "theme"), std::optional<std::string>("dark"));

    app.db.connection.exec("DROP TABLE app_settings");
    update(m::ToggleTheme{});  // the store fails; the theme still switches
    EXPECT_FALSE(app.dark_mode);
    EXPECT_TRUE(app.toasts.items.empty());
}

TEST_F(AppUpdate, ResponseSearchShortcutActsOnTheActiveTabInAnyMode) {
    open_tabs(2);
    app.mode = RequestKind::WebSocket;
    update(m::ToggleResponseSearch{});
    EXPECT_FALSE(app.tabs[0].search_open);
    EXPECT_TRUE(app.tabs[1].search_open);
    app.active_tab = 5;
    update(m::ToggleResponseSearch{});  // beyond the list: nothing
    EXPECT_TRUE(app.tabs[1].search_open);
}

TEST_F(AppUpdate, HttpTabMessagesForMissingTabsAreDropped) {
    EXPECT_FALSE(update(m::HttpTab{1, http_request_message::ToggleSearch{}}));
    EXPECT_FALSE(update(m::HttpTab{1, http_request_message::GetToken{}}));
    EXPECT_FALSE(app.tabs[0].search_open);
    update(m::HttpTab{0, http_request_message::ToggleSearch{}});
    EXPECT_TRUE(app.tabs[0].search_open);
}

TEST_F(AppUpdate, TabButtonsBecomeApplicationMessages) {
    open_tabs(2);
    auto index_of = [](const Message& message) { return message.index(); };
    std::vector<std::pair<HttpRequestMessage, std::size_t>> cases{
        {http_request_message::GetAuthorization{}, Message(m::OAuth2StartAuthorization{}).index()},
        {http_request_message::GetToken{}, Message(m::OAuth2GetToken{}).index()},
        {http_request_message::StartDeviceAuthorization{}, Message(m::OAuth2StartDeviceAuthorization{}).index()},
        {http_request_message::SetAutoPolling{true}, Message(m::OAuth2SetAutoPolling{}).index()},
        {http_request_message::ClearKeychainRequested{}, Message(m::ClearKeychain{}).index()},
    };
    for (auto& [tab_message, expected] : cases) {
        auto task = update(m::HttpTab{1, tab_message});
        ASSERT_TRUE(task);
        auto delivered = test::run_task(std::move(task));
        ASSERT_EQ(delivered.size(), 1u);
        EXPECT_EQ(index_of(delivered[0]), expected);
        std::visit(
            [](const auto& msg) {
                if constexpr (requires { msg.index; }) {
                    EXPECT_EQ(msg.index, 1u);
                }
            },
            delivered[0]);
    }
    auto polling = test::run_task(update(m::HttpTab{0, http_request_message::SetAutoPolling{true}}));
    ASSERT_EQ(polling.size(), 1u);
    EXPECT_TRUE(std::get<m::OAuth2SetAutoPolling>(polling[0]).on);
}

TEST_F(AppUpdate, OAuthMessagesForMissingOrNonOAuthTabsAreDropped) {
    EXPECT_FALSE(update(m::OAuth2GetToken{3}));
    EXPECT_FALSE(update(m::OAuth2SetAutoPolling{0, true}));
    EXPECT_EQ(app.tabs[0].auth, Auth(auth::None{}));
}

TEST_F(AppUpdate, WebSocketComposerActsOnlyInWebSocketMode) {
    for (RequestKind mode : {RequestKind::Http, RequestKind::GraphQL, RequestKind::WebSocket}) {
        app.mode = mode;
        EXPECT_FALSE(update(m::WebSocketSendComposer{}));
        EXPECT_EQ(app.mode, mode);
        EXPECT_TRUE(app.toasts.items.empty());
    }
}

TEST_F(AppUpdate, ClearKeychainDeletesEveryEntryOfTheService) {
    ASSERT_TRUE(store_secret(secrets.store, "col_2_7", "access_token", "a"));
    ASSERT_TRUE(store_secret(secrets.store, "0_client", "pkce_verifier", "v"));
    ASSERT_TRUE(store_secret(secrets.store, "hist_4", "refresh_token", "r"));
    auto delivered = test::run_task(update(m::ClearKeychain{}));
    ASSERT_EQ(delivered.size(), 1u);
    EXPECT_TRUE(secrets.entries().empty());
    update(std::move(delivered[0]));
    ASSERT_EQ(app.toasts.items.size(), 1u);
    EXPECT_EQ(app.toasts.items[0].text, "Cleared 3 keychain entries");
    EXPECT_EQ(app.toasts.items[0].kind, ToastKind::Success);
}

TEST_F(AppUpdate, ClearKeychainWithNothingStoredReportsZero) {
    auto delivered = test::run_task(update(m::ClearKeychain{}));
    ASSERT_EQ(delivered.size(), 1u);
    update(std::move(delivered[0]));
    ASSERT_EQ(app.toasts.items.size(), 1u);
    EXPECT_EQ(app.toasts.items[0].text, "Cleared 0 keychain entries");
}

TEST_F(AppUpdate, AFailedClearIsAnErrorToast) {
    ASSERT_TRUE(store_secret(secrets.store, "col_1_1", "access_token", "a"));
    secrets.set_unreachable(true);
    auto delivered = test::run_task(update(m::ClearKeychain{}));
    ASSERT_EQ(delivered.size(), 1u);
    update(std::move(delivered[0]));
    ASSERT_EQ(app.toasts.items.size(), 1u);
    EXPECT_EQ(app.toasts.items[0].kind, ToastKind::Error);
    EXPECT_TRUE(app.toasts.items[0].text.starts_with("Failed to clear keychain: IO error: ")) << app.toasts.items[0].text;
}

TEST_F(AppUpdate, SendCurrentFollowsTheMode) {
    app.mode = RequestKind::WebSocket;
    EXPECT_FALSE(update(m::SendCurrent{}));  // not connected: nothing
    app.mode = RequestKind::GraphQL;
    update(m::SendCurrent{});
    EXPECT_EQ(app.tabs[0].status, RequestStatus(request_status::Idle{}));

    // In HTTP mode it is the active tab's send button: the tab is sending and the send task comes back.
    open_tabs(2);
    app.mode = RequestKind::Http;
    EXPECT_TRUE(update(m::SendCurrent{}));
    EXPECT_EQ(app.tabs[1].status, RequestStatus(request_status::Sending{}));
    EXPECT_EQ(app.tabs[0].status, RequestStatus(request_status::Idle{}));
    app.tabs[0].url.clear();
    update(m::SelectTab{0});
    EXPECT_FALSE(update(m::SendCurrent{}));  // the send button's own check
    ASSERT_EQ(toast_texts(), std::vector<std::string>{"URL is required"});
}

TEST_F(AppUpdate, SubViewMessagesReachTheirHandlersWithoutSideEffectsOnTheShell) {
    std::vector<Message> messages{m::History{}, m::Collection{}, m::WebSocket{}, m::GraphQL{graphql_message::Send{}},
                                  m::WebSocketEvent{}, m::WebSocketConnected{}};
    for (auto& message : messages) {
        EXPECT_FALSE(update(std::move(message)));
        EXPECT_EQ(app.tabs.size(), 1u);
        EXPECT_EQ(app.mode, RequestKind::Http);
    }
}

}  // namespace
}  // namespace brimlet
