#include "ui/handlers/environment.hpp"

#include <algorithm>

#include <fmt/format.h>

#include "import/env_file.hpp"
#include "storage/environments.hpp"
#include "ui/handlers/environment_tasks.hpp"
#include "util/log.hpp"
#include "util/overloaded.hpp"

namespace brimlet {

namespace {

constexpr std::string_view environment_log_target = "brimlet_client::ui::handlers::environment";

// Logged and shown: a failure the user caused (a name taken) must not pass unseen.
void report(AppState& state, std::string text) {
    logger(environment_log_target)->error("{}", text);
    push_error_toast(state.toasts, std::move(text));
}

std::optional<EnvironmentRecord> find_environment(const std::vector<EnvironmentRecord>& list, std::int32_t id) {
    auto found = std::find_if(list.begin(), list.end(), [id](const EnvironmentRecord& env) { return env.id == id; });
    if (found == list.end()) return std::nullopt;
    return *found;
}

// A copy of the first loaded environment with that id becomes active; an unknown id clears the choice.
void select_environment(AppState& state,
                        std::int32_t id) { state.active_environment = find_environment(state.environments, id); }

// Both lists take the stored environments; the active copy follows its stored row, so saved edits apply at once
// and a deleted environment is no longer substituted.
Result<void> reload_environments(AppState& state, AppServices& services) {
    auto list = list_environments(services.db);
    if (!list) return fail(list.error());
    state.environments = *list;
    state.environment_editor.environments = std::move(*list);
    if (state.active_environment) select_environment(state, state.active_environment->id);
    return {};
}

// Why a write failed, in words: the database's unique-name refusal names a constraint, not the clash.
std::string write_failure(AppServices& services, const AppError& error, const std::string& name,
                          std::optional<std::int32_t> written_id) {
    auto stored = list_environments(services.db);
    const bool taken = stored && std::ranges::any_of(*stored, [&](const EnvironmentRecord& other) {
        return other.name == name && other.id != written_id;
    });
    if (taken) return fmt::format("an environment named \"{}\" already exists", name);
    return app_error_display(error);
}

void create_environment(AppState& state, AppServices& services) {
    EnvironmentEditor& editor = state.environment_editor;
    auto created = insert_environment(services.db, editor.new_environment_name);
    if (!created) {
        return report(state, fmt::format("Error creating environment: {}",
                                         write_failure(services, created.error(), editor.new_environment_name,
                                                       std::nullopt)));
    }
    if (auto reloaded = reload_environments(state, services); !reloaded) {
        return report(state, fmt::format("Error creating environment: {}", app_error_display(reloaded.error())));
    }
    editor.new_environment_name.clear();
    // The new environment's own (empty) rows: the rows of the one edited before must not be saved into it.
    if (!editor.environments.empty()) {
        environment_editor_update(editor, env_msg::SelectEditedEnvironment{editor.environments.back().id});
    }
}

void save_environment(AppState& state, AppServices& services) {
    EnvironmentEditor& editor = state.environment_editor;
    if (!editor.edited_environment) return;
    const EnvironmentRecord& edited = *editor.edited_environment;
    auto saved = update_environment(services.db, edited.id, edited.name, edited.variables, edited.default_endpoint,
                                    edited.secret_keys);
    if (!saved) {
        return report(state, fmt::format("Error saving environment: {}",
                                         write_failure(services, saved.error(), edited.name, edited.id)));
    }
    if (services.db.connection.getChanges() == 0) {
        return report(state, fmt::format("Error saving environment: no environment with id {}", edited.id));
    }
    if (auto reloaded = reload_environments(state, services); !reloaded) {
        return report(state, fmt::format("Error saving environment: {}", app_error_display(reloaded.error())));
    }
    editor.edited_environment = find_environment(editor.environments, edited.id);
}

void confirm_delete(AppState& state, AppServices& services) {
    EnvironmentEditor& editor = state.environment_editor;
    if (!editor.edited_environment) return;
    auto deleted = delete_environment(services.db, editor.edited_environment->id);
    if (!deleted) return report(state, fmt::format("Error deleting environment: {}",
                                                   app_error_display(deleted.error())));
    // The form of a deleted environment goes with it: nothing is left to edit or save.
    editor.edited_environment.reset();
    editor.variable_table = new_key_value_table("Add Variable");
    if (auto reloaded = reload_environments(state, services); !reloaded) {
        report(state, fmt::format("Error deleting environment: {}", app_error_display(reloaded.error())));
    }
}

AppTask export_env_file(AppState& state, AppServices& services) {
    const auto& edited = state.environment_editor.edited_environment;
    if (!edited) return {};
    for (const auto& [key, value] : edited->variables) {
        if (!env_key_reads_back(key)) {
            report(state, fmt::format("Cannot export .env: the key \"{}\" would not read back as written", key));
            return {};
        }
        // Written as it is, a value with a line break would end its line early (and could start another variable).
        if (!env_value_reads_back(value)) {
            report(state, fmt::format("Cannot export .env: the value of \"{}\" would not read back as written", key));
            return {};
        }
    }
    if (edited->default_endpoint && !env_value_reads_back(*edited->default_endpoint)) {
        report(state, "Cannot export .env: the value of \"BASE_URL\" would not read back as written");
        return {};
    }
    return save_env_file_task(services.platform.file_dialogs, edited->name, env_file_text(*edited));
}

void env_file_exported(AppState& state, const env_msg::EnvFileExported& result) {
    if (result.text) {
        push_success_toast(state.toasts, fmt::format("Exported .env file ({} bytes)", result.text->size()));
    } else if (result.error) {
        report(state, *result.error);
    }
}

// A question left open ("Delete?") goes with the screen: the next opening starts from the plain form.
void show_manager(AppState& state, bool open) {
    state.show_environment_manager = open;
    if (!open) state.environment_editor.pending_delete.reset();
}

}  // namespace

AppTask handle_environment_message(AppState& state, AppServices& services, EnvironmentMessage message) {
    environment_editor_update(state.environment_editor, message);
    auto none = [](auto&& handle) {
        handle();
        return AppTask{};
    };
    return std::visit(
        overloaded{
            [&](env_msg::CreateEnvironment&) { return none([&] { create_environment(state, services); }); },
            [&](env_msg::SaveEnvironment&) { return none([&] { save_environment(state, services); }); },
            [&](env_msg::ConfirmDeleteEnvironment&) { return none([&] { confirm_delete(state, services); }); },
            [&](env_msg::LoadEnvFile&) { return pick_env_file_task(services.platform.file_dialogs); },
            [&](env_msg::ExportEnvFile&) { return export_env_file(state, services); },
            [&](env_msg::CloseEnvironmentManager&) { return none([&] { show_manager(state, false); }); },
            [&](env_msg::EnvFileLoaded& msg) {
                return none([&] {
                    if (msg.error) report(state, *msg.error);
                });
            },
            [&](env_msg::EnvFileExported& msg) { return none([&] { env_file_exported(state, msg); }); },
            [&](env_msg::SelectEnvironment& msg) { return none([&] { select_environment(state, msg.id); }); },
            [&](env_msg::SetEnvironmentManagerOpen& msg) { return none([&] { show_manager(state, msg.open); }); },
            [&](env_msg::ToggleEnvironmentManager&) { return none([&] { show_manager(state, !state.show_environment_manager); }); },
            // The form's own edits are the editor update's alone.
            [](auto&) { return AppTask{}; },
        },
        message);
}

}  // namespace brimlet
