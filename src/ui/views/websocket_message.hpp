#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <variant>

#include "protocols/websocket/ws_event.hpp"
#include "protocols/websocket/ws_log_entry.hpp"
#include "ui/views/common/history_recording.hpp"

namespace brimlet {

// The ends of an open connection (protocols/websocket/ws_connection.hpp); messages carry it shared, so that they
// can be copied.
struct WsConnection;

// The WebSocket tab's messages, with the application's messages about the connection (an event of the connection's
// tasks, a new connection, plain Enter).
namespace ws_msg {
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
// Enter in the message composer: sends its text while connected.
struct WebSocketSendComposer {
    bool operator==(const WebSocketSendComposer&) const = default;
};
// A finished session's recording, done off the UI thread, to be listed.
struct SessionRecorded {
    HistoryRecording recording;
    bool operator==(const SessionRecorded&) const = default;
};
// The main window is closing: the session ends as a disconnect ends it, its row recorded before the program ends.
struct WindowClosing {
    bool operator==(const WindowClosing&) const = default;
};
}  // namespace ws_msg

using WebSocketViewMessageVariant = std::variant<
    ws_msg::UrlChanged, ws_msg::HeaderNameChanged, ws_msg::HeaderValueChanged,
    ws_msg::AddHeader, ws_msg::RemoveHeader, ws_msg::Connect,
    ws_msg::Disconnect, ws_msg::ConnectionClosed, ws_msg::SendText,
    ws_msg::SendBinary, ws_msg::SendPing, ws_msg::SendClose,
    ws_msg::ComposerChanged, ws_msg::HexInputChanged, ws_msg::LogFilterSelected,
    ws_msg::ToggleHeaders, ws_msg::ToggleAutoReconnect,
    ws_msg::ReconnectDelayChanged, ws_msg::MaxReconnectAttemptsChanged,
    ws_msg::LogSearchChanged, ws_msg::SubprotocolChanged, ws_msg::ClearLog,
    ws_msg::ConnectTimeoutChanged, ws_msg::PingIntervalChanged,
    ws_msg::ToggleSkipVerify, ws_msg::ToggleTlsOptions, ws_msg::ToggleAdvanced,
    ws_msg::WebSocketEvent, ws_msg::WebSocketConnected,
    ws_msg::WebSocketSendComposer, ws_msg::SessionRecorded, ws_msg::WindowClosing>;

// A class of its own so that its copies, moves and destruction are compiled once (in its own .cpp), not in
// every file that passes one on.
struct WebSocketViewMessage : WebSocketViewMessageVariant {
    using WebSocketViewMessageVariant::WebSocketViewMessageVariant;
    WebSocketViewMessage(const WebSocketViewMessage&);
    WebSocketViewMessage(WebSocketViewMessage&&) noexcept;
    WebSocketViewMessage& operator=(const WebSocketViewMessage&);
    WebSocketViewMessage& operator=(WebSocketViewMessage&&) noexcept;
    ~WebSocketViewMessage();
    friend bool operator==(const WebSocketViewMessage&, const WebSocketViewMessage&);
};

}  // namespace brimlet
