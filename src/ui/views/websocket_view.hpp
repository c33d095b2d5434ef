#pragma once

#include <variant>

namespace brimlet {

// The events of a connection's tasks and the handle of a new connection come with the WebSocket client.
struct WsEvent {
    bool operator==(const WsEvent&) const = default;
};
struct WsConnection {
    bool operator==(const WsConnection&) const = default;
};

// The WebSocket tab's messages (the tab's own come with the WebSocket client), then the application's messages
// about its connection: an event of the connection's tasks, a new connection, and plain Enter.
namespace websocket_message {
struct WebSocketEvent {
    WsEvent event;
    bool operator==(const WebSocketEvent&) const = default;
};
struct WebSocketConnected {
    WsConnection connection;
    bool operator==(const WebSocketConnected&) const = default;
};
struct WebSocketSendComposer {
    bool operator==(const WebSocketSendComposer&) const = default;
};
}  // namespace websocket_message

using WebSocketViewMessage = std::variant<websocket_message::WebSocketEvent, websocket_message::WebSocketConnected,
                                          websocket_message::WebSocketSendComposer>;

}  // namespace brimlet
