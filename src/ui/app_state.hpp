#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "data/request_config.hpp"
#include "storage/records.hpp"
#include "ui/request_kind.hpp"
#include "ui/toast.hpp"
#include "ui/views/collections_sidebar.hpp"
#include "ui/views/environment_editor.hpp"
#include "ui/views/graphql_view/graphql_view.hpp"
#include "ui/views/history_panel.hpp"
#include "ui/views/http_request_view/http_request_view.hpp"
#include "ui/views/websocket_view.hpp"

namespace brimlet {

// Why what the user changes is not being kept, shown over the window while it lasts.
struct DatabaseWarning {
    std::string text;
    // The database file is not in use at all (the in-memory fallback); otherwise the warning lasts until a later
    // change is stored.
    bool for_the_session = false;
    bool operator==(const DatabaseWarning&) const = default;
};

// What the application shows and decides on: plain values, changed only by the update on the UI thread. The live
// resources it works with are in AppServices.
struct AppState {
    HistoryPanel history_panel;
    CollectionsSidebar collections_sidebar;
    std::vector<HttpRequestView> tabs;  // never empty
    std::uint64_t next_tab_id = 1;      // the id of the next tab opened
    GraphQLView graphql_view;           // the GraphQL mode's one tab
    std::vector<EnvironmentRecord> environments;
    EnvironmentEditor environment_editor;
    Toasts toasts;
    GlobalConfig global_config;
    std::optional<EnvironmentRecord> active_environment;  // a copy taken when chosen
    std::size_t active_tab = 0;                            // readers tolerate a value beyond the last tab
    bool show_environment_manager = false;
    bool show_history = false;
    bool show_collections = false;
    bool show_help = false;
    bool dark_mode = true;
    RequestKind mode = RequestKind::Http;
    WebSocketView websocket_view;
    // Every attempt takes a new generation; only the latest attempt's outcome is installed, and only the installed
    // connection's events are applied.
    std::uint64_t websocket_attempt = 0;
    std::uint64_t websocket_connection_generation = 0;
    std::optional<DatabaseWarning> database_warning;
    // The last recording failed and the user was told; the next failure is told again only after a success.
    bool history_unrecorded = false;
    // Whether the user was told, this run, that secrets cannot be kept in a keyring here.
    bool unstored_secrets_notice_shown = false;
    // Whether a write or read found no keyring on this system: the forms then say that secrets are not kept.
    bool keyring_missing = false;
};

// The id for a tab about to open; never given twice.
std::uint64_t take_tab_id(AppState& state);

}  // namespace brimlet
