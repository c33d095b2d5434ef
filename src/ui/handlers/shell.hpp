#pragma once

#include <optional>
#include <string>

#include "ui/app_services.hpp"
#include "ui/app_state.hpp"
#include "ui/app_task.hpp"
#include "ui/shell_message.hpp"

namespace brimlet {

// The shell's own messages: tabs, panels, theme, mode, status toasts, the shortcut actions and the keychain.
AppTask handle_shell_message(AppState& state, AppServices& services, ShellMessage message);

void show_status(AppState& state, std::optional<std::string> text);
void toggle_history_panel(AppState& state);
// Reloads the collections when the panel opens.
void toggle_collections_panel(AppState& state, AppServices& services);
void toggle_help(AppState& state);
// Stores the new theme; a failure to store is ignored.
void toggle_theme(AppState& state, AppServices& services);
void set_mode(AppState& state, RequestKind kind);
// Opens or closes the search of the response shown: the GraphQL one in that mode, else the active HTTP tab's.
void toggle_response_search(AppState& state, AppServices& services);
// The send of the shown work area, exactly as its send button would do it.
AppTask send_current(AppState& state, AppServices& services);

}  // namespace brimlet
