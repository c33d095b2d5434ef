#pragma once

// Tasks: units of work that yield at most one message for the UI thread.

#include <atomic>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include "runtime/abort_handle.hpp"
#include "runtime/runtime.hpp"

namespace brimlet::runtime {

// Writes the error record of a task that failed with an exception.
void log_task_failure(const char* what);

// A message on its way to the UI thread, with the handle of the task or subscription that produced it.
template <class Msg>
struct Delivery {
    Msg message;
    AbortHandle origin;

    // Checked on the UI thread right before the message is applied: an aborted origin drops it.
    bool still_wanted() const { return !origin.is_aborted(); }
};

// The UI sink: posts one delivery to the UI thread. The GUI implements it with a queued call into its event loop,
// tests with a queue they drain. Called from any thread.
template <class Msg>
using UiSink = std::function<void(Delivery<Msg>)>;

// Applies a delivery unless its origin was aborted; returns whether it was applied.
template <class Msg, class Apply>
bool deliver(Delivery<Msg>&& delivery, Apply&& apply) {
    if (!delivery.still_wanted()) return false;
    std::forward<Apply>(apply)(std::move(delivery.message));
    return true;
}

// What a started task receives. `complete` may be called from any thread; only its first call counts, and
// nothing is delivered once the task is aborted.
template <class Msg>
struct TaskEnv {
    Runtime* runtime = nullptr;
    AbortHandle abort;
    std::function<void(std::optional<Msg>)> complete;
};

// A unit of work that yields one optional message. An empty `start` means no task.
template <class Msg>
struct Task {
    std::function<void(TaskEnv<Msg>)> start;

    explicit operator bool() const { return static_cast<bool>(start); }
};

// Starts `task` and returns its abort handle. Its message, if any, goes to `sink` before the handle is marked
// finished.
template <class Msg>
AbortHandle spawn(Runtime& runtime, Task<Msg> task, UiSink<Msg> sink) {
    AbortHandle handle = new_abort_handle();
    if (!task) return handle;
    runtime.track(handle);
    auto completed = std::make_shared<std::atomic<bool>>(false);
    auto complete = [handle, completed, sink = std::move(sink)](std::optional<Msg> message) {
        if (completed->exchange(true)) return;
        // Shutting the runtime down from here on leaves the message wanted; an abort before drops it.
        if (handle.begin_finish() && message) sink(Delivery<Msg>{std::move(*message), handle});
        // Only now: whoever sees the task finished finds its message already handed to the sink.
        handle.mark_finished();
    };
    task.start(TaskEnv<Msg>{&runtime, handle, std::move(complete)});
    return handle;
}

// A task that yields `message` at once; the sink delivers it on the next turn of the UI loop.
template <class Msg>
Task<Msg> ready_task(Msg message) {
    return {[message = std::move(message)](TaskEnv<Msg> env) mutable { env.complete(std::move(message)); }};
}

// Runs `work` on the blocking pool. `work` should watch the abort handle at its waits (AbortHandle::sleep_for,
// on_abort to trip a transfer's cancel flag). An exception from `work` is logged and yields no message.
template <class Msg>
Task<Msg> blocking_task(std::function<std::optional<Msg>(const AbortHandle&)> work) {
    auto shared_work = std::make_shared<const std::function<std::optional<Msg>(const AbortHandle&)>>(std::move(work));
    return {[shared_work](TaskEnv<Msg> env) {
        env.runtime->post_blocking([shared_work, env]() {
            if (env.abort.is_aborted()) return env.complete(std::nullopt);
            std::optional<Msg> result;
            try {
                result = (*shared_work)(env.abort);
            } catch (const std::exception& error) {
                log_task_failure(error.what());
            } catch (...) {
                log_task_failure("unknown error");
            }
            env.complete(std::move(result));
        });
    }};
}

// Turns the message of `task` into another one; the abort handle stays the same.
template <class To, class From, class F>
Task<To> map_task(Task<From> task, F convert) {
    if (!task) return {};
    return {[task = std::move(task), convert = std::move(convert)](TaskEnv<To> env) {
        auto complete = [convert, to = env.complete](std::optional<From> message) {
            if (!message) return to(std::nullopt);
            to(std::optional<To>(convert(std::move(*message))));
        };
        task.start(TaskEnv<From>{env.runtime, env.abort, std::move(complete)});
    }};
}

}  // namespace brimlet::runtime
