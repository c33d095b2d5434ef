#pragma once

#include "ui/app.hpp"
#include "ui/app_task.hpp"
#include "ui/views/websocket_view.hpp"

namespace brimlet {

AppTask handle_websocket_message(App& app, WebSocketViewMessage message);
AppTask handle_websocket_event(App& app, WsEvent event);
void handle_websocket_connected(App& app, std::shared_ptr<WsConnection> connection);
// Sends the composer's text while the WebSocket view is shown and connected; otherwise nothing happens.
void send_websocket_composer(App& app);

}  // namespace brimlet
