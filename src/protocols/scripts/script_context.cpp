#include "protocols/scripts/script_context.hpp"

namespace brimlet {

ScriptContext new_script_context() { return {}; }

std::string substitute_variables(const ScriptVariables& variables, std::string_view text) {
    std::string result(text);
    std::string placeholder;
    for (const auto& [name, value] : variables) {
        placeholder = "{{" + name + "}}";
        std::string replaced;
        std::size_t from = 0;
        for (std::size_t at = result.find(placeholder); at != std::string::npos;
             at = result.find(placeholder, from)) {
            replaced.append(result, from, at - from);
            replaced += value;
            from = at + placeholder.size();
        }
        if (from == 0) continue;  // not found
        replaced.append(result, from, std::string::npos);
        result = std::move(replaced);
    }
    return result;
}

}  // namespace brimlet
