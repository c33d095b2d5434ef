#pragma once

// A coroutine parked until something outside Asio wakes it (a channel): the one place that holds its handler.
// Parking it is in parked_waits.hpp.

#include <functional>
#include <mutex>
#include <utility>

#include <boost/system/error_code.hpp>

namespace brimlet::runtime {

struct ParkedWait {
    std::mutex mutex;
    // Posts the handler to its own executor; empty once taken by a wake or a release.
    std::move_only_function<void(boost::system::error_code)> resume;

    // Resumes the coroutine, once: later wakes, and wakes after a release, do nothing.
    void wake(boost::system::error_code error = {}) {
        std::unique_lock lock(mutex);
        auto taken = std::exchange(resume, nullptr);
        lock.unlock();
        if (taken) taken(error);
    }

    // Drops the handler without resuming it; the coroutine's frame goes with it. The handler holds an executor of
    // the context, so it must not outlive it.
    void release() {
        std::unique_lock lock(mutex);
        auto taken = std::exchange(resume, nullptr);
        lock.unlock();
    }
};

}  // namespace brimlet::runtime
