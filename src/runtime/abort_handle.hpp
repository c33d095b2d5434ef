#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace brimlet::runtime {

namespace detail {
struct AbortState {
    std::atomic<bool> aborted{false};
    std::atomic<bool> finished{false};  // the task has yielded its result; shutdown leaves it alone
    std::mutex mutex;
    std::condition_variable wake;  // wakes sleep_for
    std::uint64_t next_id = 0;
    std::vector<std::pair<std::uint64_t, std::function<void()>>> callbacks;
};
}  // namespace detail

// Unregisters an abort callback when destroyed; after that the callback never runs (and is not running).
class AbortRegistration {
public:
    AbortRegistration() = default;
    AbortRegistration(std::weak_ptr<detail::AbortState> state, std::uint64_t id) : state_(std::move(state)), id_(id) {}
    AbortRegistration(AbortRegistration&& other) noexcept { *this = std::move(other); }
    AbortRegistration& operator=(AbortRegistration&& other) noexcept;
    AbortRegistration(const AbortRegistration&) = delete;
    AbortRegistration& operator=(const AbortRegistration&) = delete;
    ~AbortRegistration() { reset(); }

    void reset();

private:
    std::weak_ptr<detail::AbortState> state_;
    std::uint64_t id_ = 0;
};

// The handle of one running task or subscription. Copies share the same state.
// Aborting ends the wait the task is in (through the callbacks it registered) and marks every message of the task
// as unwanted, also one already queued for the UI thread.
struct AbortHandle {
    std::shared_ptr<detail::AbortState> state;

    // Idempotent; runs each registered callback once. Callbacks run under the handle's lock: keep them short
    // (set a flag, post to an executor) and never touch the handle from inside.
    void abort() const;
    bool is_aborted() const { return state && state->aborted.load(std::memory_order_acquire); }

    // Runs `on_abort` when the handle is aborted, or at once when it already is.
    [[nodiscard]] AbortRegistration on_abort(std::function<void()> on_abort) const;

    // Waits up to `duration` on the calling thread; false when aborted before or during the wait.
    bool sleep_for(std::chrono::nanoseconds duration) const;

    // The same task: copies of one handle.
    bool operator==(const AbortHandle&) const = default;
};

AbortHandle new_abort_handle();

}  // namespace brimlet::runtime
