#pragma once

// The WebSocket tab: its state and its connection state; its messages are in websocket_message.hpp.

#include <chrono>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "protocols/websocket/ws_command.hpp"
#include "protocols/websocket/ws_config.hpp"
#include "protocols/websocket/ws_connect_request.hpp"
#include "protocols/websocket/ws_event.hpp"
#include "protocols/websocket/ws_log_entry.hpp"
#include "ui/views/common/left_out_credentials.hpp"
#include "ui/views/websocket_message.hpp"

namespace brimlet {

namespace connection_state {
struct Disconnected {
    bool operator==(const Disconnected&) const = default;
};
// An attempt is under way, or the wait before a reconnection.
struct Connecting {
    bool operator==(const Connecting&) const = default;
};
struct Connected {
    bool operator==(const Connected&) const = default;
};
struct Error {
    std::string text;
    bool operator==(const Error&) const = default;
};
}  // namespace connection_state

using ConnectionState = std::variant<connection_state::Disconnected, connection_state::Connecting,
                                     connection_state::Connected, connection_state::Error>;

struct WebSocketView {
    std::string url;  // as typed, never trimmed
    std::vector<std::pair<std::string, std::string>> headers;
    std::string header_name_input;
    std::string header_value_input;
    std::deque<WsLogEntry> message_log;  // oldest first, at most max_log_entries
    std::string message_composer;
    std::string hex_input;
    // The token of the hex input that the last binary send refused; cleared when the input is edited.
    std::optional<std::string> hex_refused;
    std::string log_search;
    std::string subprotocol;  // empty: none asked for
    WsConfig config;
    ConnectionState connection_state;
    std::uint64_t messages_sent = 0;
    std::uint64_t messages_received = 0;
    std::uint64_t bytes_sent = 0;
    std::uint64_t bytes_received = 0;
    std::optional<std::chrono::steady_clock::time_point> connected_at;
    std::uint64_t reconnect_delay_ms = 3000;
    std::uint64_t max_log_entries = 10000;
    std::uint32_t max_reconnect_attempts = 5;
    std::uint32_t reconnect_attempts = 0;
    bool show_advanced = false;
    bool auto_reconnect = false;
    bool show_tls_options = false;
    bool show_headers = false;
    LogFilter log_filter = LogFilter::All;
    // Why the last connection or attempt ended when no failure says it (the server's close); empty after the
    // user's own disconnect and once a new attempt starts.
    std::string ended_reason;
    // Entries logged in the current session (from the connection the user asked for through its automatic
    // reconnections): the session's row holds only these.
    std::uint64_t session_entries = 0;
    // A session started (Connect) and not yet recorded: its end writes a row while the log holds anything, even
    // when the session itself logged nothing.
    bool session_open = false;
    // What the session connects and reconnects with, taken at Connect; its row records these settings.
    std::optional<WsConnectRequest> session_request;
    // The close frame the server ended the last connection with.
    std::optional<WsCloseFrame> server_close;
    // Entries ever added to the log: the entry at position i is number log_appended - size + i, so the screen's
    // list can add only what is new and drop what the cap or ClearLog removed.
    std::uint64_t log_appended = 0;
    // Opened from a session row stored without these credentials: Connect waits until each has a value again.
    std::vector<LeftOutCredential> left_out;
};

}  // namespace brimlet
