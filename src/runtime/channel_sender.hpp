#pragma once

// The sending end of a channel (see channel.hpp), which needs no Asio header: what only sends or holds a sender
// includes this.

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <utility>

namespace brimlet::runtime {

struct ParkedWait;  // runtime/parked_wait.hpp
// Resumes the coroutine parked in `wait` (ParkedWait::wake); out of line, so that a sender needs no Boost header.
void wake_parked(ParkedWait& wait);

namespace detail {
template <class T>
struct ChannelState {
    std::mutex mutex;
    std::condition_variable ready;  // for blocking receives
    std::deque<T> items;
    std::size_t senders = 0;
    bool receiver_alive = true;
    bool blocked_receive = false;  // a recv_blocking sleeps on `ready`
    // The one waiting asynchronous receive, resumed (without an item) when something changes. It holds no
    // executor once woken or released, so the state may outlive the runtime (a sender kept in a message).
    std::shared_ptr<ParkedWait> waiter;

    // Called with the lock held; the waiter resumes later on its own executor. A blocked receive sleeps only on an
    // empty open channel, so it is woken once, by the first item or by the close, not by every item of a flood.
    void wake_locked() {
        if (blocked_receive && (items.size() <= 1 || senders == 0)) ready.notify_all();
        if (waiter) wake_parked(*std::exchange(waiter, nullptr));
    }
};
}  // namespace detail

template <class T>
class Sender {
public:
    explicit Sender(std::shared_ptr<detail::ChannelState<T>> state) : state_(std::move(state)) { add(); }
    Sender(const Sender& other) : state_(other.state_) { add(); }
    Sender(Sender&& other) noexcept : state_(std::move(other.state_)) {}
    Sender& operator=(Sender other) noexcept {
        std::swap(state_, other.state_);
        return *this;
    }
    ~Sender() { release(); }

    // Queues `item`; false (and the item dropped) when the receiver is gone.
    bool send(T item) const {
        if (!state_) return false;
        std::lock_guard lock(state_->mutex);
        if (!state_->receiver_alive) return false;
        state_->items.push_back(std::move(item));
        state_->wake_locked();
        return true;
    }

    bool is_closed() const {
        if (!state_) return true;
        std::lock_guard lock(state_->mutex);
        return !state_->receiver_alive;
    }

private:
    void add() {
        if (!state_) return;
        std::lock_guard lock(state_->mutex);
        ++state_->senders;
    }
    void release() {
        auto state = std::move(state_);  // keeps the state (and its mutex) alive past the unlock
        if (!state) return;
        std::lock_guard lock(state->mutex);
        if (--state->senders == 0) state->wake_locked();
    }

    std::shared_ptr<detail::ChannelState<T>> state_;
};

}  // namespace brimlet::runtime
