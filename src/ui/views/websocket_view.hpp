#pragma once

#include <memory>
#include <variant>

#include "protocols/websocket/ws_event.hpp"

namespace brimlet {

// The ends of an open connection (protocols/websocket/ws_connection.hpp); messages carry it shared, so that they
// can be copied.
struct WsConnection;

// The WebSocket tab's messages (the tab's own come with the WebSocket client), then the application's messages
// about its connection: an event of the connection's tasks, a new connection, and plain Enter.
namespace websocket_message {
struct WebSocketEvent {
    WsEvent event;
    bool operator==(const WebSocketEvent&) const = default;
};
struct WebSocketConnected {
    std::shared_ptr<WsConnection> connection;
    bool operator==(const WebSocketConnected&) const = default;
};
struct WebSocketSendComposer {
    bool operator==(const WebSocketSendComposer&) const = default;
};
}  // namespace websocket_message

using WebSocketViewMessage = std::variant<websocket_message::WebSocketEvent, websocket_message::WebSocketConnected,
                                          websocket_message::WebSocketSendComposer>;

}  // namespace brimlet
