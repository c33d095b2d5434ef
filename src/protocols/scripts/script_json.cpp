/*
 * Writes script actions as JSON and reads them back through the generic json functions, driven by
 * the Record and Variants tables of the header. Editor texts take a longer path:
 * parse_request_scripts runs parse_script on each text, and that wraps the error of
 * parse_script_actions in a message. The stored column is read directly and keeps the JSON layer's
 * own error.
 */
#include "protocols/scripts/script_json.hpp"

#include "util/utf8.hpp"

namespace brimlet {

std::string serialize_script_actions(const std::vector<ScriptAction>& actions) { return json::to_pretty(actions); }

json::Expected<std::vector<ScriptAction>> parse_script_actions(std::string_view text) {
    return json::parse<std::vector<ScriptAction>>(text);
}

Result<std::vector<ScriptAction>> parse_script(std::string_view text) {
    // Answered before the parser, because blank text is not a JSON document and would be an error
    // there.
    if (trim_unicode_space(text).empty()) return std::vector<ScriptAction>{};
    auto actions = parse_script_actions(text);
    if (!actions) return fail(parse_error("Invalid script: " + json::error_text(actions.error())));
    return std::move(*actions);
}

Result<RequestScripts> parse_request_scripts(std::string_view pre_request_text, std::string_view post_response_text) {
    RequestScripts scripts;
    auto pre_request = parse_script(pre_request_text);
    if (!pre_request) return fail(std::move(pre_request.error()));
    scripts.pre_request = std::move(*pre_request);
    auto post_response = parse_script(post_response_text);
    if (!post_response) return fail(std::move(post_response.error()));
    scripts.post_response = std::move(*post_response);
    return scripts;
}

std::string serialize_request_scripts(const RequestScripts& scripts) { return json::to_pretty(scripts); }

json::Expected<RequestScripts> deserialize_request_scripts(std::string_view text) {
    return json::parse<RequestScripts>(text);
}

}  // namespace brimlet
