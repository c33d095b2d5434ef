#pragma once

#include <optional>
#include <string>

#include "storage/records.hpp"
#include "ui/app_state.hpp"
#include "ui/views/http_request_view/request_document.hpp"

namespace brimlet {

// Opening a stored request shows it where its kind is edited, and switches the mode there.

// A new active HTTP tab holding the document, without the status of an earlier OAuth 2.0 run.
void open_http_request(AppState& state, RequestDocument document);

// The GraphQL view takes the endpoint and what the stored body holds (query, variables, operation name); the
// headers and authentication too when they were stored. A body that does not read leaves the editors as they are.
// Edits the tab holds are replaced only once the user agrees (open_stored_graphql).
void open_graphql_request(AppState& state, std::string endpoint, const std::optional<std::string>& body_json,
                          const std::optional<StoredPairs>& headers = std::nullopt,
                          const std::optional<Auth>& auth = std::nullopt);

// The WebSocket view takes the URL, and the headers, subprotocol, connection, TLS and reconnection settings the stored
// request holds; a connection that is open stays until the user ends it.
void open_websocket_request(AppState& state, std::string url, const std::optional<std::string>& request_json);

// A history row: an HTTP exchange, a GraphQL request or a WebSocket session.
void open_history_record(AppState& state, const HistoryRecord& record);

// A saved request of a collection: a GraphQL one in the GraphQL view, any other in a new HTTP tab.
void open_saved_record(AppState& state, const NewSavedRequest& saved);

}  // namespace brimlet
