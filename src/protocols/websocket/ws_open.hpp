#pragma once

// Opening a connection over each kind of stream, each compiled on its own (ws_connection_plain.cpp,
// ws_connection_tls.cpp): what connect_websocket calls once it knows the kind.

#include <chrono>
#include <cstdint>
#include <string_view>

#include <fmt/format.h>

#include "protocols/websocket/handshake_request.hpp"
#include "protocols/websocket/tls_connector.hpp"
#include "protocols/websocket/ws_connection.hpp"
#include "runtime/async.hpp"
#include "util/app_error.hpp"

namespace brimlet::ws_stream {

// What one attempt connects to and within what time.
struct OpenAttempt {
    const WsHandshakeRequest& request;
    std::chrono::steady_clock::time_point deadline;
    std::uint64_t timeout_ms = 0;  // for the timeout's text
    std::uint64_t ping_interval_ms = 0;
};

inline AppError connection_failed(std::string_view text) {
    return websocket_error(fmt::format("WebSocket connection failed: {}", text));
}

// Connects over TCP (ws) and starts the connection's tasks on `strand`.
runtime::Awaitable<Result<WsConnection>> open_plain_connection(runtime::Runtime& runtime, const runtime::Strand& strand,
                                                               TlsContextHandle context, OpenAttempt attempt);

// Connects over TLS (wss), verifying the server unless `verify` is false, and starts the connection's tasks.
runtime::Awaitable<Result<WsConnection>> open_tls_connection(runtime::Runtime& runtime, const runtime::Strand& strand,
                                                             TlsContextHandle context, OpenAttempt attempt,
                                                             bool verify);

}  // namespace brimlet::ws_stream
