#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "storage/records.hpp"
#include "ui/views/common/key_value_table.hpp"
#include "ui/views/environment_message.hpp"

namespace brimlet {

// The environment manager's state, with its own copy of the environment list.
struct EnvironmentEditor {
    std::vector<EnvironmentRecord> environments;
    std::string new_environment_name;
    KeyValueTable variable_table;
    std::optional<EnvironmentRecord> edited_environment;
    std::optional<std::int32_t> pending_delete;
};

EnvironmentEditor new_environment_editor(std::vector<EnvironmentRecord> environments);

// The state part of a message; no database, no task.
void environment_editor_update(EnvironmentEditor& editor, EnvironmentMessage message);

}  // namespace brimlet
