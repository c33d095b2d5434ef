#include "ui/handlers/shell.hpp"

#include <fmt/format.h>

#include "storage/collections.hpp"
#include "ui/handlers/graphql.hpp"
#include "ui/handlers/http_request.hpp"
#include "ui/handlers/websocket.hpp"
#include "ui/views/http_request_view/request_view_update.hpp"
#include "util/log.hpp"

namespace brimlet {

void select_environment(App& app, std::int32_t id) {
    app.active_environment.reset();
    for (const auto& environment : app.environments) {
        if (environment.id == id) {
            app.active_environment = environment;
            return;
        }
    }
}

void set_environment_manager_open(App& app, bool open) { app.show_environment_manager = open; }

void toggle_environment_manager(App& app) { app.show_environment_manager = !app.show_environment_manager; }

void env_file_loaded(App& app, std::optional<std::vector<std::pair<std::string, std::string>>> pairs) {
    if (!pairs) return;
    environment_editor_update(app.environment_editor, environment_message::MergeEnvVariables{std::move(*pairs)});
}

void env_file_exported(App& app, const std::optional<std::string>& text) {
    if (!text) return;
    push_success_toast(app.toasts, fmt::format("Exported .env file ({} bytes)", text->size()));
}

void show_status(App& app, std::optional<std::string> text) {
    if (!text) return;
    if (text->find("failed") != std::string::npos || text->find("cancelled") != std::string::npos) {
        push_warning_toast(app.toasts, std::move(*text));
    } else {
        push_success_toast(app.toasts, std::move(*text));
    }
}

void toggle_history_panel(App& app) { app.show_history = !app.show_history; }

void toggle_collections_panel(App& app) {
    app.show_collections = !app.show_collections;
    if (!app.show_collections) return;
    auto collections = list_collections(app.db);
    if (!collections) {
        logger("brimlet_client::ui::app")->error("Failed to refresh collections: {}", app_error_display(collections.error()));
    }
    set_sidebar_collections(app.collections_sidebar, collections ? *collections : std::vector<CollectionRecord>{});
}

void toggle_help(App& app) { app.show_help = !app.show_help; }

void toggle_theme(App& app) {
    app.dark_mode = !app.dark_mode;
    (void)set_setting(app.db, "theme", app.dark_mode ? "dark" : "light");
}

void set_mode(App& app, RequestKind kind) { app.mode = kind; }

void toggle_response_search(App& app) {
    if (app.active_tab < app.tabs.size()) {
        request_view_update(app.tabs[app.active_tab], http_request_message::ToggleSearch{});
    }
}

AppTask send_current(App& app) {
    switch (app.mode) {
        case RequestKind::Http: return handle_http_request_message(app, app.active_tab, http_request_message::Send{});
        case RequestKind::WebSocket: send_websocket_composer(app); return {};
        case RequestKind::GraphQL: return handle_graphql_message(app, graphql_message::Send{});
    }
    return {};
}

}  // namespace brimlet
