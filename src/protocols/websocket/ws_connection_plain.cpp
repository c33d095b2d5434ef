// The plain (ws) connection: one of the two source files that compile Beast.
#include "protocols/websocket/ws_stream_tasks.hpp"

namespace brimlet::ws_stream {

Awaitable<Result<WsConnection>> open_plain_connection(runtime::Runtime& runtime, const runtime::Strand& strand,
                                                      TlsContextHandle context, OpenAttempt attempt) {
    auto link = make_link(strand, context);
    auto opened =
        co_await open_within_deadline(link->ws, attempt.request, false, false, attempt.deadline, attempt.timeout_ms);
    if (!opened) co_return fail(opened.error());
    co_return start_connection_tasks(runtime, strand, std::move(link), attempt.ping_interval_ms);
}

}  // namespace brimlet::ws_stream
