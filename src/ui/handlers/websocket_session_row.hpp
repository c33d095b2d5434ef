#pragma once

// The history row of a WebSocket session.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ui/app_state.hpp"

namespace brimlet {

// The request the tab would connect with now.
WsConnectRequest websocket_connect_request(const WebSocketView& view);

// The session's settings as a compact JSON object (keys sorted): what it connected with (the tab's own when it made
// no attempt) and the tab's reconnection settings. No credential is written: the client key is null, the
// Authorization, Proxy-Authorization and Cookie headers keep their names without a value, and the URL its user
// without the password.
std::string websocket_session_request_json(const AppState& state);

// A session row holds at most this many bytes of log; the newest entries are kept.
inline constexpr std::size_t ws_session_log_budget = 1 << 20;

// The most of one entry's data a row keeps: small enough that even fully escaped (six bytes a byte) it fits the
// budget beside other entries.
constexpr std::size_t ws_session_entry_share(std::size_t budget) { return budget / 8; }

// A finished session as taken on the UI thread: cheap to take, its JSON made later, off that thread.
struct WsSessionSnapshot {
    std::string url;
    std::uint16_t status = 0;
    std::optional<std::int64_t> duration_ms;
    std::string request_json;
    std::vector<WsLogEntry> entries;  // the newest of the session, oldest first, about the budget's worth
    std::uint64_t earlier = 0;        // the session's entries before `entries` (also those the log's cap removed)
    std::optional<WsCloseFrame> server_close;  // how the server ended the session, when it did
    bool operator==(const WsSessionSnapshot&) const = default;
};

// The columns of a "WS" history row.
struct WsSessionRow {
    std::string url;
    std::uint16_t status = 0;
    std::optional<std::int64_t> duration_ms;
    std::string request_json;
    std::string response_json;
    bool operator==(const WsSessionRow&) const = default;
};

// The session's newest entries whose data fits the budget (their JSON is at least as long as their data); an
// entry's data longer than its share of the budget is cut, with a line that says so.
WsSessionSnapshot take_session_snapshot(const AppState& state, std::size_t budget = ws_session_log_budget);

// The row: the log as a JSON array of the newest entries whose JSON fits the budget; when entries were left out,
// the array starts with {"omitted_entries":N}; when the server closed the session, it ends with
// {"server_close":{"code":C,"reason":R}}.
WsSessionRow build_session_row(WsSessionSnapshot snapshot, std::size_t budget = ws_session_log_budget);

}  // namespace brimlet
