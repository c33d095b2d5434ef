/*
 * Sorts history rows and saved requests into request kinds. Method texts are compared by exact
 * case, so "ws" counts as Http; a saved request never yields WebSocket.
 */
#include "storage/stored_kind.hpp"

namespace brimlet {

RequestKind method_kind(std::string_view method) {
    if (method == graphql_history_method) return RequestKind::GraphQL;
    if (method == websocket_history_method) return RequestKind::WebSocket;
    return RequestKind::Http;
}

RequestKind stored_kind(const HistoryRecord& record) { return method_kind(record.method); }

RequestKind stored_kind(const NewSavedRequest& saved) {
    return saved.body_type == BodyType::GraphQL ? RequestKind::GraphQL : RequestKind::Http;
}

}  // namespace brimlet
