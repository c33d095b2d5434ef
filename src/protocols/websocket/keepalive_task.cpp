/*
 * Queues a ping at a fixed interval until one of its two channels refuses a message; each round
 * logs the ping through events and then requests it through commands, without touching a socket
 * itself.
 */
#include "protocols/websocket/keepalive_task.hpp"

#include <boost/asio/steady_timer.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>

#include "protocols/websocket/ws_log.hpp"

namespace brimlet {

// Capped at 30 years, or 946080000000 ms, so that neither the signed cast nor the timer's sum of
// now and interval overflows.
std::chrono::milliseconds clamped_millis(std::uint64_t ms) {
    constexpr std::uint64_t kLongest = std::chrono::duration_cast<std::chrono::milliseconds>(
                                           std::chrono::hours(24) * 365 * 30)
                                           .count();
    return std::chrono::milliseconds(static_cast<std::int64_t>(std::min(ms, kLongest)));
}

boost::asio::awaitable<void> websocket_keepalive_task(std::chrono::milliseconds interval,
                                                      runtime::Sender<WsEvent> events,
                                                      runtime::Sender<WsCommand> commands) {
    namespace asio = boost::asio;
    for (;;) {
        // The wait opens the round, so the first ping comes one interval after the start.
        asio::steady_timer timer(co_await asio::this_coro::executor, interval);
        co_await timer.async_wait(asio::use_awaitable);
        if (!events.send(ws_event::Message{make_log_entry(">", WsMessageType::Ping, "auto-ping")})) co_return;
        if (!commands.send(ws_command::Ping{{'p', 'i', 'n', 'g'}, true})) co_return;
    }
}

}  // namespace brimlet
