/*
 * Runs one request on a blocking thread and reads the answer into a query result or a schema. Each
 * task executes the request, hands the response to its reader and wraps the outcome in a message
 * with the generation it was given. An engine failure travels as an error in that message. An
 * unreadable body becomes a response holding one error for a query, but a failed result for a
 * schema.
 */
#include "ui/handlers/graphql_tasks.hpp"

#include <utility>

#include <fmt/format.h>

#include "http_client/body_reader.hpp"
#include "http_client/execute.hpp"
#include "ui/handlers/graphql_introspection.hpp"
#include "ui/message.hpp"
#include "util/utf8.hpp"

namespace brimlet {

namespace {

constexpr std::size_t excerpt_bytes = 200;

// The size counts the whole body, even the part the engine did not keep. A body of exactly the cap
// is complete and not counted as cut.
bool cut_at_limit(const HttpResponse& response) { return response.size > kResponseBodyCap; }

// The text kept of a body the engine cut is no whole JSON document, and saying why beats a parse error.
std::string truncated_text(const HttpResponse& response) {
    return fmt::format("Response truncated ({} bytes total, showing first {} bytes)", response.size,
                       kResponseBodyCap);
}

}  // namespace

// Taken by value because the body and headers are moved out into the result.
GraphQLResult graphql_result(HttpResponse response) {
    // A binary answer reads as its Base64 text, as the response's JSON form holds it.
    if (response.body_encoding == BodyEncoding::Base64) response.body = response_body_text(response);
    GraphQLResult result;
    // Tested before parsing, since a cut document would only give a misleading parse error.
    if (cut_at_limit(response)) {
        result.response =
            single_error_response(fmt::format("{}: too large to read as a GraphQL response", truncated_text(response)));
        // What was read is still worth seeing, as the HTTP tab shows it.
        result.unread_body = std::move(response.body);
    } else if (auto parsed = parse_graphql_response(response.body)) {
        result.response = std::move(*parsed);
    } else {
        const std::string_view body = response.body;
        // The excerpt ends on a character boundary: if a three-byte character starts at offset
        // 198, the cut at 200 would split it, so 198 bytes are quoted.
        result.response = single_error_response(fmt::format(
            "Failed to parse GraphQL response: {}", body.substr(0, utf8_floor_boundary(body, excerpt_bytes))));
    }
    // Filled in for all three outcomes above, so the status, headers, time and size are there even
    // when the body could not be read.
    result.headers = std::move(response.headers);
    result.duration = response.duration;
    result.status_code = response.status;
    result.size = response.size;
    return result;
}

Result<SchemaInfo> introspection_result(const HttpResponse& response) {
    if (cut_at_limit(response)) {
        return fail(parse_error(fmt::format("Failed to parse introspection response: {}", truncated_text(response))));
    }
    // The response is const here, so the Base64 text is made for this call instead of replacing
    // the body.
    if (response.body_encoding == BodyEncoding::Base64) return read_introspection_reply(response_body_text(response));
    return read_introspection_reply(response.body);
}

AppTask graphql_query_task(HttpRequest request, HttpClient client, std::uint64_t generation) {
    return runtime::blocking_task<Message>(
        [request = std::move(request), client = std::move(client), generation](const runtime::AbortHandle& abort) {
            // The abort handle goes into the engine, so a cancel can act while the request is
            // running.
            auto response = execute_request(client, request, abort);
            std::expected<GraphQLResult, AppError> result =
                response ? std::expected<GraphQLResult, AppError>(graphql_result(std::move(*response)))
                         : std::unexpected(std::move(response.error()));
            // A message is returned on failure too; without it the tab would get no answer to this
            // send.
            return std::optional<Message>(graphql_msg::ResponseReceived{generation, std::move(result)});
        });
}

AppTask introspection_task(HttpRequest request, HttpClient client, std::uint64_t generation) {
    return runtime::blocking_task<Message>(
        [request = std::move(request), client = std::move(client), generation](const runtime::AbortHandle& abort) {
            auto response = execute_request(client, request, abort);
            // The response is only read here, unlike in the query task, because the schema result
            // keeps nothing of it.
            Result<SchemaInfo> result = response ? introspection_result(*response)
                                                 : Result<SchemaInfo>(std::unexpected(std::move(response.error())));
            return std::optional<Message>(graphql_msg::SchemaReceived{generation, std::move(result)});
        });
}

}  // namespace brimlet
