#include "ui/handlers/websocket.hpp"

#include "ui/message.hpp"
#include "util/overloaded.hpp"

namespace brimlet {

namespace m = websocket_message;

AppTask handle_websocket_message(App& app, WebSocketViewMessage message) {
    return std::visit(overloaded{
                          [&](m::WebSocketEvent& msg) { return handle_websocket_event(app, std::move(msg.event)); },
                          [&](m::WebSocketConnected& msg) {
                              handle_websocket_connected(app, std::move(msg.connection));
                              return AppTask{};
                          },
                          [&](m::WebSocketSendComposer&) {
                              send_websocket_composer(app);
                              return AppTask{};
                          },
                      },
                      message);
}

// The WebSocket client plugs in here; until it exists no connection can be open.
AppTask handle_websocket_event(App&, WsEvent) { return {}; }
void handle_websocket_connected(App&, std::shared_ptr<WsConnection>) {}

void send_websocket_composer(App& app) {
    // Plain Enter reaches here in every mode; only the WebSocket view sends on it.
    if (app.mode != RequestKind::WebSocket) return;
}

}  // namespace brimlet
