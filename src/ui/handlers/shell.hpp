#pragma once

#include <optional>
#include <string>

#include "ui/app.hpp"
#include "ui/app_task.hpp"
#include "ui/shell_message.hpp"

namespace brimlet {

// The shell's own messages: tabs, panels, theme, mode, status toasts, the shortcut actions and the keychain.
AppTask handle_shell_message(App& app, ShellMessage message);

void show_status(App& app, std::optional<std::string> text);
void toggle_history_panel(App& app);
// Reloads the collections when the panel opens.
void toggle_collections_panel(App& app);
void toggle_help(App& app);
// Stores the new theme; a failure to store is ignored.
void toggle_theme(App& app);
void set_mode(App& app, RequestKind kind);
void toggle_response_search(App& app);
// The send of the shown work area, exactly as its send button would do it.
AppTask send_current(App& app);

}  // namespace brimlet
