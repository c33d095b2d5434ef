#include "ui/handlers/open_request.hpp"

#include <utility>

#include <nlohmann/json.hpp>

#include "data/json_forms.hpp"
#include "json/json.hpp"
#include "json/value.hpp"
#include "ui/handlers/tabs.hpp"
#include "ui/views/common/text_editor.hpp"
#include "ui/views/http_request_view/request_conversions.hpp"

namespace brimlet {

namespace {

const json::Value* member(const json::Value::Object& object, std::string_view key) {
    for (const auto& entry : object) {
        if (entry.key == key) return &entry.value;
    }
    return nullptr;
}

const std::string* text_member(const json::Value::Object& object, std::string_view key) {
    const json::Value* value = member(object, key);
    return value ? std::get_if<std::string>(&value->value) : nullptr;
}

// The GraphQL body a recorder or a save wrote: {"query":...,"variables":...,"operationName":...}.
void fill_graphql_editors(GraphQLView& view, const std::string& body_json) {
    auto parsed = json::parse<json::Value>(body_json);
    if (!parsed) return;
    const auto* object = std::get_if<json::Value::Object>(&parsed->value);
    if (!object) return;
    const std::string* query = text_member(*object, "query");
    if (!query) return;
    view.query_editor = text_editor_with_text(*query);
    const json::Value* variables = member(*object, "variables");
    const bool has_variables = variables && !std::holds_alternative<json::Value::Null>(variables->value);
    view.variables_editor = text_editor_with_text(has_variables ? json::value_to_pretty(*variables) : std::string());
    const std::string* operation = text_member(*object, "operationName");
    view.operation_name = operation ? *operation : std::string();
}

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
    GraphQLView& view = state.graphql_view;
    view.endpoint = std::move(endpoint);
    if (body_json) fill_graphql_editors(view, *body_json);
    if (headers) replace_key_value_rows(view.headers, *headers);
    if (auth) view.auth = *auth;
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
