#pragma once

// What the GraphQL tab's state becomes on the wire: the request body with its two JSON forms, the body of a send
// (validated) and the environment's placeholders put into a copy of the tab.

#include <optional>
#include <string>

#include "util/result.hpp"
#include "json/value.hpp"
#include "storage/records.hpp"
#include "ui/views/graphql_view/graphql_view.hpp"

namespace brimlet {

struct GraphQLRequestBody {
    std::string query;
    std::optional<json::Value> variables;  // any JSON value, held parsed
    std::optional<std::string> operation_name;
    bool operator==(const GraphQLRequestBody&) const = default;
};

// The body of a send: the query as typed after validate_graphql_query, the variables parsed when the text is not
// blank ("Invalid variables JSON: {}" with the reader's message and position), the operation name as typed when
// not blank. Each failure is a ValidationError.
Result<GraphQLRequestBody> build_graphql_request(const GraphQLView& view);

// The body a save keeps: the same without validation, unparsable variables left out.
GraphQLRequestBody lenient_graphql_body(const GraphQLView& view);

// {"query":...,"variables":...,"operationName":...} in this order, absent members left out. Compact: no blank.
std::string graphql_body_json(const GraphQLRequestBody& body);
// The same, two spaces per level (the body that is sent).
std::string graphql_body_pretty_json(const GraphQLRequestBody& body);

// Puts the variables, one pass each in list order, into the endpoint, the query and variables texts, the
// operation name, the header values (not the keys) and the authentication's texts.
void substitute_graphql_variables(GraphQLView& view, const StoredPairs& variables);

}  // namespace brimlet
