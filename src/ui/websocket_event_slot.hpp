#pragma once

// The installed connection's event receiver, shared by the application and the event subscription that drains it.

#include <mutex>
#include <optional>

#include "protocols/websocket/ws_event.hpp"
#include "runtime/channel.hpp"

namespace brimlet {

struct WsEventSlot {
    std::mutex mutex;
    std::optional<runtime::Receiver<WsEvent>> receiver;
};

}  // namespace brimlet
