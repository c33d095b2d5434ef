#include "ui/handlers/open_request.hpp"

#include <cstdint>
#include <limits>
#include <utility>

#include <nlohmann/json.hpp>

#include "data/json_forms.hpp"
#include "ui/handlers/tabs.hpp"
#include "ui/views/graphql_view/stored_request.hpp"
#include "ui/views/http_request_view/request_conversions.hpp"
#include "ui/views/http_request_view/request_credentials.hpp"
#include "ui/views/websocket_credentials.hpp"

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

// A stored number that fits the field replaces it; anything else leaves it.
template <class T>
void restore_number(const nlohmann::json& object, std::string_view key, T& field) {
    const auto found = object.find(key);
    if (found == object.end() || !found->is_number_unsigned()) return;
    const auto value = found->get<std::uint64_t>();
    if (value <= std::numeric_limits<T>::max()) field = static_cast<T>(value);
}

void restore_flag(const nlohmann::json& object, std::string_view key, bool& field) {
    if (const auto found = object.find(key); found != object.end() && found->is_boolean()) field = found->get<bool>();
}

void restore_optional_text(const nlohmann::json& object, std::string_view key, std::optional<std::string>& field) {
    const auto found = object.find(key);
    if (found == object.end()) return;
    if (found->is_string()) field = found->get<std::string>();
    if (found->is_null()) field.reset();
}

const nlohmann::json* object_member(const nlohmann::json& object, std::string_view key) {
    const auto found = object.find(key);
    return found != object.end() && found->is_object() ? &*found : nullptr;
}

// The settings a session row keeps: connection settings, TLS options (the client key is never stored) and
// reconnection.
void restore_websocket_settings(WebSocketView& view, const nlohmann::json& request) {
    if (const nlohmann::json* config = object_member(request, "config")) {
        restore_number(*config, "connect_timeout_ms", view.config.connect_timeout_ms);
        restore_number(*config, "ping_interval_ms", view.config.ping_interval_ms);
        if (const nlohmann::json* tls = object_member(*config, "tls")) {
            restore_flag(*tls, "skip_verify", view.config.tls.skip_verify);
            // Verification turned off is shown, not left folded away.
            if (view.config.tls.skip_verify) view.show_tls_options = true;
            restore_optional_text(*tls, "ca_cert_pem", view.config.tls.ca_cert_pem);
            restore_optional_text(*tls, "client_cert_pem", view.config.tls.client_cert_pem);
        }
    }
    if (const nlohmann::json* reconnect = object_member(request, "reconnect")) {
        restore_flag(*reconnect, "auto_reconnect", view.auto_reconnect);
        restore_number(*reconnect, "max_reconnect_attempts", view.max_reconnect_attempts);
        restore_number(*reconnect, "reconnect_delay_ms", view.reconnect_delay_ms);
    }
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
            restore_websocket_settings(view, request);
        }
    }
    state.mode = RequestKind::WebSocket;
}

void open_history_record(AppState& state, const HistoryRecord& record) {
    if (record.method == "GRAPHQL") return open_graphql_request(state, record.url, record.request_data);
    if (record.method == "WS") {
        open_websocket_request(state, record.url, record.request_data);
        WebSocketView& view = state.websocket_view;
        view.left_out = websocket_left_out_credentials(view);
        if (auto labels = missing_websocket_credentials(view); !labels.empty()) {
            push_warning_toast(state.toasts, left_out_on_open_text(labels));
        }
        return;
    }
    std::optional<HttpRequest> request;
    if (record.request_data) {
        if (auto read = deserialize_http_request(*record.request_data)) request = std::move(*read);
    }
    open_http_request(state,
                      request ? document_from_request(*request) : document_of_other_kind(record.method, record.url));
    HttpRequestView& tab = state.tabs[state.active_tab];
    tab.left_out = left_out_credentials(tab.document);
    if (auto labels = missing_credentials(tab.document, tab.left_out); !labels.empty()) {
        push_warning_toast(state.toasts, left_out_on_open_text(labels));
    }
}

void open_saved_record(AppState& state, const NewSavedRequest& saved) {
    if (saved.body_type == BodyType::GraphQL) {
        const Auth auth = saved.auth_data ? auth_from_saved(saved.auth_type, *saved.auth_data) : Auth(auth::None{});
        return open_graphql_request(state, saved.url, saved.body, saved.headers, auth);
    }
    open_http_request(state, document_from_saved_request(saved));
}

}  // namespace brimlet
