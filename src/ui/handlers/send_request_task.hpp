#pragma once

// The asynchronous half of sending an HTTP tab's request: execution, then the post-response actions.

#include <vector>

#include "data/http_request.hpp"
#include "util/result.hpp"
#include "http_client/client.hpp"
#include "protocols/scripts/script_action.hpp"
#include "runtime/task.hpp"

namespace brimlet {

// What the task owns; only the client is shared with the application state.
struct SendRequestInput {
    HttpRequest request;                           // built once by the send, as the pre-request actions left it
    HttpClient client;
    std::vector<ScriptAction> post_response;       // a copy of the tab's list
};

// Executes the request and runs the post-response actions on a successful response. The response carries the
// request's URL (before any redirect) and its method as sent. A failed assertion turns the response into
// ValidationError "Post-response script error: ..." with the assertion's message. Blocking; aborting `abort` ends the
// execution at its current wait.
Result<HttpResponse> run_send_request(const SendRequestInput& input, const runtime::AbortHandle& abort);

// The abortable task on the blocking pool; it yields its result once, and nothing when aborted. The caller maps the
// result into the tab's message (map_task).
runtime::Task<Result<HttpResponse>> send_request_task(SendRequestInput input);

}  // namespace brimlet
