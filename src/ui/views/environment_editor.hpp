#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "storage/records.hpp"
#include "ui/views/http_request_view/key_value_table.hpp"

namespace brimlet {

// The environment manager's state, with its own copy of the environment list.
struct EnvironmentEditor {
    std::vector<EnvironmentRecord> environments;
    std::string new_environment_name;
    KeyValueTable variable_table;
    std::optional<EnvironmentRecord> edited_environment;
    std::optional<std::int32_t> pending_delete;
};

namespace environment_message {
struct SelectEditedEnvironment { std::int32_t id = 0; };
struct EnvironmentNameChanged { std::string text; };
struct DefaultEndpointChanged { std::string text; };
struct NewEnvironmentNameChanged { std::string text; };
struct EnvironmentVariables { KeyValueMessage message; };
struct MergeEnvVariables { std::vector<std::pair<std::string, std::string>> pairs; };
struct CreateEnvironment {};
struct SaveEnvironment {};
struct AskDeleteEnvironment { std::int32_t id = 0; };
struct ConfirmDeleteEnvironment { std::int32_t id = 0; };
struct CancelDeleteEnvironment {};
struct LoadEnvFile {};
struct ExportEnvFile {};
struct CloseEnvironmentManager {};
}  // namespace environment_message

using EnvironmentMessage =
    std::variant<environment_message::SelectEditedEnvironment, environment_message::EnvironmentNameChanged,
                 environment_message::DefaultEndpointChanged, environment_message::NewEnvironmentNameChanged,
                 environment_message::EnvironmentVariables, environment_message::MergeEnvVariables,
                 environment_message::CreateEnvironment, environment_message::SaveEnvironment,
                 environment_message::AskDeleteEnvironment, environment_message::ConfirmDeleteEnvironment,
                 environment_message::CancelDeleteEnvironment, environment_message::LoadEnvFile,
                 environment_message::ExportEnvFile, environment_message::CloseEnvironmentManager>;

EnvironmentEditor new_environment_editor(std::vector<EnvironmentRecord> environments);

// The state part of a message; no database, no task.
void environment_editor_update(EnvironmentEditor& editor, EnvironmentMessage message);

}  // namespace brimlet
