#include "ui/handlers/open_request.hpp"

#include <utility>

#include <nlohmann/json.hpp>

#include "data/json_forms.hpp"
#include "ui/handlers/tabs.hpp"
#include "ui/views/graphql_view/stored_request.hpp"
#include "ui/views/http_request_view/request_conversions.hpp"

namespace brimlet {

namespace {

// The pairs of a stored [[name, value], ...] array; anything else in it is passed over.
StoredPairs stored_pairs(const nlohmann::json& array) {
    StoredPairs pairs;
    if (!array.is_array()) return pairs;
    for (const auto& pair : array) {
        if (pair.is_array() && pair.size() == 2 && pair[0].is_string() && pair[1].is_string()) {
            pairs.emplace_back(pair[0].get<std::string>(), pair[1].get<std::string>());
        }
    }
    return pairs;
}

}  // namespace

void open_http_request(AppState& state, RequestDocument document) {
    // The OAuth 2.0 status stored with a request tells of a run that is over: the new tab has none yet.
    if (auto* oauth2 = std::get_if<auth::OAuth2>(&document.auth)) oauth2->config.status = oauth2_status::Idle{};
    open_document_tab(state, std::move(document));
    state.mode = RequestKind::Http;
}

void open_graphql_request(AppState& state, std::string endpoint, const std::optional<std::string>& body_json,
                          const std::optional<StoredPairs>& headers, const std::optional<Auth>& auth) {
    open_stored_graphql(state.graphql_view, StoredGraphQLRequest{std::move(endpoint), body_json, headers, auth});
    state.mode = RequestKind::GraphQL;
}

void open_websocket_request(AppState& state, std::string url, const std::optional<std::string>& request_json) {
    WebSocketView& view = state.websocket_view;
    view.url = std::move(url);
    if (request_json) {
        const nlohmann::json request = nlohmann::json::parse(*request_json, nullptr, false);
        if (request.is_object()) {
            if (auto headers = request.find("headers"); headers != request.end()) view.headers = stored_pairs(*headers);
            if (auto protocol = request.find("subprotocol"); protocol != request.end() && protocol->is_string()) {
                view.subprotocol = protocol->get<std::string>();
            }
        }
    }
    state.mode = RequestKind::WebSocket;
}

void open_history_record(AppState& state, const HistoryRecord& record) {
    if (record.method == "GRAPHQL") return open_graphql_request(state, record.url, record.request_data);
    if (record.method == "WS") return open_websocket_request(state, record.url, record.request_data);
    std::optional<HttpRequest> request;
    if (record.request_data) {
        if (auto read = deserialize_http_request(*record.request_data)) request = std::move(*read);
    }
    open_http_request(state,
                      request ? document_from_request(*request) : document_of_other_kind(record.method, record.url));
}

void open_saved_record(AppState& state, const NewSavedRequest& saved) {
    if (saved.body_type == BodyType::GraphQL) {
        const Auth auth = saved.auth_data ? auth_from_saved(saved.auth_type, *saved.auth_data) : Auth(auth::None{});
        return open_graphql_request(state, saved.url, saved.body, saved.headers, auth);
    }
    open_http_request(state, document_from_saved_request(saved));
}

}  // namespace brimlet
