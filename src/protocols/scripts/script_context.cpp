/*
 * Fills {{name}} placeholders: substitute_variables copies the text and runs replace_placeholder
 * on that copy once per variable, so a value put in for one variable is searched again for the
 * variables that come later.
 */
#include "protocols/scripts/script_context.hpp"

namespace brimlet {

ScriptContext new_script_context() { return {}; }

void replace_placeholder(std::string& text, std::string_view name, std::string_view value) {
    const std::string placeholder = "{{" + std::string(name) + "}}";
    std::size_t at = text.find(placeholder);
    if (at == std::string::npos) return;
    std::string replaced;
    std::size_t from = 0;
    for (; at != std::string::npos; at = text.find(placeholder, from)) {
        replaced.append(text, from, at - from);
        replaced += value;
        // Skips the whole placeholder in the unchanged source, so a value that holds its own
        // placeholder cannot loop.
        from = at + placeholder.size();
    }
    replaced.append(text, from, std::string::npos);
    text = std::move(replaced);
}

std::string substitute_variables(const ScriptVariables& variables, std::string_view text) {
    std::string result(text);
    for (const auto& [name, value] : variables) replace_placeholder(result, name, value);
    return result;
}

}  // namespace brimlet
