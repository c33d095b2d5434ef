/*
 * Keeps the state behind the environment manager's form. Selecting an environment copies it from
 * the list into edited_environment and its variables into the table. Name and endpoint edits go
 * straight into that copy, while variable edits and merged .env pairs stay in the table until
 * SaveEnvironment writes the rows back into the copy. The environments list itself is not changed
 * by the update.
 */
#include "ui/views/environment_editor.hpp"

#include <algorithm>

#include "util/overloaded.hpp"

namespace brimlet {

EnvironmentEditor new_environment_editor(std::vector<EnvironmentRecord> environments) {
    EnvironmentEditor editor;
    editor.environments = std::move(environments);
    editor.variable_table = new_key_value_table("Add Variable");
    return editor;
}

namespace {

// An id that is not in the list leaves no environment under edit; name, endpoint and save messages
// then do nothing until a known id is selected.
void load_into_form(EnvironmentEditor& editor, std::int32_t id) {
    auto it = std::find_if(editor.environments.begin(), editor.environments.end(),
                           [id](const EnvironmentRecord& env) { return env.id == id; });
    if (it == editor.environments.end()) {
        editor.edited_environment.reset();
        return;
    }
    editor.edited_environment = *it;
    replace_key_value_rows(editor.variable_table, it->variables);
    // Secrecy is held as a list of keys, so it is put back on the rows by key, once the new rows
    // are in the table.
    for (auto& row : editor.variable_table.rows) {
        row.secret = std::find(it->secret_keys.begin(), it->secret_keys.end(), row.key) != it->secret_keys.end();
    }
}

// Each key is looked up afresh, so a repeated key updates the row its first pair added. With a row
// A=1, the pairs A=2, B=3, B=4 give A=2 and one new row B=4, and next_id goes up by one.
void merge_pairs(KeyValueTable& table, std::vector<std::pair<std::string, std::string>>& pairs) {
    for (auto& [key, value] : pairs) {
        auto it = std::find_if(table.rows.begin(), table.rows.end(), [&](const KeyValueRow& row) { return row.key == key; });
        if (it != table.rows.end()) {
            it->value = std::move(value);
        } else {
            table.rows.push_back(KeyValueRow{std::move(key), std::move(value), table.next_id, false});
            ++table.next_id;
        }
    }
}

void rows_into_edited(EnvironmentEditor& editor) {
    if (!editor.edited_environment) return;
    auto& env = *editor.edited_environment;
    env.variables.clear();
    env.secret_keys.clear();
    for (const auto& row : editor.variable_table.rows) {
        env.variables.emplace_back(row.key, row.value);
        // A row without a key still goes into the variables but is not listed as secret.
        if (row.secret && !row.key.empty()) env.secret_keys.push_back(row.key);
    }
}

}  // namespace

void environment_editor_update(EnvironmentEditor& editor, EnvironmentMessage message) {
    // Messages without a handler of their own, such as CreateEnvironment or LoadEnvFile, fall to
    // the generic last one and change nothing.
    std::visit(overloaded{
                   [&](env_msg::SelectEditedEnvironment& msg) { load_into_form(editor, msg.id); },
                   [&](env_msg::EnvironmentNameChanged& msg) {
                       if (editor.edited_environment) editor.edited_environment->name = std::move(msg.text);
                   },
                   [&](env_msg::DefaultEndpointChanged& msg) {
                       if (editor.edited_environment) editor.edited_environment->default_endpoint = std::move(msg.text);
                   },
                   [&](env_msg::NewEnvironmentNameChanged& msg) { editor.new_environment_name = std::move(msg.text); },
                   [&](env_msg::EnvironmentVariables& msg) {
                       key_value_table_update(editor.variable_table, std::move(msg.message));
                   },
                   [&](env_msg::MergeEnvVariables& msg) { merge_pairs(editor.variable_table, msg.pairs); },
                   [&](env_msg::EnvFileLoaded& msg) {
                       if (msg.pairs) merge_pairs(editor.variable_table, *msg.pairs);
                   },
                   [&](env_msg::SaveEnvironment&) { rows_into_edited(editor); },
                   [&](env_msg::AskDeleteEnvironment& msg) { editor.pending_delete = msg.id; },
                   [&](env_msg::ConfirmDeleteEnvironment&) { editor.pending_delete.reset(); },
                   [&](env_msg::CancelDeleteEnvironment&) { editor.pending_delete.reset(); },
                   [](auto&) {},
               },
               message);
}

}  // namespace brimlet
