/*
 * Boots the application on a prepared database and checks the state it starts with: the lists, the
 * theme, the global settings, the first tab and the move of stored tokens into a credential store.
 * The fixture points XDG_DATA_HOME at its own temporary folder before a test body runs, so the
 * file database starts out absent. Several tests let a function fill that file first, close it,
 * and boot from it again; others pass in an open in-memory database. A log capture has to exist
 * before the boot it watches, because the messages are written while booting.
 */
#include <cstdlib>

#include <gtest/gtest.h>

#include "app_fixture.hpp"
#include "storage/collections.hpp"
#include "storage/data_folder.hpp"
#include "storage/environments.hpp"
#include "storage/history.hpp"
#include "support/captured_log.hpp"
#include "support/temp_dir.hpp"

namespace brimlet {
namespace {

// An OAuth 2.0 setting as an old release stored it, with its access token in the clear.
constexpr const char* oauth2_with_token =
    R"({"OAuth2":{"grant_type":"AuthorizationCode","auth_url":"","token_url":"","device_auth_url":"",)"
    R"("client_id":"c","client_secret":"","scopes":"","redirect_uri":"","pkce_enabled":false,)"
    R"("pkce_verifier":null,"access_token":"tok","refresh_token":"","token_expiry":null,"device_code":"",)"
    R"("user_code":"","verification_uri":"","device_code_expires_in":null,"device_code_interval":null,)"
    R"("status":"Idle","auto_polling":false}})";

// A saved request whose OAuth 2.0 settings still hold their token in the database.
void save_request_with_oauth2_token(Database& db) {
    // A failed ASSERT leaves only this helper, not the test that called it. The collection comes
    // first because the request refers to it by id 1, the id SQLite gives the first row of an
    // empty table, so the database must hold no collection yet.
    ASSERT_TRUE(create_collection(db, "c"));
    NewSavedRequest request;
    request.collection_id = 1;
    request.name = "r";
    request.method = "GET";
    request.url = "https://x";
    request.auth_type = AuthKind::OAuth2;
    request.auth_data = oauth2_with_token;
    ASSERT_TRUE(insert_request(db, request));
}

// The temporary folder and the fake store live as long as one test, so several boots within a test
// see the same file and the same secrets.
struct Boot : testing::Test {
    test::TempDir home;
    test::FakeSecretStore secrets = test::make_fake_secret_store();

    // The last argument 1 overwrites a value that is already set. The variable belongs to the
    // whole process, so this also replaces the path that an earlier test left there.
    void SetUp() override { ::setenv("XDG_DATA_HOME", home.path.c_str(), 1); }

