#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

#include "runtime/task.hpp"

namespace brimlet::test {

// The UI sink of the tests: deliveries queue up here and the test drains them as the UI thread would.
template <class Msg>
class UiQueue {
public:
    runtime::UiSink<Msg> sink() const {
        return [state = state_](runtime::Delivery<Msg> delivery) {
            std::lock_guard lock(state->mutex);
            state->queue.push_back(std::move(delivery));
            state->changed.notify_all();
        };
    }

    // Waits until at least `count` deliveries are queued; false when `timeout` passed first.
    bool wait_for(std::size_t count, std::chrono::milliseconds timeout = std::chrono::seconds(10)) const {
        std::unique_lock lock(state_->mutex);
        return state_->changed.wait_for(lock, timeout, [&] { return state_->queue.size() >= count; });
    }

    std::size_t queued() const {
        std::lock_guard lock(state_->mutex);
        return state_->queue.size();
    }

    // Takes every queued delivery and returns the messages still wanted, in arrival order.
    std::vector<Msg> drain() const {
        std::deque<runtime::Delivery<Msg>> taken;
        {
            std::lock_guard lock(state_->mutex);
            taken.swap(state_->queue);
        }
        std::vector<Msg> messages;
        for (auto& delivery : taken) {
            runtime::deliver(std::move(delivery), [&](Msg message) { messages.push_back(std::move(message)); });
        }
        return messages;
    }

private:
    struct State {
        mutable std::mutex mutex;
        std::condition_variable changed;
        std::deque<runtime::Delivery<Msg>> queue;
    };
    std::shared_ptr<State> state_ = std::make_shared<State>();
};

}  // namespace brimlet::test
