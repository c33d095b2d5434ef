/*
 * Keeps the GraphQL tab's request in the history or in a collection. A history save takes a
 * snapshot of the tab and returns a task; its outcome comes back as a message that
 * graphql_history_recorded applies. A collection save is finished within one call, with
 * graphql_saved_request building the record. On success either path updates the request the tab
 * counts as kept, then reports the outcome through graphql_view_update.
 */
#include "ui/handlers/graphql_saves.hpp"

#include <utility>

#include "data/json_forms.hpp"
#include "storage/collections.hpp"
#include "storage/stored_kind.hpp"
#include "ui/handlers/collection_save.hpp"
#include "ui/handlers/history.hpp"
#include "ui/history_recorder.hpp"
#include "ui/message.hpp"
#include "ui/views/graphql_view/graphql_view_update.hpp"
#include "ui/views/graphql_view/request_body.hpp"
#include "ui/views/graphql_view/stored_request.hpp"
#include "ui/views/http_request_view/request_conversions.hpp"
#include "util/overloaded.hpp"
#include "util/url_userinfo.hpp"
#include "util/utf8.hpp"

namespace brimlet {

namespace {

constexpr std::size_t name_endpoint_chars = 50;

// An unmeasured time stays empty rather than becoming 0, so the history row can tell the two
// apart.
std::optional<std::int64_t> whole_millis(const std::optional<Duration>& elapsed) {
    if (!elapsed) return std::nullopt;
    return static_cast<std::int64_t>(elapsed->whole_millis());
}

}  // namespace

NewSavedRequest graphql_saved_request(const GraphQLView& view, std::int32_t collection_id,
                                      std::optional<std::int32_t> folder_id) {
    NewSavedRequest saved;
    saved.collection_id = collection_id;
    saved.folder_id = folder_id;
    // The limit counts characters while substr counts bytes, so the helper converts it: fifty
    // two-byte letters keep 100 bytes, and no character is split.
    saved.name = "GraphQL Request - " + view.endpoint.substr(0, utf8_prefix_bytes(view.endpoint, name_endpoint_chars));
    saved.method = "POST";
    saved.url = view.endpoint;
    for (const KeyValueRow& row : view.headers.rows) {
        if (!row.key.empty()) saved.headers.emplace_back(row.key, row.value);
    }
    // The lenient body has no error to handle here, so a tab whose request would not build for
    // sending can still be saved.
    saved.body = graphql_body_json(lenient_graphql_body(view));
    saved.body_type = BodyType::GraphQL;
    // The kind is taken from the full auth, so it is recorded even when there is no auth data to
    // store.
    saved.auth_type = auth_kind_of(view.auth);
    // The credentials go to the keyring once the row has its id.
    if (auto auth_data = auth_to_storage_json(auth_without_credentials(view.auth))) saved.auth_data = std::move(*auth_data);
    return saved;
}

AppTask save_graphql_to_history(AppState& state, AppServices& services) {
    const GraphQLView& view = state.graphql_view;
    std::shared_ptr<const GraphQLResponse> response;
    if (view.response) response = std::make_shared<const GraphQLResponse>(*view.response);
    // What the tab holds now is what is kept once the row is stored.
    auto saved = std::make_shared<const GraphQLRequestText>(graphql_request_text(view));
    // The first function builds the row from values captured now, so later edits in the tab do not
    // reach it; the endpoint passes through without_url_password before it is captured. The second
    // pairs the outcome with the snapshot of the same moment.
    return record_history_task(
        services.history_recorder,
        [request_json = graphql_body_json(lenient_graphql_body(view)), response,
         endpoint = without_url_password(view.endpoint),
         status = view.response_pane.response_status,
         duration = whole_millis(view.response_pane.response_duration)] {
            std::optional<std::string> response_json;
            if (response) response_json = graphql_response_json(*response);
            return NewHistoryRow{std::string(graphql_history_method), endpoint, status, duration, request_json,
                                 std::move(response_json)};
        },
        [saved](HistoryRecording recording) {
            return Message(message::GraphQL{graphql_msg::HistoryRecorded{std::move(recording), saved}});
        });
}

void graphql_history_recorded(AppState& state, AppServices& services, const graphql_msg::HistoryRecorded& done) {
    Result<void> stored = apply_history_recording(state, services, done.recording);
    // The snapshot from the start of the save becomes the kept request, not the tab's present
    // text: edits made while the recording ran must still count as not kept.
    if (stored && done.saved) state.graphql_view.kept_request = *done.saved;
    graphql_view_update(state.graphql_view, graphql_msg::HistorySaved{std::move(stored)},
                        services.platform.clipboard);
}

void save_graphql_to_collection(AppState& state, AppServices& services, std::optional<std::int32_t> collection_id,
                                std::optional<std::int32_t> folder_id) {
    // The callback gets the collection and folder already settled, so the record is built only for
    // a known target. The full auth is passed beside it because the record holds a copy without
    // the credentials.
    CollectionSaveOutcome outcome = save_to_collection(
        state, services, collection_id, folder_id,
        [&](std::int32_t target_collection, std::optional<std::int32_t> target_folder) -> Result<NewSavedRequest> {
            return graphql_saved_request(state.graphql_view, target_collection, target_folder);
        },
        state.graphql_view.auth);
    // The tab's present state can be marked here, as no task ran between building the record and
    // this line. The outcome must be tested before it is moved into the message below.
    if (outcome) mark_graphql_request_kept(state.graphql_view);
    graphql_view_update(state.graphql_view, graphql_msg::CollectionSaved{std::move(outcome)},
                        services.platform.clipboard);
}

}  // namespace brimlet
