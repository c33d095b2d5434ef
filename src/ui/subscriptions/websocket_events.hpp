#pragma once

#include <cstdint>
#include <memory>

#include "runtime/subscription.hpp"
#include "ui/message_fwd.hpp"
#include "ui/websocket_connection.hpp"

namespace brimlet {

// Drains the event receiver of the connection of `generation`; its identity names the generation, so a replacing
// connection gets a subscription of its own and none of its events wait behind the old one's.
runtime::Subscription<Message> websocket_event_subscription(std::shared_ptr<WsEventSlot> slot,
                                                            std::uint64_t generation);

}  // namespace brimlet
