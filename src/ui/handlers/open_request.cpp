/*
 * Brings stored requests back into the editors. The two record functions look at the stored kind,
 * turn the record into what the HTTP, GraphQL or WebSocket view takes, and pass it to the matching
 * open function, which also switches the mode. History rows for HTTP and WebSocket then get a
 * check for credentials that were left out, with a warning that lists them.
 */
#include "ui/handlers/open_request.hpp"

#include <utility>

#include "data/json_forms.hpp"
#include "storage/stored_kind.hpp"
#include "ui/handlers/tabs.hpp"
#include "ui/views/graphql_view/stored_request.hpp"
#include "ui/views/http_request_view/request_conversions.hpp"
#include "ui/views/websocket_stored_settings.hpp"
#include "ui/views/http_request_view/request_credentials.hpp"
#include "ui/views/websocket_credentials.hpp"

namespace brimlet {

void open_http_request(AppState& state, RequestDocument document) {
    // The OAuth 2.0 status stored with a request tells of a run that is over: the new tab has none yet.
    if (auto* oauth2 = std::get_if<auth::OAuth2>(&document.auth)) oauth2->config.status = oauth2_status::Idle{};
    open_document_tab(state, std::move(document));
    state.mode = RequestKind::Http;
}

void open_graphql_request(AppState& state, std::string endpoint, const std::optional<std::string>& body_json,
                          const std::optional<StoredPairs>& headers, const std::optional<Auth>& auth) {
    // The mode switches below even if the view still has to ask the user about replacing edits.
    open_stored_graphql(state.graphql_view, StoredGraphQLRequest{std::move(endpoint), body_json, headers, auth});
    state.mode = RequestKind::GraphQL;
}

void open_websocket_request(AppState& state, std::string url, const std::optional<std::string>& request_json) {
    WebSocketView& view = state.websocket_view;
    view.url = std::move(url);
    if (request_json) {
        // Without stored settings, or with some that do not read, only the URL changes and the
        // view keeps its other settings.
        if (auto settings = read_websocket_stored_settings(*request_json)) restore_websocket_settings(view, *settings);
    }
    state.mode = RequestKind::WebSocket;
}

void open_history_record(AppState& state, const HistoryRecord& record) {
    switch (stored_kind(record)) {
        // No headers or authentication are passed for a history row, so both arrive as "not
        // stored".
        case RequestKind::GraphQL: return open_graphql_request(state, record.url, record.request_data);
        case RequestKind::WebSocket: {
            open_websocket_request(state, record.url, record.request_data);
            WebSocketView& view = state.websocket_view;
            view.left_out = websocket_left_out_credentials(view);
            if (auto labels = missing_websocket_credentials(view); !labels.empty()) {
                push_warning_toast(state.toasts, left_out_on_open_text(labels));
            }
            return;
        }
        case RequestKind::Http: break;
    }
    // Stays empty when the row has no request data or the data does not read; the tab is then
    // built from the row's method and URL alone.
    std::optional<HttpRequest> request;
    if (record.request_data) {
        if (auto read = deserialize_http_request(*record.request_data)) request = std::move(*read);
    }
    open_http_request(state,
                      request ? document_from_request(*request) : document_of_stored_method(record.method, record.url));
    // Relies on open_http_request having just made the new tab the active one.
    HttpRequestView& tab = state.tabs[state.active_tab];
    // Set before the check below, which takes it as input.
    tab.left_out = left_out_credentials(tab.document);
    if (auto labels = missing_credentials(tab.document, tab.left_out); !labels.empty()) {
        push_warning_toast(state.toasts, left_out_on_open_text(labels));
    }
}

void open_saved_record(AppState& state, const NewSavedRequest& saved) {
    if (stored_kind(saved) == RequestKind::GraphQL) {
        // A saved request without authentication data passes an explicit None, unlike a history
        // row, which passes nothing.
        const Auth auth = saved.auth_data ? auth_from_saved(saved.auth_type, *saved.auth_data) : Auth(auth::None{});
        return open_graphql_request(state, saved.url, saved.body, saved.headers, auth);
    }
    open_http_request(state, document_from_saved_request(saved));
}

}  // namespace brimlet
