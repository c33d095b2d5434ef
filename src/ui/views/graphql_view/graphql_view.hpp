#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "data/auth.hpp"
#include "data/http_request.hpp"
#include "data/request_config.hpp"
#include "util/result.hpp"
#include "runtime/abort_handle.hpp"
#include "ui/views/common/key_value_table.hpp"
#include "ui/views/common/text_editor.hpp"
#include "ui/views/graphql_view/graphql_response.hpp"
#include "ui/views/graphql_view/graphql_types.hpp"
#include "ui/views/graphql_view/schema_model.hpp"
#include "ui/views/graphql_view/stored_request.hpp"
#include "ui/views/highlight_theme.hpp"
#include "ui/views/http_request_view/http_request_types.hpp"
#include "ui/views/http_request_view/response_pane.hpp"

namespace brimlet {

// The one-line notice of the response's status row: how a save or a schema fetch went, why a field was not
// inserted, a cancelled query.
// A success shows in green, a failure in the error colour, a plain fact (a cancel) in the normal text colour.
enum class NoticeTone : std::uint8_t { Success, Failure, Plain };

struct GraphQLNotice {
    std::string text;
    NoticeTone tone = NoticeTone::Success;
    bool operator==(const GraphQLNotice&) const = default;
};

// The GraphQL mode's one tab, held in the application state for the whole run and never stored.
struct GraphQLView {
    std::string endpoint;
    TextEditorContent query_editor;
    TextEditorContent variables_editor;
    std::string operation_name;  // blank: none
    KeyValueTable headers;
    Auth auth = auth::None{};
    RequestConfig config;  // only the timeout is edited here
    GraphQLRequestTab request_tab = GraphQLRequestTab::Query;

    // The response side as the HTTP tab keeps it and the shared response area draws it: the send's status, the
    // shown text (cut like the HTTP tab's), the tab (Body or Headers), the wrap, the status code, time, size and
    // content type, and for the Headers tab a response holding only the content-type-free headers.
    ResponsePane response_pane;
    std::optional<GraphQLResponse> response;  // of the last successful send
    std::optional<std::string> unread_body;   // of that send, when the engine cut its body (GraphQLResult)
    HeaderList response_headers;  // content-type pairs left out; kept while the next send runs
    HighlightTheme highlight_theme = HighlightTheme::SolarizedDark;

    std::optional<SchemaInfo> schema;  // of the last successful introspection
    bool schema_loading = false;
    std::string schema_search;
    std::optional<std::string> selected_type;
    std::vector<std::string> suggestions;  // at most 20
    std::optional<Result<void>> validation;
    std::optional<GraphQLNotice> notice;
    bool save_menu_open = false;

    // The request as it was last opened or saved (at start, the sample): while the tab holds it, opening another
    // loses nothing. A stored request waits in `pending_open` while the user is asked whether to replace edits.
    GraphQLRequestText kept_request;
    std::optional<StoredGraphQLRequest> pending_open;

    // Sends and schema fetches are not cancelled, so each carries the number of its start: only the answer of the
    // latest one is applied, whatever order they finish in.
    std::uint64_t send_generation = 0;
    std::uint64_t fetch_generation = 0;
    // Aborts the running query; present from a send's start until its answer or Cancel.
    std::optional<runtime::AbortHandle> send_abort;
};

// The public demo endpoint the sample query is written for.
inline constexpr std::string_view default_graphql_endpoint = "https://countries.trevorblades.com/";
inline constexpr std::size_t max_suggestions = 20;
// The notice of a query the user cancelled.
inline constexpr std::string_view graphql_cancelled_notice = "Request cancelled";

// The initial tab: the demo endpoint with its sample query, one empty header row, no auth, the built-in settings.
GraphQLView new_graphql_view();

// Aborts the running query, if any; an answer already on its way is never applied.
void end_graphql_send(GraphQLView& view);

// Drops the records of the last answer: the response, the body too large to read, the cut flag.
void forget_graphql_response(GraphQLView& view);

// A copy of what a request is built from (endpoint, editors' texts, operation name, headers, auth, settings),
// without the response and schema sides.
GraphQLView graphql_request_fields(const GraphQLView& view);

}  // namespace brimlet
