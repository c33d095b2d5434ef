#include "ui/handlers/shell.hpp"

#include <fmt/format.h>

#include "storage/collections.hpp"
#include "ui/handlers/graphql.hpp"
#include "ui/handlers/http_request.hpp"
#include "ui/handlers/keychain.hpp"
#include "ui/handlers/tabs.hpp"
#include "ui/handlers/websocket.hpp"
#include "ui/views/http_request_view/request_view_update.hpp"
#include "util/log.hpp"
#include "util/overloaded.hpp"

namespace brimlet {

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

AppTask handle_shell_message(App& app, ShellMessage message) {
    namespace m = shell_message;
    auto none = [](auto&& handle) {
        handle();
        return AppTask{};
    };
    // Tab commands and shortcuts act only on tabs the user can see: the GraphQL and WebSocket modes show none.
    auto on_shown_tabs = [&](auto&& handle) {
        if (app.mode == RequestKind::Http) handle();
        return AppTask{};
    };
    return std::visit(
        overloaded{
            [&](m::NewTab&) { return on_shown_tabs([&] { new_tab(app); }); },
            [&](m::CloseTab& msg) { return on_shown_tabs([&] { close_tab(app, msg.index); }); },
            [&](m::CloseActiveTab&) { return on_shown_tabs([&] { close_active_tab(app); }); },
            [&](m::Noop&) { return AppTask{}; },
            [&](m::SelectTab& msg) { return on_shown_tabs([&] { select_tab(app, msg.index); }); },
            [&](m::PreviousTab&) { return on_shown_tabs([&] { previous_tab(app); }); },
            [&](m::NextTab&) { return on_shown_tabs([&] { next_tab(app); }); },
            [&](m::ShowStatus& msg) { return none([&] { show_status(app, std::move(msg.text)); }); },
            [&](m::ToggleHistoryPanel&) { return none([&] { toggle_history_panel(app); }); },
            [&](m::ToggleCollectionsPanel&) { return none([&] { toggle_collections_panel(app); }); },
            [&](m::ToggleHelp&) { return none([&] { toggle_help(app); }); },
            [&](m::ToggleTheme&) { return none([&] { toggle_theme(app); }); },
            [&](m::SetMode& msg) { return none([&] { set_mode(app, msg.kind); }); },
            [&](m::ToggleResponseSearch&) { return none([&] { toggle_response_search(app); }); },
            [&](m::SendCurrent&) { return send_current(app); },
            [&](m::ClearKeychain&) { return clear_keychain(app); },
            [&](m::KeychainCleared& msg) { return none([&] { keychain_cleared(app, std::move(msg.result)); }); },
        },
        message);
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
