#pragma once

#include <cstdint>
#include <optional>

#include "storage/records.hpp"
#include "ui/app_services.hpp"
#include "ui/app_state.hpp"
#include "ui/app_task.hpp"
#include "ui/views/graphql_view/graphql_message.hpp"
#include "ui/views/graphql_view/graphql_view.hpp"

namespace brimlet {

// The GraphQL tab's request as a saved request of the collection (and folder): "GraphQL Request - " with the
// first 50 characters of the endpoint as typed, POST, the header rows with a key, the compact lenient body, body
// type graphql, the auth kind and the auth with its OAuth 2.0 secrets emptied.
NewSavedRequest graphql_saved_request(const GraphQLView& view, std::int32_t collection_id,
                                      std::optional<std::int32_t> folder_id);

// SaveToHistory (already applied to the tab): the recording of a "GRAPHQL" row with the endpoint as typed, the
// last status, time and response; the trim follows. The outcome comes back as HistoryRecorded.
AppTask save_graphql_to_history(AppState& state, AppServices& services);

// The recording's outcome: the history panel lists the newest rows and the tab shows whether it was saved; a saved
// request is the tab's kept one.
void graphql_history_recorded(AppState& state, AppServices& services, const graphql_msg::HistoryRecorded& done);

// SaveToCollection (already applied to the tab): the saved request in the collection and folder given, or without
// a collection where the sidebar's selection points; then the sidebar's collections and that collection's contents
// are read again. The tab shows the outcome, naming the collection, and says so when there is none to save into.
void save_graphql_to_collection(AppState& state, AppServices& services, std::optional<std::int32_t> collection_id,
                                std::optional<std::int32_t> folder_id);

}  // namespace brimlet
