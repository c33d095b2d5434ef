#pragma once

// Ending WebSocket connections and starting new attempts: the user's disconnect, the end of a session with its
// history row, automatic reconnection, and the connect and reconnect tasks.

#include <cstdint>
#include <string>

#include "protocols/websocket/ws_connection.hpp"
#include "ui/handlers/websocket_session_row.hpp"
#include "ui/views/common/history_recording.hpp"
#include "ui/app_services.hpp"
#include "ui/app_state.hpp"
#include "ui/app_task.hpp"

namespace brimlet {

inline constexpr std::string_view websocket_log_target = "brimlet_client::ui::handlers::websocket";

// Stops the installed connection's tasks: the writer closes with 1000 on its stop signal, the reader and the
// keep-alive task are aborted; the senders and the event slot are dropped.
void websocket_teardown(AppState& state, AppServices& services);

// The user's disconnect, and the window's close: cancels any attempt under way, stops the connection and returns
// the task that records the session's row (recordings once asked for are made also while the program closes).
AppTask disconnect_websocket(AppState& state, AppServices& services);

// The end of a connection or of a failed attempt: records the session, releases the connection and starts a
// reconnection when the tab allows one.
AppTask handle_connection_closed(AppState& state, AppServices& services, std::string reason);

// A reconnection to start once the closed session's row is written.
struct WsReconnect {
    WsConnectRequest request;
    std::uint64_t generation = 0;
    std::uint64_t delay_ms = 0;
    bool operator==(const WsReconnect&) const = default;
};

// The task that records the current session's "WS" row off the UI thread; none when the session logged no entry.
AppTask record_websocket_session(AppState& state, AppServices& services);

// A session's recording is done: the history panel lists it, then the reconnection it carries starts unless a
// later attempt or the user's disconnect superseded it.
AppTask store_websocket_session(AppState& state, AppServices& services, const HistoryRecording& recording,
                                const WsReconnect* then);

// The request the tab would connect with now.
WsConnectRequest websocket_connect_request(const WebSocketView& view);

// One attempt, as the latest one: yields WebSocketConnected or ConnectionClosed with the failure's text, or nothing
// once the user gave it up.
AppTask websocket_connect_task(AppState& state, AppServices& services, WsConnectRequest request);
// The same after waiting `delay_ms`.
AppTask websocket_reconnect_task(AppState& state, AppServices& services, WsConnectRequest request,
                                 std::uint64_t delay_ms);

// Adds without wrapping past the largest value.
constexpr std::uint64_t saturating_add(std::uint64_t a, std::uint64_t b) {
    return a > UINT64_MAX - b ? UINT64_MAX : a + b;
}

}  // namespace brimlet
