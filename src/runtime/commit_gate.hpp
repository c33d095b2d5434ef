#pragma once

#include <atomic>
#include <memory>

namespace brimlet::runtime {

// Lets a task's last step that cannot be undone (a commit) and a cancel from the UI exclude each other: whichever
// comes first wins, so a cancel never hides work that was kept and a commit never follows a cancel. Copies share
// one state; thread-safe.
struct CommitGate {
    std::shared_ptr<std::atomic<int>> state = std::make_shared<std::atomic<int>>(open);

    // True when this cancels: the commit has not begun. False once it has (or after an earlier cancel).
    bool cancel() const {
        int expected = open;
        return state->compare_exchange_strong(expected, cancelled, std::memory_order_acq_rel);
    }
    // True when the commit may go ahead; from then on cancel() fails. False after a cancel.
    bool begin_commit() const {
        int expected = open;
        return state->compare_exchange_strong(expected, committing, std::memory_order_acq_rel);
    }
    bool is_cancelled() const { return state->load(std::memory_order_acquire) == cancelled; }

    bool operator==(const CommitGate&) const = default;

private:
    static constexpr int open = 0;
    static constexpr int cancelled = 1;
    static constexpr int committing = 2;
};

}  // namespace brimlet::runtime
