#include "protocols/oauth2/form_request.hpp"

#include <fmt/format.h>

#include "protocols/oauth2/responses.hpp"
#include "http_client/execute.hpp"

namespace brimlet {

Result<FormAnswer> post_form(const HttpClient& client, std::string_view url, const NameValuePairs& form,
                             std::string_view send_failure, const runtime::AbortHandle& abort) {
    HttpRequest request{parse_http_method("POST"), std::string(url), {}, std::nullopt, RequestConfig{}, {}, std::nullopt};
    request.headers.emplace_back("Content-Type", "application/x-www-form-urlencoded");
    request.body = form_urlencoded_serialize(form);
    // The engine's own retries and redirects stay at their defaults: none of the first, followed for the second.
    auto response = run_request(client, request, abort);
    // A call that was called off stays a cancellation: nobody is told that it failed.
    if (!response && is_cancelled(response.error().error)) return fail(std::move(response.error().error));
    if (!response && response.error().unread_body) {
        return fail(oauth2_error(fmt::format("Failed to read response body: {}", *response.error().unread_body)));
    }
    if (!response) {
        return fail(oauth2_error(fmt::format(fmt::runtime(send_failure), app_error_display(response.error().error))));
    }
    // A binary answer reads as its Base64 text, as the response's JSON form holds it.
    if (response->body_encoding == BodyEncoding::Base64) response->body = response_body_text(*response);
    return FormAnswer{response->status, std::move(response->body)};
}

std::string reader_error_text(const AppError& error) {
    if (const auto* json = std::get_if<app_error::JsonError>(&error.kind); json && json->error) {
        return json_error_text(*json->error);
    }
    return app_error_display(error);
}

std::pair<std::string, std::string> endpoint_error(std::string_view body) {
    auto answer = deserialize_oauth2_error_response(body);
    if (!answer) return {"unknown_error", std::string(body)};
    return {std::move(answer->error), answer->error_description.value_or("")};
}

}  // namespace brimlet
