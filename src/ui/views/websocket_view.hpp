#pragma once

namespace brimlet {

// The WebSocket tab's messages, the events of its connection tasks and the handle of a new connection come with
// the WebSocket client.
struct WebSocketViewMessage {};
struct WsEvent {};
struct WsConnection {};

}  // namespace brimlet
