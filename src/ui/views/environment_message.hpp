#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "ui/views/common/key_value_table.hpp"

namespace brimlet {

// The environment manager screen's messages, then the application's messages about environments: the .env file
// results, the active environment and the manager being shown.
namespace env_msg {
struct SelectEditedEnvironment {
    std::int32_t id = 0;
    bool operator==(const SelectEditedEnvironment&) const = default;
};
struct EnvironmentNameChanged {
    std::string text;
    bool operator==(const EnvironmentNameChanged&) const = default;
};
struct DefaultEndpointChanged {
    std::string text;
    bool operator==(const DefaultEndpointChanged&) const = default;
};
struct NewEnvironmentNameChanged {
    std::string text;
    bool operator==(const NewEnvironmentNameChanged&) const = default;
};
struct EnvironmentVariables {
    KeyValueMessage message;
    bool operator==(const EnvironmentVariables&) const = default;
};
struct MergeEnvVariables {
    std::vector<std::pair<std::string, std::string>> pairs;
    bool operator==(const MergeEnvVariables&) const = default;
};
struct CreateEnvironment {
    bool operator==(const CreateEnvironment&) const = default;
};
struct SaveEnvironment {
    bool operator==(const SaveEnvironment&) const = default;
};
struct AskDeleteEnvironment {
    std::int32_t id = 0;
    bool operator==(const AskDeleteEnvironment&) const = default;
};
struct ConfirmDeleteEnvironment {
    std::int32_t id = 0;
    bool operator==(const ConfirmDeleteEnvironment&) const = default;
};
struct CancelDeleteEnvironment {
    bool operator==(const CancelDeleteEnvironment&) const = default;
};
struct LoadEnvFile {
    bool operator==(const LoadEnvFile&) const = default;
};
struct ExportEnvFile {
    bool operator==(const ExportEnvFile&) const = default;
};
struct CloseEnvironmentManager {
    bool operator==(const CloseEnvironmentManager&) const = default;
};
// The pairs read from the chosen .env file; none when no file was chosen or it could not be read (then `error`
// says why).
struct EnvFileLoaded {
    std::optional<std::vector<std::pair<std::string, std::string>>> pairs;
    std::optional<std::string> error;
    bool operator==(const EnvFileLoaded&) const = default;
};
// The .env text once it was written; none when no file was chosen or the write failed (then `error` says why).
struct EnvFileExported {
    std::optional<std::string> text;
    std::optional<std::string> error;
    bool operator==(const EnvFileExported&) const = default;
};
struct SelectEnvironment {
    std::int32_t id = 0;
    bool operator==(const SelectEnvironment&) const = default;
};
struct SetEnvironmentManagerOpen {
    bool open = false;
    bool operator==(const SetEnvironmentManagerOpen&) const = default;
};
struct ToggleEnvironmentManager {
    bool operator==(const ToggleEnvironmentManager&) const = default;
};
}  // namespace env_msg

using EnvironmentMessageVariant =
    std::variant<env_msg::SelectEditedEnvironment, env_msg::EnvironmentNameChanged,
                 env_msg::DefaultEndpointChanged, env_msg::NewEnvironmentNameChanged,
                 env_msg::EnvironmentVariables, env_msg::MergeEnvVariables,
                 env_msg::CreateEnvironment, env_msg::SaveEnvironment,
                 env_msg::AskDeleteEnvironment, env_msg::ConfirmDeleteEnvironment,
                 env_msg::CancelDeleteEnvironment, env_msg::LoadEnvFile,
                 env_msg::ExportEnvFile, env_msg::CloseEnvironmentManager,
                 env_msg::EnvFileLoaded, env_msg::EnvFileExported,
                 env_msg::SelectEnvironment, env_msg::SetEnvironmentManagerOpen,
                 env_msg::ToggleEnvironmentManager>;

// A class of its own so that its copies, moves and destruction are compiled once (in its own .cpp), not in
// every file that passes one on.
struct EnvironmentMessage : EnvironmentMessageVariant {
    using EnvironmentMessageVariant::EnvironmentMessageVariant;
    EnvironmentMessage(const EnvironmentMessage&);
    EnvironmentMessage(EnvironmentMessage&&) noexcept;
    EnvironmentMessage& operator=(const EnvironmentMessage&);
    EnvironmentMessage& operator=(EnvironmentMessage&&) noexcept;
    ~EnvironmentMessage();
    friend bool operator==(const EnvironmentMessage&, const EnvironmentMessage&);
};

}  // namespace brimlet
