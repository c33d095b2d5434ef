/*
 * Dispatches the shell's messages to the functions that change tabs, panels, theme, mode and
 * keychain. Most handlers change AppState at once and yield an empty task; sending and clearing
 * the keychain return whatever task their own handlers give. The current mode in the state decides
 * whether tab commands act, which search is toggled and which work area sends.
 */
#include "ui/handlers/shell.hpp"

#include <fmt/format.h>

#include "storage/collections.hpp"
#include "ui/handlers/graphql.hpp"
#include "ui/handlers/http_request.hpp"
#include "ui/handlers/keychain.hpp"
#include "ui/handlers/tabs.hpp"
#include "ui/handlers/websocket.hpp"
#include "ui/views/graphql_view/graphql_view_update.hpp"
#include "ui/views/http_request_view/request_view_update.hpp"
#include "util/log.hpp"
#include "util/overloaded.hpp"

namespace brimlet {

void show_status(AppState& state, std::optional<std::string> text) {
    if (!text) return;
    // The kind of toast follows from the text alone: "Import cancelled" becomes a warning, "Saved"
    // a success. The match is case sensitive, so rewording a status message can change its toast.
    if (text->find("failed") != std::string::npos || text->find("cancelled") != std::string::npos) {
        push_warning_toast(state.toasts, std::move(*text));
    } else {
        push_success_toast(state.toasts, std::move(*text));
    }
}

void toggle_history_panel(AppState& state) { state.show_history = !state.show_history; }

void toggle_collections_panel(AppState& state, AppServices& services) {
    state.show_collections = !state.show_collections;
    // Closing the panel needs no database access; the list is read again at the next opening.
    if (!state.show_collections) return;
    auto collections = list_collections(services.db);
    if (!collections) {
        logger("brimlet_client::ui::app")->error("Failed to refresh collections: {}", app_error_display(collections.error()));
    }
    // A failed read leaves the sidebar with an empty list rather than with its previous entries.
    set_sidebar_collections(state.collections_sidebar, collections ? *collections : std::vector<CollectionRecord>{});
}

void toggle_help(AppState& state) { state.show_help = !state.show_help; }

void toggle_theme(AppState& state, AppServices& services) {
    // The flag is flipped first, as the stored value is derived from it: from light, dark_mode
    // becomes true and "dark" is stored.
    state.dark_mode = !state.dark_mode;
    (void)set_setting(services.db, "theme", state.dark_mode ? "dark" : "light");
}

void set_mode(AppState& state, RequestKind kind) { state.mode = kind; }

void toggle_response_search(AppState& state, AppServices& services) {
    // Only GraphQL has a search of its own here; in the other modes the toggle goes to the active
    // HTTP tab.
    if (state.mode == RequestKind::GraphQL) {
        graphql_view_update(state.graphql_view, search_msg::ToggleSearch{}, services.platform.clipboard);
        return;
    }
    // An active index outside the list, as with no tabs, makes the toggle do nothing.
    if (state.active_tab < state.tabs.size()) {
        request_view_update(state.tabs[state.active_tab], search_msg::ToggleSearch{});
    }
}

AppTask handle_shell_message(AppState& state, AppServices& services, ShellMessage message) {
    // Wraps handlers that return nothing, so that every branch of the visit has the return type
    // AppTask.
    auto none = [](auto&& handle) {
        handle();
        return AppTask{};
    };
    // Tab commands and shortcuts act only on tabs the user can see: the GraphQL and WebSocket modes show none.
    auto on_shown_tabs = [&](auto&& handle) {
        // In another mode the command is dropped, not postponed: a CloseTab arriving in GraphQL
        // mode closes nothing later on.
        if (state.mode == RequestKind::Http) handle();
        return AppTask{};
    };
    // There is no catch-all branch, so a new kind of ShellMessage does not compile until it is
    // handled here. The message is visited as an lvalue, which lets ShowStatus move its text out.
    return std::visit(
        overloaded{
            [&](shell_msg::NewTab&) { return on_shown_tabs([&] { new_tab(state); }); },
            [&](shell_msg::CloseTab& msg) { return on_shown_tabs([&] { close_tab(state, msg.index); }); },
            [&](shell_msg::CloseActiveTab&) { return on_shown_tabs([&] { close_active_tab(state); }); },
            [&](shell_msg::SelectTab& msg) { return on_shown_tabs([&] { select_tab(state, msg.index); }); },
            [&](shell_msg::PreviousTab&) { return on_shown_tabs([&] { previous_tab(state); }); },
            [&](shell_msg::NextTab&) { return on_shown_tabs([&] { next_tab(state); }); },
            [&](shell_msg::ShowStatus& msg) { return none([&] { show_status(state, std::move(msg.text)); }); },
            [&](shell_msg::ToggleHistoryPanel&) { return none([&] { toggle_history_panel(state); }); },
            [&](shell_msg::ToggleCollectionsPanel&) {
                return none([&] { toggle_collections_panel(state, services); });
            },
            [&](shell_msg::ToggleHelp&) { return none([&] { toggle_help(state); }); },
            [&](shell_msg::ToggleTheme&) { return none([&] { toggle_theme(state, services); }); },
            [&](shell_msg::SetMode& msg) { return none([&] { set_mode(state, msg.kind); }); },
            [&](shell_msg::ToggleResponseSearch&) { return none([&] { toggle_response_search(state, services); }); },
            [&](shell_msg::SendCurrent&) { return send_current(state, services); },
            [&](shell_msg::ClearKeychain&) { return clear_keychain(services); },
            [&](shell_msg::KeychainCleared& msg) { return none([&] { keychain_cleared(state, msg); }); },
        },
        message);
}

AppTask send_current(AppState& state, AppServices& services) {
    // HTTP and GraphQL go through their regular Send messages and return those tasks. The
    // WebSocket composer sends directly, leaving no task to return.
    switch (state.mode) {
        case RequestKind::Http: return handle_http_request_message(state, services, state.active_tab,
                                                                   http_msg::Send{});
        case RequestKind::WebSocket: send_websocket_composer(state, services); return {};
        case RequestKind::GraphQL: return handle_graphql_message(state, services, graphql_msg::Send{});
    }
    // Reached only if the mode holds a value outside the listed kinds.
    return {};
}

}  // namespace brimlet
