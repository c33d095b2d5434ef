/*
 * Runs one HTTP request together with its post-response actions, either directly through
 * run_send_request or as a task on the blocking pool. The task owns its input, so later changes to
 * the tab's action list do not reach a running send.
 */
#include "ui/handlers/send_request_task.hpp"

#include "http_client/execute.hpp"
#include "protocols/scripts/post_response.hpp"

namespace brimlet {

Result<HttpResponse> run_send_request(const SendRequestInput& input, const runtime::AbortHandle& abort) {
    auto response = execute_request(input.client, input.request, abort);
    // A failed execution returns at once; the actions need a response to work on.
    if (!response) return response;
    if (!input.post_response.empty()) {
        auto context = new_script_context();
        if (auto run = run_post_response_actions(input.post_response, *response, context); !run) {
            // The failure is a ValidationError already: its message follows the phrase, under one prefix.
            const auto* failed = std::get_if<app_error::ValidationError>(&run.error().kind);
            return fail(validation_error("Post-response script error: " +
                                         (failed ? failed->text : app_error_display(run.error()))));
        }
    }
    return response;
}

runtime::Task<Result<HttpResponse>> send_request_task(SendRequestInput input) {
    return runtime::blocking_task<Result<HttpResponse>>(
        [input = std::move(input)](const runtime::AbortHandle& abort) -> std::optional<Result<HttpResponse>> {
            auto result = run_send_request(input, abort);
            // An abort during the run discards the result, even a complete one, so no late answer
            // reaches the caller.
            if (abort.is_aborted()) return std::nullopt;
            return result;
        });
}

}  // namespace brimlet
