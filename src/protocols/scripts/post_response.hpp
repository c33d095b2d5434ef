#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "data/http_request.hpp"
#include "util/result.hpp"
#include "protocols/scripts/script_action.hpp"
#include "protocols/scripts/script_context.hpp"

namespace brimlet {

// Runs the post-response actions in order: variables, assertions, extractions and log lines; actions that change a
// request, and Delay, do nothing here. The first failed assertion ends the run as a ValidationError holding its
// message (also appended to `failures`). When every action ran, each log line is written as an info record.
Result<void> run_post_response_actions(const std::vector<ScriptAction>& actions, const HttpResponse& response,
                                       ScriptContext& context);

// Walks `root` by a dotted path: a segment of decimal digits (one leading "+" allowed) indexes an array, any other
// segment names an object member. Null when nothing is found.
const nlohmann::json* lookup_json_path(const nlohmann::json& root, std::string_view path);

// The first 100 bytes of a body, cut back to a character boundary.
std::string_view body_excerpt(std::string_view body);

}  // namespace brimlet
