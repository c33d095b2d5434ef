#pragma once

#include "ui/app.hpp"
#include "ui/app_task.hpp"

namespace brimlet {

AppTask handle_websocket_message(App& app, WebSocketViewMessage message);
AppTask handle_websocket_event(App& app, WsEvent event);
void handle_websocket_connected(App& app, WsConnection connection);
// Sends the composer's text while connected; otherwise nothing happens.
void send_websocket_composer(App& app);

}  // namespace brimlet
