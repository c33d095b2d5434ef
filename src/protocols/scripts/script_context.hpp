#pragma once

// Variable substitution and the state of one run of script actions.

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace brimlet {

using ScriptVariables = std::unordered_map<std::string, std::string>;

struct ScriptContext {
    std::vector<std::string> logs;      // one line per executed Log action, already substituted
    std::vector<std::string> failures;  // failed post-response checks and extraction misses, in order
    ScriptVariables variables;          // names compared exactly
};

ScriptContext new_script_context();

// Replaces every "{{name}}" of `text` by `value`, left to right; an inserted value is not searched again.
void replace_placeholder(std::string& text, std::string_view name, std::string_view value);

// Replaces every "{{name}}" of `text` by the variable's value, one variable at a time in the map's (undefined)
// order; a placeholder without a variable stays as written.
std::string substitute_variables(const ScriptVariables& variables, std::string_view text);

}  // namespace brimlet
