#include "ui/handlers/websocket.hpp"

namespace brimlet {

// The WebSocket client plugs in here; until it exists no connection can be open.
AppTask handle_websocket_message(App&, WebSocketViewMessage) { return {}; }
AppTask handle_websocket_event(App&, WsEvent) { return {}; }
void handle_websocket_connected(App&, WsConnection) {}
void send_websocket_composer(App&) {}

}  // namespace brimlet
