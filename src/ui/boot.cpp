/*
 * Builds the state and services the program starts with from an opened database and a credential
 * store. Stored lists and settings are read first, then plaintext secrets are moved to the
 * keyring, then the HTTP client and history recorder are made, and at the end everything is moved
 * into one BootedApp. Failures in reading or moving data are absorbed with empty lists, defaults
 * or log lines, so a damaged store still gives a usable window. Only a failed client build stops
 * the boot.
 */
#include "ui/boot.hpp"

#include <utility>

#include "data/json_forms.hpp"
#include "storage/collections.hpp"
#include "storage/environments.hpp"
#include "storage/history_entries.hpp"
#include "services/migrate_oauth_secrets.hpp"
#include "services/secret_store_libsecret.hpp"
#include "ui/database_health.hpp"
#include "ui/move_saved_credentials.hpp"
#include "util/log.hpp"

namespace brimlet {

namespace {

constexpr std::string_view log_target = "brimlet_client::ui::app";

// A failed load costs only its own list: the error is logged under the name in what, and boot goes
// on with an empty vector.
template <class T>
std::vector<T> loaded_or_empty(Result<std::vector<T>> loaded, std::string_view what) {
    if (loaded) return std::move(*loaded);
    logger(log_target)->error("Failed to load {}: {}", what, app_error_display(loaded.error()));
    return {};
}

// A missing setting, a failed read and text that does not parse all end in the built-in defaults.
// Nothing is written back, so the stored text stays as it was.
GlobalConfig read_global_config(Database& db) {
    if (auto text = get_setting(db, "global_config")) {
        if (auto config = deserialize_global_config(*text)) return std::move(*config);
    }
    return GlobalConfig{};
}

}  // namespace

Result<BootedApp> app_new() { return app_from_database(open_database(), make_libsecret_secret_store()); }

Result<BootedApp> app_from_database(OpenedDatabase opened, SecretStore secret_store) {
    // This refers into opened, which is moved into the services at the end, so all uses of db must
    // come before that.
    Database& db = opened.database;
    // Needed by the follow_database_health call at the end. At boot the warning is either absent
    // or for the whole session, so there only db.unusable decides, not this count.
    const std::int64_t changes_before = database_changes(db);
    // Only the environments depend on is_file; history and collections are read from the in-memory
    // fallback as well.
    auto environments = opened.is_file ? loaded_or_empty(list_environments(db), "environments")
                                       : std::vector<EnvironmentRecord>{};
    auto history = loaded_or_empty(list_history_entries(db, std::string()), "history");
    auto collections = loaded_or_empty(list_collections(db), "collections");

    CollectionsSidebar sidebar;
    set_sidebar_collections(sidebar, collections);

    // Both moves are best effort and independent: a failure, such as no keyring, is logged as a
    // warning and neither stops the other nor the boot. The counts are logged only when something
    // moved.
    if (auto migrated = migrate_oauth_secrets(db, secret_store)) {
        if (*migrated > 0) logger(log_target)->info("Migrated {} plaintext tokens to OS keyring", *migrated);
    } else {
        logger(log_target)->warn("Keyring migration skipped: {}", app_error_display(migrated.error()));
    }
    if (auto moved = move_saved_request_credentials(db, secret_store)) {
        if (*moved > 0) logger(log_target)->info("Moved {} saved request credentials to OS keyring", *moved);
    } else {
        logger(log_target)->warn("Moving saved request credentials to OS keyring skipped: {}",
                                 app_error_display(moved.error()));
    }

    // Dark is the default: a missing setting is nullopt, which differs from "light", and so does
    // any other stored text. Only exactly "light" gives false.
    bool dark_mode = get_setting(db, "theme") != std::optional<std::string>("light");
    GlobalConfig global_config = read_global_config(db);

    // The first tab takes id 1 by hand, which is why next_tab_id starts at 2 below. The two must
    // change together, or take_tab_id would give out an id already in use.
    HttpRequestView first_tab = new_http_tab(1);
    // Copied while global_config is still whole; it is moved into the state further down.
    first_tab.document.request_config = global_config.request_config;

    std::vector<HttpRequestView> tabs;
    tabs.push_back(std::move(first_tab));

    // The shared client keeps the built-in settings whatever the global settings say.
    auto http_client = build_http_client(request_config_default());
    // The only early return. Secrets moved above stay moved, since those steps are not undone.
    if (!http_client) return fail(http_client.error());

    std::optional<DatabaseWarning> database_warning;
    // A failure is present when the database file could not be used. Its warning is marked for the
    // session, so follow_database_health leaves it standing.
    if (opened.failure) database_warning = database_fallback_warning(*opened.failure);
    // The recorder is given the file's location instead of this connection, and it is asked for
    // here, before the database is moved away.
    HistoryRecorder history_recorder = make_history_recorder(database_file(db));

    HistoryPanel history_panel;
    history_panel.entries = std::move(history);

    // The initializers run in order of declaration. The environments are copied rather than moved
    // into the state because the editor is built from the same vector right after.
    BootedApp booted{
        .state =
            AppState{
                .history_panel = std::move(history_panel),
                .collections_sidebar = std::move(sidebar),
                .tabs = std::move(tabs),
                .next_tab_id = 2,
                .graphql_view = new_graphql_view(),
                .environments = environments,
                .environment_editor = new_environment_editor(environments),
                .toasts = Toasts{},
                .global_config = std::move(global_config),
                .active_environment = std::nullopt,
                .active_tab = 0,
                .show_environment_manager = false,
                .show_history = false,
                .show_collections = false,
                .show_help = false,
                .dark_mode = dark_mode,
                .mode = RequestKind::Http,
                .websocket_view = {},
                .websocket_attempt = 0,
                .websocket_connection_generation = 0,
                .database_warning = std::move(database_warning),
            },
        .services =
            AppServices{
                .db = std::move(opened.database),
                .http_client = std::move(*http_client),
                .client_cache = {},
                .secret_store = std::move(secret_store),
                .platform = Platform{},
                .websocket = {},
                .history_recorder = std::move(history_recorder),
                .folder_lock = std::move(opened.lock),
            },
    };
    // Stored data that could not be read at start is told as a failure met later would be.
    follow_database_health(booted.state, booted.services, changes_before);
    return booted;
}

}  // namespace brimlet
