#pragma once

#include <chrono>

#include <boost/asio/awaitable.hpp>

#include "protocols/websocket/ws_command.hpp"
#include "protocols/websocket/ws_event.hpp"
#include "runtime/channel.hpp"

namespace brimlet {

// Every `interval` (a new timer each cycle, no catching up): an "auto-ping" entry, then a keep-alive Ping command
// with the payload "ping". Ends when the event channel is closed (before pinging) or the command channel is
// closed (after the entry).
boost::asio::awaitable<void> websocket_keepalive_task(std::chrono::milliseconds interval,
                                                      runtime::Sender<WsEvent> events,
                                                      runtime::Sender<WsCommand> commands);

// A millisecond count as a duration the clocks can add to the current time (very long ones become about 30 years).
std::chrono::milliseconds clamped_millis(std::uint64_t ms);

}  // namespace brimlet
