#pragma once

#include <optional>
#include <string>

#include "data/auth.hpp"
#include "storage/records.hpp"

namespace brimlet {

struct GraphQLView;

// A GraphQL request as a collection or the history keeps it, on its way into the tab.
struct StoredGraphQLRequest {
    std::string endpoint;
    std::optional<std::string> body_json;  // {"query":...,"variables":...,"operationName":...}
    std::optional<StoredPairs> headers;
    std::optional<Auth> auth;
    bool operator==(const StoredGraphQLRequest&) const = default;
};

// What opening a stored request replaces, as the user edits it.
struct GraphQLRequestText {
    std::string endpoint;
    std::string query;
    std::string variables;
    std::string operation_name;
    StoredPairs headers;  // every row, empty ones included
    Auth auth = auth::None{};
    bool operator==(const GraphQLRequestText&) const = default;
};

GraphQLRequestText graphql_request_text(const GraphQLView& view);

// Opens the stored request in the tab: at once while the tab holds what was last opened or saved there, after the
// user agrees (ConfirmOpen) while it holds edits the replacement would lose. A request that would change nothing
// only brings the tab forward. Replacing clears the replaced request's response and ends its running send.
void open_stored_graphql(GraphQLView& view, StoredGraphQLRequest stored);

// The user's answer to the question: replace the edited request with the one waiting, or keep editing.
void answer_open_question(GraphQLView& view, bool replace);

// The tab's request, as it is now, is kept where it can be opened again.
void mark_graphql_request_kept(GraphQLView& view);

}  // namespace brimlet
