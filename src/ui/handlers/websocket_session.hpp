#pragma once

// Ending WebSocket connections and starting new attempts: the user's disconnect, the end of a session with its
// history row, automatic reconnection, and the connect and reconnect tasks.

#include <cstdint>
#include <string>

#include "protocols/websocket/ws_connection.hpp"
#include "ui/app.hpp"
#include "ui/app_task.hpp"

namespace brimlet {

inline constexpr std::string_view websocket_log_target = "brimlet_client::ui::handlers::websocket";

// Stops the installed connection's tasks: the writer closes with 1000 on its stop signal, the reader and the
// keep-alive task are aborted; the senders and the event slot are dropped.
void websocket_teardown(App& app);

// The user's disconnect: cancels any attempt under way, records the session and stops the connection.
void disconnect_websocket(App& app);

// The end of a connection or of a failed attempt: records the session, releases the connection and starts a
// reconnection when the tab allows one.
AppTask handle_connection_closed(App& app, std::string reason);

// Records the current session (the entries logged since its connection was installed) as a "WS" history row;
// nothing when it logged no entry.
void record_websocket_session(App& app);

// The request the tab would connect with now.
WsConnectRequest websocket_connect_request(const WebSocketView& view);

// One attempt of `generation`; yields WebSocketConnected or ConnectionClosed with the failure's text.
AppTask websocket_connect_task(WsConnectRequest request, std::uint64_t generation);
// The same after waiting `delay_ms`.
AppTask websocket_reconnect_task(WsConnectRequest request, std::uint64_t generation, std::uint64_t delay_ms);

// Adds without wrapping past the largest value.
constexpr std::uint64_t saturating_add(std::uint64_t a, std::uint64_t b) {
    return a > UINT64_MAX - b ? UINT64_MAX : a + b;
}

}  // namespace brimlet
