// Connecting: the request and the TLS settings are checked here, the connection itself is made over its kind of
// stream (ws_connection_plain.cpp, ws_connection_tls.cpp).
#include "protocols/websocket/ws_connection.hpp"

#include <chrono>
#include <exception>
#include <utility>

#include <fmt/format.h>

#include "protocols/websocket/keepalive_task.hpp"
#include "protocols/websocket/ws_open.hpp"
#include "util/ascii.hpp"

namespace brimlet {

namespace {

std::chrono::steady_clock::time_point connect_deadline(std::uint64_t timeout_ms) {
    const auto now = std::chrono::steady_clock::now();
    const auto room = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::time_point::max() - now);
    if (timeout_ms > static_cast<std::uint64_t>(room.count())) return now + clamped_millis(UINT64_MAX);
    return now + std::chrono::milliseconds(static_cast<std::int64_t>(timeout_ms));
}

runtime::Awaitable<Result<WsConnection>> connect_once(runtime::Runtime& runtime, WsConnectRequest request) {
    auto built = build_handshake_request(request.url, request.headers, request.subprotocol);
    if (!built) co_return fail(websocket_error(fmt::format("Failed to build WebSocket request: {}", built.error())));
    const std::uint64_t timeout_ms = request.config.connect_timeout_ms;
    const auto deadline = connect_deadline(timeout_ms);
    const WsTlsConfig& tls = request.config.tls;

    const bool secure = ascii_iequals(built->scheme, "wss");
    TlsContextHandle context;
    if (secure || tls.skip_verify || tls.ca_cert_pem || tls.client_cert_pem) {
        auto made = build_tls_context(tls);
        if (!made) co_return fail(made.error());
        context = std::move(*made);
    }
    using ws_stream::connection_failed;
    if (!secure && !ascii_iequals(built->scheme, "ws")) co_return fail(connection_failed("URL error: URL scheme not supported"));
    if (built->host.empty()) co_return fail(connection_failed("URL error: No host name in the URL"));

    // The connection's own work runs on the connections' thread, where each frame's handler follows the last
    // without waking another worker.
    const runtime::Strand strand = boost::asio::make_strand(runtime.connection_io());
    const ws_stream::OpenAttempt attempt{*built, deadline, timeout_ms, request.config.ping_interval_ms};
    if (secure) {
        const bool verify = !tls.skip_verify;
        co_return co_await ws_stream::open_tls_connection(runtime, strand, std::move(context), attempt, verify);
    }
    co_return co_await ws_stream::open_plain_connection(runtime, strand, std::move(context), attempt);
}

}  // namespace

runtime::Awaitable<Result<WsConnection>> connect_websocket(runtime::Runtime& runtime, WsConnectRequest request) {
    // What a library throws on the way (a field Beast cannot hold, an allocation) ends the attempt with its cause
    // too: an attempt without an outcome would leave the tab connecting for good.
    try {
        co_return co_await connect_once(runtime, std::move(request));
    } catch (const std::exception& error) {
        co_return fail(ws_stream::connection_failed(error.what()));
    }
}

}  // namespace brimlet
