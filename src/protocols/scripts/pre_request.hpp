#pragma once

#include <vector>

#include "data/http_request.hpp"
#include "util/result.hpp"
#include "protocols/scripts/script_action.hpp"
#include "protocols/scripts/script_context.hpp"

namespace brimlet {

// Runs the pre-request actions in order on `request` and `context`. Checks and extractions are skipped; Delay only
// warns. The first error (a SetMethod outside the nine standard methods) stops the run; earlier actions keep their
// effects.
Result<void> apply_pre_request_actions(const std::vector<ScriptAction>& actions, HttpRequest& request,
                                       ScriptContext& context);

}  // namespace brimlet
