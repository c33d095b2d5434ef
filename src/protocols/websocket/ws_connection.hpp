#pragma once

// Opening a WebSocket connection (ws or wss) and the ends of an open one. The connection is carried by three tasks
// on one strand: the writer (commands and the stop signal), the reader (received frames become events) and the
// keep-alive pinger.

#include <cstddef>
#include <optional>
#include <string>
#include <variant>

#include <boost/asio/awaitable.hpp>

#include "util/result.hpp"
#include "protocols/websocket/ws_command.hpp"
#include "protocols/websocket/ws_config.hpp"
#include "protocols/websocket/ws_connect_request.hpp"
#include "protocols/websocket/ws_event.hpp"
#include "runtime/abort_handle.hpp"
#include "runtime/channel.hpp"
#include "util/url_encoding.hpp"

namespace brimlet {

namespace runtime {
class Runtime;
}

// A received message may hold this many bytes; a longer one closes the connection with 1009 (message too big).
inline constexpr std::size_t ws_max_message_bytes = std::size_t{64} << 20;

// The local ends of one open connection; nothing else holds them when it is returned.
struct WsConnection {
    runtime::Receiver<WsEvent> event_receiver;
    runtime::Sender<WsCommand> command_sender;
    runtime::AbortHandle writer_handle;
    runtime::AbortHandle reader_handle;
    // A stop signal, or dropping the last copy, makes the writer close with 1000 "Client disconnected" and end.
    runtime::Sender<WsStop> shutdown_sender;
    std::optional<runtime::AbortHandle> keepalive_handle;  // absent when the ping interval is 0
};

// One attempt: builds the handshake request, connects (resolution, TCP, TLS for wss, the opening handshake) within
// `connect_timeout_ms`, checks the sub-protocol the server chose, then starts the connection's tasks on `runtime`.
// Must run in a coroutine of the runtime. Every failure is the WebSocket kind of error and starts no task.
boost::asio::awaitable<Result<WsConnection>> connect_websocket(runtime::Runtime& runtime, WsConnectRequest request);

}  // namespace brimlet