    // A database file in the data folder, prepared by `prepare` before boot opens it again.
    template <class F>
    BootedApp boot_after(F prepare) {
        // This function returns a value, so it has to use EXPECT; ASSERT compiles only in
        // functions that return void. The lambdas passed as `prepare` return void and may use
        // ASSERT, but a failure there ends only the lambda and the boot still follows.
        auto folder = data_folder_path();
        EXPECT_TRUE(folder);
        {
            // The inner block closes this connection before the boot opens its own, so the boot
            // reads what was stored in the file and not the state of a connection still in use.
            auto db = open_file_database(*folder);
            EXPECT_TRUE(db);
            prepare(*db);
        }
        auto app = app_from_database(open_database(), secrets.store);
        EXPECT_TRUE(app);
        return std::move(*app);
    }
};

TEST_F(Boot, AFirstStartCreatesTheFileAndStartsEmptyAndDark) {
    auto app = app_from_database(open_database(), secrets.store);
    ASSERT_TRUE(app);
    // The file has to be in the data folder itself; an in-memory fallback would pass the checks on
    // the empty lists below but not this one.
    EXPECT_TRUE(std::filesystem::exists(*data_folder_path() / database_file_name));
    EXPECT_TRUE(app->state.environments.empty() && app->state.history_panel.entries.empty());
    EXPECT_TRUE(app->state.collections_sidebar.collections.empty());
    EXPECT_TRUE(app->state.dark_mode);
    ASSERT_EQ(app->state.tabs.size(), 1u);
    // A fresh tab is built for comparison, so the test follows the tab's default URL instead of
    // repeating it.
    EXPECT_EQ(app->state.tabs[0].document.url, new_http_tab(1).document.url);
    EXPECT_EQ(app->state.tabs[0].document.request_config, request_config_default());
    EXPECT_EQ(app->state.active_tab, 0u);
    EXPECT_EQ(app->state.mode, RequestKind::Http);
    EXPECT_FALSE(app->state.active_environment || app->state.show_environment_manager || app->state.show_history ||
                 app->state.show_collections || app->state.show_help);
    EXPECT_EQ(app->state.toasts.max_items, 5u);
    EXPECT_EQ(app->state.environment_editor.variable_table, new_key_value_table("Add Variable"));
    EXPECT_TRUE(app->services.client_cache.empty());
}

TEST_F(Boot, LoadsTheStoredLists) {
    BootedApp app = boot_after([](Database& db) {
        ASSERT_TRUE(insert_environment(db, "dev"));
        ASSERT_TRUE(insert_environment(db, "prod"));
        ASSERT_TRUE(create_collection(db, "API"));
        // More rows than boot loads: of the URLs 0 to 299 the panel keeps 200, newest first, so
        // the entry at index 0 is the last one inserted, 299.
        for (int i = 0; i < 300; ++i) {
            ASSERT_TRUE(insert_history(db, "GET", "https://h/" + std::to_string(i), 200, 5, std::nullopt, std::nullopt));
        }
    });
    ASSERT_EQ(app.state.environments.size(), 2u);
    EXPECT_EQ(app.state.environments[1].name, "prod");
    // The environment editor has its own list, which must start equal to the main one, with
    // nothing being edited yet.
    EXPECT_EQ(app.state.environment_editor.environments, app.state.environments);
    EXPECT_FALSE(app.state.environment_editor.edited_environment);
    ASSERT_EQ(app.state.history_panel.entries.size(), 200u);
    EXPECT_EQ(app.state.history_panel.entries[0].url, "https://h/299");
    ASSERT_EQ(app.state.collections_sidebar.collections.size(), 1u);
    EXPECT_TRUE(app.state.collections_sidebar.expanded_collections.empty());
}

TEST_F(Boot, OnlyTheExactTextLightGivesTheLightTheme) {
    // The first element names the pair type, which lets the others be plain braces. A capital
    // letter or a trailing space is enough to miss the match, and a value that misses gives the
    // dark theme.
    for (auto [value, dark] : {std::pair{"light", false}, {"Light", true}, {"light ", true}, {"dark", true}}) {
        // The four rounds share one file, so each one stores its value over the value of the round
        // before and boots again.
        BootedApp app = boot_after([value](Database& db) { ASSERT_TRUE(set_setting(db, "theme", value)); });
        EXPECT_EQ(app.state.dark_mode, dark) << value;
    }
}

TEST_F(Boot, GlobalSettingsSeedTheFirstTabOnly) {
    BootedApp app = boot_after([](Database& db) {
        // The setting is one JSON text holding both the request defaults and the body limit. The
        // timeout of 60 seconds and the limit of 1024 are the values looked for after the boot.
        ASSERT_TRUE(set_setting(db, "global_config",
                                R"({"request_config":{"timeout":{"secs":60,"nanos":0},"max_redirects":10,)"
                                R"("redirect_policy":"Follow","retry":{"max_retries":0,"backoff_ms":1000},)"
                                R"("proxy_url":null,"proxy":null,"tls":{"ca_cert_path":null,"client_cert_path":null,)"
                                R"("client_key_path":null,"verify_ssl":true},"user_agent":"Brimlet/0.3.0",)"
                                R"("cookie_store":true},"max_body_size":1024})"));
    });
    // The timeout must have travelled from the stored text into the tab's own request settings,
    // not just into the global ones.
    EXPECT_EQ(app.state.tabs[0].document.request_config.timeout, (Duration{60, 0}));
    EXPECT_EQ(app.state.global_config.max_body_size, 1024u);
}

TEST_F(Boot, AnUnreadableGlobalSettingGivesTheDefaults) {
    // The text breaks off after the opening brace, so it cannot be parsed. Boot still succeeds,
    // and both the global settings and the first tab fall back to defaults.
    BootedApp app = boot_after([](Database& db) { ASSERT_TRUE(set_setting(db, "global_config", "{not json")); });
    EXPECT_EQ(app.state.global_config, GlobalConfig{});
    EXPECT_EQ(app.state.tabs[0].document.request_config, request_config_default());
}

TEST_F(Boot, TheInMemoryFallbackStartsWithoutEnvironments) {
    ::setenv("XDG_DATA_HOME", "/proc/no-such-folder", 1);
    // No folder can be created under /proc, so opening the file fails. The capture starts before
    // `open_database` so that the error is caught wherever in the two calls it is logged.
    test::CapturedLog log("brimlet_client::ui::app");
    auto app = app_from_database(open_database(), secrets.store);
    ASSERT_TRUE(app);
    EXPECT_TRUE(app->state.environments.empty());
    ASSERT_EQ(app->state.tabs.size(), 1u);
    auto errors = log.texts(spdlog::level::err);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_TRUE(errors[0].starts_with("Failed to initialize database: ")) << errors[0];
}

TEST_F(Boot, AListThatCannotBeLoadedIsLoggedAndEmpty) {
    test::CapturedLog log("brimlet_client::ui::app");
    // SQLite stores the text 'x' in the status column although a number is expected there, so the
    // insert succeeds and the failure comes only when boot reads the row.
    BootedApp app = boot_after([](Database& db) {
        db.connection.exec("INSERT INTO request_history (method, url, status, timestamp) VALUES ('GET', 'u', 'x', '0')");
    });
    EXPECT_TRUE(app.state.history_panel.entries.empty());
    auto errors = log.texts(spdlog::level::err);
    // Exactly one error: the other lists load normally, and the boot goes on with an empty
    // history.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_TRUE(errors[0].starts_with("Failed to load history: Database error: ")) << errors[0];
}

TEST_F(Boot, LeftoverSecretsMoveOnceAndAreReported) {
    test::CapturedLog log("brimlet_client::ui::app");
    BootedApp app = boot_after([](Database& db) {
        save_request_with_oauth2_token(db);
    });
    EXPECT_EQ(get_setting(app.services.db, "keyring_migrated"), std::optional<std::string>("true"));
    // Of the secret fields in the stored setting only the access token has a value, so one entry
    // arrives in the store and the message below counts 1.
    EXPECT_EQ(secrets.entries().size(), 1u);
    auto infos = log.texts(spdlog::level::info);
    ASSERT_EQ(infos.size(), 1u);
    EXPECT_EQ(infos[0], "Migrated 1 plaintext tokens to OS keyring");
}

TEST_F(Boot, AMoveThatCannotRunIsAWarningAndRunsAgainNextTime) {
    // The view replaces the history table. Its abs() of the smallest 64-bit integer has no 64-bit
    // result, so SQLite reports an overflow when the row is read, while preparing the statement
    // succeeds.
    Database db = open_memory_database();
    // A history that fails while it is read, after its statement was prepared.
    db.connection.exec(
        "DROP TABLE request_history; CREATE VIEW request_history AS SELECT 1 AS id, 'GET' AS method, 'u' AS url, "
        "200 AS status, 1 AS duration_ms, '0' AS timestamp, abs(-9223372036854775807 - 1) AS request_data, "
        "NULL AS response_data");
    test::CapturedLog log("brimlet_client::ui::app");
    auto app = app_from_database(OpenedDatabase{std::move(db), false}, secrets.store);
    ASSERT_TRUE(app);
    // Only warnings are read here, so errors logged at other levels do not affect the count.
    auto warnings = log.texts(spdlog::level::warn);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_TRUE(warnings[0].starts_with("Keyring migration skipped: Database error: ")) << warnings[0];
    // The mark stays unset after the failure; that is what makes the next start try the move
    // again.
    EXPECT_EQ(get_setting(app->services.db, "keyring_migrated"), std::nullopt);
    EXPECT_EQ(app->state.tabs.size(), 1u);  // boot goes on
}

TEST_F(Boot, AFinishedMoveLeavesTheCredentialStoreAlone) {
    Database db = open_memory_database();
    // The mark is stored before the boot although a token is still in the clear, so a boot that
    // ignored it would have something to move.
    ASSERT_TRUE(set_setting(db, "keyring_migrated", "true"));
    save_request_with_oauth2_token(db);
    // With the store unreachable, an attempted move could not pass unnoticed; the call count of 0
    // shows that it was not even tried.
    secrets.set_unreachable(true);
    test::CapturedLog log("brimlet_client::ui::app");
    auto app = app_from_database(OpenedDatabase{std::move(db), false}, secrets.store);
    ASSERT_TRUE(app);
    EXPECT_EQ(secrets.calls(), 0);
    EXPECT_TRUE(log.texts(spdlog::level::warn).empty());
    EXPECT_TRUE(log.texts(spdlog::level::info).empty());
}

}  // namespace
}  // namespace brimlet
