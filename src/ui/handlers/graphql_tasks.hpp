#pragma once

// The GraphQL tab's two tasks: a query and a schema fetch, each one request through the engine whose answer comes
// back as one GraphQL message numbered with the generation it was started with.

#include <cstdint>

#include "data/http_request.hpp"
#include "util/result.hpp"
#include "http_client/client.hpp"
#include "ui/app_task.hpp"
#include "ui/views/graphql_view/graphql_response.hpp"
#include "ui/views/graphql_view/schema_model.hpp"

namespace brimlet {

// The answer read as a GraphQL response whatever its status. A body that does not read gives one error
// "Failed to parse GraphQL response: {}" quoting at most its first 200 bytes; a body cut at the engine's size limit
// says so instead.
GraphQLResult graphql_result(HttpResponse response);

// The answer read as an introspection reply (Failed to parse introspection response: ..., Introspection errors:
// ..., No data in introspection response), whatever its status.
Result<SchemaInfo> introspection_result(const HttpResponse& response);

// Yields ResponseReceived with the result or the engine's error.
AppTask graphql_query_task(HttpRequest request, HttpClient client, std::uint64_t generation);

// Yields SchemaReceived with the schema or the error.
AppTask introspection_task(HttpRequest request, HttpClient client, std::uint64_t generation);

}  // namespace brimlet
