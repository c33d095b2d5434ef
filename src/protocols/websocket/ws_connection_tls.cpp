// The TLS (wss) connection: one of the two source files that compile Beast.
#include "protocols/websocket/ws_stream_tasks.hpp"

namespace brimlet::ws_stream {

Awaitable<Result<WsConnection>> open_tls_connection(runtime::Runtime& runtime, const runtime::Strand& strand,
                                                    TlsContextHandle context, OpenAttempt attempt, bool verify) {
    // Takes its own reference: OpenSSL counts the context's users.
    SSL_CTX_up_ref(context.get());
    asio::ssl::context ssl(context.get());
    auto link = make_tls_link(strand, context, ssl);
    auto opened =
        co_await open_within_deadline(link->ws, attempt.request, true, verify, attempt.deadline, attempt.timeout_ms);
    if (!opened) co_return fail(opened.error());
    co_return start_connection_tasks(runtime, strand, std::move(link), attempt.ping_interval_ms);
}

}  // namespace brimlet::ws_stream
