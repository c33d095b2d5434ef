#pragma once

// Ending WebSocket connections and starting new attempts: the user's disconnect, the end of a session with its
// history row, automatic reconnection, and the connect and reconnect tasks.

#include <chrono>
#include <cstdint>
#include <string>

#include "protocols/websocket/ws_connect_request.hpp"
#include "ui/handlers/websocket_session_row.hpp"
#include "ui/views/common/history_recording.hpp"
#include "ui/app_services.hpp"
#include "ui/app_state.hpp"
#include "ui/app_task.hpp"

namespace brimlet {

inline constexpr std::string_view websocket_log_target = "brimlet_client::ui::handlers::websocket";

// The user's disconnect, and the window's close: cancels any attempt under way, stops the connection and returns
// the task that records the session's row (recordings once asked for are made also while the program closes).
AppTask disconnect_websocket(AppState& state, AppServices& services);

// A connection that stays up this long was a success: its end gets the full number of reconnection attempts
// again. One that ends sooner counts as a failed attempt.
inline constexpr std::chrono::seconds ws_held_connection{5};

// The installed connection has ended (`was_open`) or an attempt failed: reconnects when the tab allows it, otherwise
// ends the session, whose one row covers the connection the user asked for and all its automatic reconnections.
AppTask handle_connection_closed(AppState& state, AppServices& services, std::string reason, bool was_open);

// Before the end of the installed connection is handled: one that stayed up resets the count of attempts.
void note_connection_end(WebSocketView& view);

// The task that records the current session's "WS" row off the UI thread; none when the session logged no entry.
AppTask record_websocket_session(AppState& state, AppServices& services);

// A session's recording is done: the history panel lists it.
void store_websocket_session(AppState& state, AppServices& services, const HistoryRecording& recording);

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
