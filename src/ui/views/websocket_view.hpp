#pragma once

// The WebSocket tab: its state, its connection state and its messages, with the application's messages about the
// connection (an event of the connection's tasks, a new connection, plain Enter).

#include <chrono>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "protocols/websocket/ws_command.hpp"
#include "protocols/websocket/ws_config.hpp"
#include "protocols/websocket/ws_event.hpp"
#include "protocols/websocket/ws_log_entry.hpp"
#include "runtime/abort_handle.hpp"
#include "runtime/channel.hpp"

namespace brimlet {

// The ends of an open connection (protocols/websocket/ws_connection.hpp); messages carry it shared, so that they
// can be copied.
struct WsConnection;
// A finished session's history row and a reconnection to start after it (ui/handlers/websocket_session.hpp).
struct WsSessionRow;
struct WsReconnect;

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
    std::optional<runtime::Sender<WsCommand>> command_sender;  // present while a connection is installed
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
    // Entries logged since the current connection was installed: the session's row holds only these.
    std::uint64_t session_entries = 0;
    // Entries ever added to the log: the entry at position i is number log_appended - size + i, so the screen's
    // list can add only what is new and drop what the cap or ClearLog removed.
    std::uint64_t log_appended = 0;
};

// The connection's event receiver, shared by the application and the event subscription that drains it.
struct WsEventSlot {
    std::mutex mutex;
    std::optional<runtime::Receiver<WsEvent>> receiver;
};

// One task of the connection, so that the connection can travel inside a copyable message.
struct WsTaskSlot {
    std::mutex mutex;
    std::optional<runtime::AbortHandle> handle;
};

namespace websocket_message {
struct UrlChanged {
    std::string text;
    bool operator==(const UrlChanged&) const = default;
};
struct HeaderNameChanged {
    std::string text;
    bool operator==(const HeaderNameChanged&) const = default;
};
struct HeaderValueChanged {
    std::string text;
    bool operator==(const HeaderValueChanged&) const = default;
};
struct AddHeader {
    bool operator==(const AddHeader&) const = default;
};
struct RemoveHeader {
    std::size_t index = 0;
    bool operator==(const RemoveHeader&) const = default;
};
struct Connect {
    bool operator==(const Connect&) const = default;
};
struct Disconnect {
    bool operator==(const Disconnect&) const = default;
};
// The end of a failed attempt, tagged with the attempt's generation: a stale attempt's failure is ignored.
struct ConnectionClosed {
    std::string reason;
    std::uint64_t generation = 0;
    bool operator==(const ConnectionClosed&) const = default;
};
struct SendText {
    std::string text;
    bool operator==(const SendText&) const = default;
};
struct SendBinary {
    std::string hex;
    bool operator==(const SendBinary&) const = default;
};
struct SendPing {
    bool operator==(const SendPing&) const = default;
};
struct SendClose {
    std::string reason;
    bool operator==(const SendClose&) const = default;
};
struct ComposerChanged {
    std::string text;
    bool operator==(const ComposerChanged&) const = default;
};
struct HexInputChanged {
    std::string text;
    bool operator==(const HexInputChanged&) const = default;
};
struct LogFilterSelected {
    LogFilter filter = LogFilter::All;
    bool operator==(const LogFilterSelected&) const = default;
};
struct ToggleHeaders {
    bool operator==(const ToggleHeaders&) const = default;
};
struct ToggleAutoReconnect {
    bool operator==(const ToggleAutoReconnect&) const = default;
};
struct ReconnectDelayChanged {
    std::string text;
    bool operator==(const ReconnectDelayChanged&) const = default;
};
struct MaxReconnectAttemptsChanged {
    std::string text;
    bool operator==(const MaxReconnectAttemptsChanged&) const = default;
};
struct LogSearchChanged {
    std::string text;
    bool operator==(const LogSearchChanged&) const = default;
};
struct SubprotocolChanged {
    std::string text;
    bool operator==(const SubprotocolChanged&) const = default;
};
struct ClearLog {
    bool operator==(const ClearLog&) const = default;
};
struct ConnectTimeoutChanged {
    std::string text;
    bool operator==(const ConnectTimeoutChanged&) const = default;
};
struct PingIntervalChanged {
    std::string text;
    bool operator==(const PingIntervalChanged&) const = default;
};
struct ToggleSkipVerify {
    bool operator==(const ToggleSkipVerify&) const = default;
};
struct ToggleTlsOptions {
    bool operator==(const ToggleTlsOptions&) const = default;
};
struct ToggleAdvanced {
    bool operator==(const ToggleAdvanced&) const = default;
};

// An event of the connection of `generation`; events of an older connection are dropped.
struct WebSocketEvent {
    std::uint64_t generation = 0;
    WsEvent event;
    bool operator==(const WebSocketEvent&) const = default;
};
// A new connection from the attempt of `generation`; one from a superseded attempt is closed, not installed.
struct WebSocketConnected {
    std::uint64_t generation = 0;
    std::shared_ptr<WsConnection> connection;
    bool operator==(const WebSocketConnected&) const = default;
};
struct WebSocketSendComposer {
    bool operator==(const WebSocketSendComposer&) const = default;
};
// A finished session's row, made off the UI thread, with the reconnection (or none) to start once it is written.
struct SessionRowBuilt {
    std::shared_ptr<const WsSessionRow> row;
    std::shared_ptr<const WsReconnect> then;
    bool operator==(const SessionRowBuilt&) const = default;
};
// The main window is closing: the session ends as a disconnect ends it, its row written at once.
struct WindowClosing {
    bool operator==(const WindowClosing&) const = default;
};
}  // namespace websocket_message

using WebSocketViewMessage = std::variant<
    websocket_message::UrlChanged, websocket_message::HeaderNameChanged, websocket_message::HeaderValueChanged,
    websocket_message::AddHeader, websocket_message::RemoveHeader, websocket_message::Connect,
    websocket_message::Disconnect, websocket_message::ConnectionClosed, websocket_message::SendText,
    websocket_message::SendBinary, websocket_message::SendPing, websocket_message::SendClose,
    websocket_message::ComposerChanged, websocket_message::HexInputChanged, websocket_message::LogFilterSelected,
    websocket_message::ToggleHeaders, websocket_message::ToggleAutoReconnect,
    websocket_message::ReconnectDelayChanged, websocket_message::MaxReconnectAttemptsChanged,
    websocket_message::LogSearchChanged, websocket_message::SubprotocolChanged, websocket_message::ClearLog,
    websocket_message::ConnectTimeoutChanged, websocket_message::PingIntervalChanged,
    websocket_message::ToggleSkipVerify, websocket_message::ToggleTlsOptions, websocket_message::ToggleAdvanced,
    websocket_message::WebSocketEvent, websocket_message::WebSocketConnected,
    websocket_message::WebSocketSendComposer, websocket_message::SessionRowBuilt, websocket_message::WindowClosing>;

}  // namespace brimlet
