#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ui/app.hpp"
#include "ui/app_task.hpp"

namespace brimlet {

// The shell's own handling of environments, panels, theme, mode, status toasts and the shortcut actions.

// A copy of the first loaded environment with that id becomes active; an unknown id clears the choice.
void select_environment(App& app, std::int32_t id);
void set_environment_manager_open(App& app, bool open);
void toggle_environment_manager(App& app);
void env_file_loaded(App& app, std::optional<std::vector<std::pair<std::string, std::string>>> pairs);
void env_file_exported(App& app, const std::optional<std::string>& text);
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
