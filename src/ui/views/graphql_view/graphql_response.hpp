#pragma once

// The answer to a GraphQL query: the response records, how the tab shows them and how a history row keeps them.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "data/http_request.hpp"
#include "data/request_config.hpp"
#include "json/error.hpp"
#include "json/value.hpp"

namespace brimlet {

struct GraphQLLocation {
    std::uint32_t line = 0;
    std::uint32_t column = 0;
    bool operator==(const GraphQLLocation&) const = default;
};

namespace path_segment {
struct Key {
    std::string text;
    bool operator==(const Key&) const = default;
};
struct Index {
    std::uint32_t index = 0;
    bool operator==(const Index&) const = default;
};
}  // namespace path_segment

// A JSON string is a Key, an integer that fits in 32 unsigned bits an Index; nothing else reads.
using GraphQLPathSegment = std::variant<path_segment::Key, path_segment::Index>;

struct GraphQLError {
    std::string message;
    std::vector<GraphQLLocation> locations;
    std::vector<GraphQLPathSegment> path;
    std::optional<json::Value> extensions;
    bool operator==(const GraphQLError&) const = default;
};

struct GraphQLResponse {
    std::optional<json::Value> data;  // a JSON null is no data
    std::vector<GraphQLError> errors;
    bool operator==(const GraphQLResponse&) const = default;
};

// A send that got an answer, whatever its status.
struct GraphQLResult {
    GraphQLResponse response;
    HeaderList headers;
    Duration duration;
    std::uint16_t status_code = 0;
    std::uint64_t size = 0;  // body bytes before any cut
    // A body the engine cut at its limit reads as no GraphQL response; this is the text it kept, to be shown.
    std::optional<std::string> unread_body;
    bool operator==(const GraphQLResult&) const = default;
};

// Reads a whole body as one GraphQL response (white space around it allowed, nothing else after it).
json::Expected<GraphQLResponse> parse_graphql_response(std::string_view body);

// No data and exactly one error with this message.
GraphQLResponse single_error_response(std::string message);

// One line per error ("Error {}: {}", " at line {} col {}", " (path: a.0.b)"); empty without errors.
std::string graphql_error_lines(const GraphQLResponse& response);

// Appends a part of a response text, after a blank line when the text already holds one.
void append_text_part(std::string& text, std::string_view part);

// The response editor's text: the error lines first, where a long answer never pushes them out of sight, then
// the indented data, separated by a blank line; "Empty response" when there is neither.
std::string graphql_response_text(const GraphQLResponse& response);

// The pairs not named content-type in any ASCII case, in order.
HeaderList headers_without_content_type(const HeaderList& headers);

// The compact form of a history row: {"data":...,"errors":[{"message","locations","path","extensions"}]}, every
// key present, object members of the data in sorted order.
std::string graphql_response_json(const GraphQLResponse& response);

}  // namespace brimlet
