/*
 * Lets one thread abandon work that another is waiting on. Copies of a token share one state,
 * whose mutex guards the wake callback and pairs the flag with the condition variable. A token
 * without state ignores cancel() and simply sleeps.
 */
#include "http_client/cancel_token.hpp"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace brimlet {

struct CancelState {
    std::atomic<bool> cancelled{false};
    std::mutex mutex;
    std::condition_variable changed;
    std::function<void()> wake;
};

CancelToken CancelToken::create() { return CancelToken{std::make_shared<CancelState>()}; }

void CancelToken::cancel() const {
    if (!state) return;
    // Setting the flag under the lock keeps a sleeper from missing the notification between its
    // check and its wait.
    std::lock_guard lock(state->mutex);
    state->cancelled.store(true);
    state->changed.notify_all();
    // Runs with the mutex held, so `wake` must not register or drop a registration on this token:
    // that would deadlock.
    if (state->wake) state->wake();
}

bool CancelToken::cancelled() const { return state && state->cancelled.load(); }

bool CancelToken::sleep_for(std::chrono::milliseconds duration) const {
    if (!state) {
        std::this_thread::sleep_for(duration);
        return true;
    }
    auto remaining = duration;
    std::unique_lock lock(state->mutex);
    // In slices, so that very long back-offs cannot overflow the clock arithmetic.
    while (remaining.count() > 0) {
        auto slice = std::min<std::chrono::milliseconds>(remaining, std::chrono::hours(1));
        auto deadline = std::chrono::steady_clock::now() + slice;
        // The predicate absorbs spurious wake-ups; false here means the slice ran out.
        if (state->changed.wait_until(lock, deadline, [&] { return state->cancelled.load(); })) return false;
        remaining -= slice;
    }
    return !state->cancelled.load();
}

CancelToken::WakeRegistration CancelToken::on_cancel(std::function<void()> wake) const {
    WakeRegistration registration;
    if (!state) return registration;
    std::lock_guard lock(state->mutex);
    // There is one slot, so a later registration replaces an earlier one.
    state->wake = std::move(wake);
    registration.state = state;
    return registration;
}

CancelToken::WakeRegistration::~WakeRegistration() {
    // A moved-from registration has no state and clears nothing.
    if (!state) return;
    // Waits for a cancel() in progress, so `wake` is not running once this returns.
    std::lock_guard lock(state->mutex);
    state->wake = nullptr;
}

}  // namespace brimlet
