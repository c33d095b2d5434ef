/*
 * Carries a one-way abort signal from any holder of a handle to the task behind it, and the task's
 * end back to whoever waits. Copies of a handle share one state, whose mutex orders aborting,
 * registering callbacks and finishing. A task calls begin_finish before handing over its outcome
 * and mark_finished after it; abort_unless_finishing has no effect once either has happened, while
 * a plain abort still sets the flag.
 */
#include "runtime/abort_handle.hpp"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace brimlet::runtime {

namespace detail {
struct AbortState {
    // Both flags are read without the lock but set under it, so a waiter cannot miss the wake-up
    // between testing its condition and going to sleep.
    std::atomic<bool> aborted{false};
    std::atomic<bool> finished{false};
    bool finishing = false;  // under `mutex`
    std::mutex mutex;
    std::condition_variable wake;  // wakes sleep_for and wait_finished
    std::uint64_t next_id = 0;
    std::vector<std::pair<std::uint64_t, std::function<void()>>> callbacks;
};
}  // namespace detail

AbortRegistration& AbortRegistration::operator=(AbortRegistration&& other) noexcept {
    if (this != &other) {
        reset();
        state_ = std::move(other.state_);
        id_ = other.id_;
        other.state_.reset();
    }
    return *this;
}

void AbortRegistration::reset() {
    // Taking the lock waits out an abort that is running callbacks on another thread, so what a
    // callback uses may be freed once this returns. If the state is already gone, there is nothing
    // to unregister.
    if (auto state = state_.lock()) {
        std::lock_guard lock(state->mutex);
        std::erase_if(state->callbacks, [this](const auto& entry) { return entry.first == id_; });
    }
    state_.reset();
}

namespace {
// Called with the handle's lock held.
void abort_locked(detail::AbortState& state) {
    // Only the first abort sees false here; later ones leave before the callbacks.
    if (state.aborted.exchange(true, std::memory_order_acq_rel)) return;
    auto callbacks = std::move(state.callbacks);
    state.callbacks.clear();
    for (auto& [id, callback] : callbacks) callback();
    state.wake.notify_all();
}
}  // namespace

void AbortHandle::abort() const {
    if (!state) return;
    std::lock_guard lock(state->mutex);
    abort_locked(*state);
}

void AbortHandle::abort_unless_finishing() const {
    if (!state) return;
    std::lock_guard lock(state->mutex);
    if (!state->finishing && !state->finished.load(std::memory_order_acquire)) abort_locked(*state);
}

bool AbortHandle::is_aborted() const { return state && state->aborted.load(std::memory_order_acquire); }

AbortRegistration AbortHandle::on_abort(std::function<void()> on_abort) const {
    if (!state) return {};
    std::unique_lock lock(state->mutex);
    if (state->aborted.load(std::memory_order_acquire)) {
        // The callback runs without the lock here, and the empty registration has nothing to
        // remove.
        lock.unlock();
        on_abort();
        return {};
    }
    auto id = ++state->next_id;
    state->callbacks.emplace_back(id, std::move(on_abort));
    return AbortRegistration(state, id);
}

bool AbortHandle::sleep_for(std::chrono::milliseconds duration) const {
    // In slices of an hour, so that a very long back-off cannot overflow the clock arithmetic.
    constexpr std::chrono::milliseconds longest_slice = std::chrono::hours(1);
    if (!state) {
        for (; duration.count() > 0; duration -= std::min(duration, longest_slice)) {
            std::this_thread::sleep_for(std::min(duration, longest_slice));
        }
        return true;
    }
    std::unique_lock lock(state->mutex);
    const auto aborted = [this] { return state->aborted.load(std::memory_order_acquire); };
    // 90 minutes wait as 60, then 30. A zero or negative duration skips the loop, leaving only the
    // abort check.
    for (; duration.count() > 0; duration -= std::min(duration, longest_slice)) {
        if (state->wake.wait_for(lock, std::min(duration, longest_slice), aborted)) return false;
    }
    return !aborted();
}

bool AbortHandle::begin_finish() const {
    if (!state) return true;
    std::lock_guard lock(state->mutex);
    if (state->aborted.load(std::memory_order_acquire)) return false;
    state->finishing = true;
    return true;
}

void AbortHandle::mark_finished() const {
    if (!state) return;
    std::lock_guard lock(state->mutex);
    state->finished.store(true, std::memory_order_release);
    // Sleepers in sleep_for wake too, but their condition is still false, so they resume waiting.
    state->wake.notify_all();
}

bool AbortHandle::is_finished() const { return state && state->finished.load(std::memory_order_acquire); }

bool AbortHandle::wait_finished(std::chrono::milliseconds limit) const {
    if (!state) return false;
    std::unique_lock lock(state->mutex);
    return state->wake.wait_for(lock, limit, [this] { return state->finished.load(std::memory_order_acquire); });
}

AbortHandle new_abort_handle() { return AbortHandle{std::make_shared<detail::AbortState>()}; }

}  // namespace brimlet::runtime
