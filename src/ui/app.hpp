#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "data/request_config.hpp"
#include "http_client/client.hpp"
#include "services/secret_store.hpp"
#include "storage/database.hpp"
#include "storage/records.hpp"
#include "ui/platform/platform.hpp"
#include "ui/request_kind.hpp"
#include "ui/toast.hpp"
#include "ui/views/collections_sidebar.hpp"
#include "ui/views/environment_editor.hpp"
#include "ui/views/graphql_view/graphql_view.hpp"
#include "ui/views/history_panel.hpp"
#include "ui/views/http_request_view/http_request_view.hpp"
#include "ui/views/websocket_view.hpp"

namespace brimlet {

// The whole application state, owned by the GUI loop from boot to exit and changed only on the UI thread.
struct App {
    Database db;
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
    HttpClient http_client;                               // for requests whose settings need no client of their own
    std::map<std::string, HttpClient> client_cache;       // clients built for proxy, certificate or verification settings
    SecretStore secret_store;
    Platform platform;                                     // clipboard and file dialogs, set by the GUI
    std::size_t active_tab = 0;                            // readers tolerate a value beyond the last tab
    bool show_environment_manager = false;
    bool show_history = false;
    bool show_collections = false;
    bool show_help = false;
    bool dark_mode = true;
    RequestKind mode = RequestKind::Http;
    WebSocketView websocket_view;
    // The ends of the one connection that may exist at a time.
    std::shared_ptr<WsEventSlot> websocket_events;  // the event subscription runs while present
    std::optional<runtime::Sender<std::monostate>> websocket_shutdown;
    std::shared_ptr<WsTaskSlot> websocket_writer_handle;
    std::shared_ptr<WsTaskSlot> websocket_reader_handle;
    std::shared_ptr<WsTaskSlot> websocket_keepalive_handle;
    // Every attempt takes a new generation; only the latest attempt's outcome is installed, and only the installed
    // connection's events are applied.
    std::uint64_t websocket_attempt = 0;
    std::uint64_t websocket_connection_generation = 0;
    // Ends the latest connect or reconnect attempt while it waits (the user's cancel or disconnect).
    std::optional<runtime::AbortHandle> websocket_attempt_abort;
};

// The id for a tab about to open; never given twice.
std::uint64_t take_tab_id(App& app);

// Boot: opens the database (or the in-memory fallback), loads the stored data, moves leftover OAuth 2.0 secrets to
// the credential store and builds the initial state. Fails only when the shared HTTP client cannot be built.
Result<App> app_new();

// Boot on an already opened database and a given credential store; the environments are read only from a
// database file.
Result<App> app_from_database(OpenedDatabase opened, SecretStore secret_store);

}  // namespace brimlet
