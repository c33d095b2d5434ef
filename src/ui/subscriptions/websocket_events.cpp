/*
 * Turns the receiver parked in a shared slot into a stream of messages tagged with the
 * connection's generation. Once started, the stream owns the receiver and alternates between
 * waiting for one event and emptying the queue, until a wait returns nothing.
 */
#include "ui/subscriptions/websocket_events.hpp"

#include <fmt/format.h>

#include "runtime/stream.hpp"
#include "ui/message.hpp"
#include "ui/websocket_event_slot.hpp"

namespace brimlet {

runtime::Subscription<Message> websocket_event_subscription(std::shared_ptr<WsEventSlot> slot,
                                                            std::uint64_t generation) {
    return runtime::stream_subscription<Message>(
        fmt::format("websocket-events-{}", generation),
        [slot = std::move(slot), generation](runtime::Runtime&, runtime::AbortHandle,
                                             runtime::Emit<Message> emit) -> runtime::Awaitable<void> {
            std::optional<runtime::Receiver<WsEvent>> receiver;
            {
                // The lock covers only the swap and is released before the first co_await, so it
                // is not held while the coroutine is suspended.
                std::lock_guard lock(slot->mutex);
                // Leaves the slot empty, so a second start finds no receiver and ends at once.
                receiver = std::exchange(slot->receiver, std::nullopt);
            }
            if (!receiver) co_return;
            for (;;) {
                std::optional<WsEvent> event = co_await receiver->recv();
                if (!event) co_return;
                // Under a flood, take what is already queued without waiting again: a wait costs a thread wake-up.
                for (int taken = 0; event && taken < 1024; ++taken) {
                    emit(Message(websocket_message::WebSocketEvent{generation, std::move(*event)}));
                    event = receiver->try_recv();
                }
                // At the cap one event is already out of the queue and would be lost here. With
                // 2000 queued, the loop emits 1024, this line one more, and the next wait starts
                // on the remaining 975.
                if (event) emit(Message(websocket_message::WebSocketEvent{generation, std::move(*event)}));
            }
        });
}

}  // namespace brimlet
