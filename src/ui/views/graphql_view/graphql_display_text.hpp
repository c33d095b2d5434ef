#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "ui/views/graphql_view/graphql_response.hpp"

namespace brimlet {

// What the viewer shows of an answer, and whether the viewer's cut left anything out.
struct GraphQLDisplayText {
    std::string text;
    bool cut = false;
    bool operator==(const GraphQLDisplayText&) const = default;
};

// The whole text of an answer: graphql_response_text, or for a body too large to read as a GraphQL response
// (`unread_body`, as the engine read it) the error lines and then that body.
std::string graphql_whole_text(const GraphQLResponse& response, const std::optional<std::string>& unread_body);

// graphql_whole_text as the viewer shows it (cut_display_text with the body's `total_bytes`), writing no more of
// a large data member than the cut keeps: a 10 MiB answer costs the UI thread only the part on screen.
GraphQLDisplayText graphql_display_text(const GraphQLResponse& response, const std::optional<std::string>& unread_body,
                                        std::uint64_t total_bytes);

}  // namespace brimlet
