#pragma once

// Unbounded multi-producer channels. The channel closes when its last sender is gone: the receiver then gets the
// items still queued and after them the end. Sending fails once the receiver is gone.

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

#include <boost/asio/associated_cancellation_slot.hpp>
#include <boost/asio/associated_executor.hpp>
#include <boost/asio/async_result.hpp>
#include <boost/asio/awaitable.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/use_awaitable.hpp>

#include "runtime/channel_sender.hpp"
#include "runtime/parked_waits.hpp"

namespace brimlet::runtime {

template <class T>
class Receiver;

template <class A, class B>
boost::asio::awaitable<void> wait_for_either(Receiver<A>& first, Receiver<B>& second);

template <class T>
class Receiver {
public:
    explicit Receiver(std::shared_ptr<detail::ChannelState<T>> state) : state_(std::move(state)) {}
    Receiver(Receiver&& other) noexcept : state_(std::move(other.state_)) {}
    Receiver& operator=(Receiver&& other) noexcept {
        if (this != &other) {
            close();
            state_ = std::move(other.state_);
        }
        return *this;
    }
    Receiver(const Receiver&) = delete;
    Receiver& operator=(const Receiver&) = delete;
    ~Receiver() { close(); }

    // The next item if one is queued; nothing when the channel is empty (open or closed).
    std::optional<T> try_recv() {
        std::lock_guard lock(state_->mutex);
        return pop_locked();
    }

    // True once every sender is gone and nothing is queued.
    bool is_finished() const {
        std::lock_guard lock(state_->mutex);
        return state_->items.empty() && state_->senders == 0;
    }

    // Waits on the calling thread for the next item; nothing when the channel has closed.
    std::optional<T> recv_blocking() {
        std::unique_lock lock(state_->mutex);
        state_->blocked_receive = true;
        state_->ready.wait(lock, [this] { return !state_->items.empty() || state_->senders == 0; });
        state_->blocked_receive = false;
        return pop_locked();
    }

    // True when a receive would not wait: an item is queued or every sender is gone.
    bool is_ready() const {
        std::lock_guard lock(state_->mutex);
        return !state_->items.empty() || state_->senders == 0;
    }

    // Waits in a coroutine for the next item; nothing when the channel has closed. Cancelling the coroutine
    // (aborting its task) ends the wait with operation_aborted.
    boost::asio::awaitable<std::optional<T>> recv() {
        for (;;) {
            {
                std::lock_guard lock(state_->mutex);
                if (!state_->items.empty() || state_->senders == 0) co_return pop_locked();
            }
            co_await wait_for_change();
        }
    }

private:
    template <class A, class B>
    friend boost::asio::awaitable<void> wait_for_either(Receiver<A>& first, Receiver<B>& second);

    std::optional<T> pop_locked() {
        if (state_->items.empty()) return std::nullopt;
        T item = std::move(state_->items.front());
        state_->items.pop_front();
        return item;
    }

    boost::asio::awaitable<void> wait_for_change() {
        namespace asio = boost::asio;
        auto state = state_;
        auto initiate = [state](auto handler) {
            auto slot = asio::get_associated_cancellation_slot(handler);
            auto wait = park(std::move(handler));
            std::lock_guard lock(state->mutex);
            if (!state->items.empty() || state->senders == 0) return wait->wake();
            state->waiter = wait;
            if (slot.is_connected()) {
                slot.assign([state, weak = std::weak_ptr<ParkedWait>(wait)](asio::cancellation_type) {
                    auto wait = weak.lock();
                    if (!wait) return;  // already woken and gone
                    std::lock_guard lock(state->mutex);
                    if (state->waiter == wait) state->waiter = nullptr;
                    wait->wake(asio::error::operation_aborted);
                });
            }
        };
        co_await asio::async_initiate<const asio::use_awaitable_t<>, void(boost::system::error_code)>(
            std::move(initiate), asio::use_awaitable);
    }

    void close() {
        auto state = std::move(state_);  // keeps the state (and its mutex) alive past the unlock
        if (!state) return;
        std::deque<T> dropped;  // destroyed after the unlock
        std::lock_guard lock(state->mutex);
        state->receiver_alive = false;
        dropped.swap(state->items);
    }

    std::shared_ptr<detail::ChannelState<T>> state_;
};

// Waits in a coroutine until either receiver is ready (see is_ready) and takes nothing; the caller then looks at both.
// Both receivers must belong to the calling coroutine alone. Cancelling the coroutine ends the wait with
// operation_aborted.
template <class A, class B>
boost::asio::awaitable<void> wait_for_either(Receiver<A>& first, Receiver<B>& second) {
    namespace asio = boost::asio;
    auto a = first.state_;
    auto b = second.state_;
    auto initiate = [a, b](auto handler) {
        auto slot = asio::get_associated_cancellation_slot(handler);
        // One wait in both channels: whichever wakes it first resumes the coroutine, and the waiter left behind in
        // the other channel does nothing.
        auto wait = park(std::move(handler));
        const auto arm = [&wait](auto& state) {
            std::lock_guard lock(state->mutex);
            if (!state->items.empty() || state->senders == 0) return true;
            state->waiter = wait;
            return false;
        };
        if (arm(a) || arm(b)) return wait->wake();
        if (slot.is_connected()) {
            slot.assign([a, b, weak = std::weak_ptr<ParkedWait>(wait)](asio::cancellation_type) {
                auto wait = weak.lock();
                if (!wait) return;
                const auto disarm = [&wait](auto& state) {
                    std::lock_guard lock(state->mutex);
                    if (state->waiter == wait) state->waiter = nullptr;
                };
                disarm(a);
                disarm(b);
                wait->wake(asio::error::operation_aborted);
            });
        }
    };
    co_await asio::async_initiate<const asio::use_awaitable_t<>, void(boost::system::error_code)>(std::move(initiate),
                                                                                                  asio::use_awaitable);
}

template <class T>
std::pair<Sender<T>, Receiver<T>> make_channel() {
    auto state = std::make_shared<detail::ChannelState<T>>();
    return {Sender<T>(state), Receiver<T>(state)};
}

}  // namespace brimlet::runtime
