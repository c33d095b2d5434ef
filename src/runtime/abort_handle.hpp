#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>

namespace brimlet::runtime {

namespace detail {
// Defined in abort_handle.cpp, so that the many files that hold a handle need no thread headers.
struct AbortState;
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

// The handle of one running task, subscription or request. Copies share the same state; a default handle is never
// aborted. Thread-safe.
// Aborting ends the wait the task is in (through the callbacks it registered) and marks every message of the task
// as unwanted, also one already queued for the UI thread.
struct AbortHandle {
    std::shared_ptr<detail::AbortState> state;

    // Idempotent; runs each registered callback once. Callbacks run under the handle's lock: keep them short
    // (set a flag, post to an executor, wake a poll) and never touch the handle from inside.
    void abort() const;
    bool is_aborted() const;

    // Runs `on_abort` when the handle is aborted, or at once when it already is.
    [[nodiscard]] AbortRegistration on_abort(std::function<void()> on_abort) const;

    // Waits up to `duration` on the calling thread; false when aborted before or during the wait.
    bool sleep_for(std::chrono::milliseconds duration) const;

    // The task has its outcome and hands it over now: from here on, shutting the runtime down leaves it alone. False
    // (and nothing changes) when the handle was aborted first.
    [[nodiscard]] bool begin_finish() const;
    // The task has ended and handed over its message, if any: shutting the runtime down leaves it alone.
    void mark_finished() const;
    bool is_finished() const;
    // Aborts the handle unless its task has begun to finish (shutting the runtime down).
    void abort_unless_finishing() const;
    // Waits up to `limit` on the calling thread for mark_finished; false when the task had not finished by then.
    bool wait_finished(std::chrono::milliseconds limit) const;

    // The same task: copies of one handle.
    bool operator==(const AbortHandle&) const = default;
};

AbortHandle new_abort_handle();

}  // namespace brimlet::runtime
