#pragma once

// Socket and timer work: tasks written as Asio coroutines on the runtime's io_context.

#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

#include <boost/asio/as_tuple.hpp>
#include <boost/asio/async_result.hpp>
#include <boost/asio/awaitable.hpp>
#include <boost/asio/bind_cancellation_slot.hpp>
#include <boost/asio/cancellation_signal.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <boost/asio/use_awaitable.hpp>

#include "runtime/task.hpp"

namespace brimlet::runtime {

namespace asio = boost::asio;

template <class T>
using Awaitable = asio::awaitable<T>;

// A strand of the runtime: handlers bound to one strand never run at the same time, so coroutines spawned on the
// same strand may share an I/O object that allows one read and one write in flight (a WebSocket stream).
using Strand = asio::strand<asio::io_context::executor_type>;

inline Strand make_strand(Runtime& runtime) { return asio::make_strand(runtime.io()); }

namespace detail {

// Runs `body` as a coroutine on `strand`; aborting `abort` cancels the wait the coroutine is in, and every later
// co_await throws operation_aborted. `done` gets the coroutine's value (std::optional<T>; nothing for void),
// empty when it threw.
template <class T, class Done>
void spawn_coroutine_on(const Strand& strand, const AbortHandle& abort, Awaitable<T> body, Done done) {
    auto signal = std::make_shared<asio::cancellation_signal>();
    auto registration = std::make_shared<AbortRegistration>(abort.on_abort([strand, signal] {
        asio::post(strand, [signal] { signal->emit(asio::cancellation_type::terminal); });
    }));
    auto finish = [signal, registration, done = std::move(done), abort](std::exception_ptr error,
                                                                       auto&&... value) mutable {
        registration->reset();
        if (error && !abort.is_aborted()) {
            try {
                std::rethrow_exception(error);
            } catch (const std::exception& e) {
                log_task_failure(e.what());
            } catch (...) {
                log_task_failure("unknown error");
            }
        }
        if constexpr (std::is_void_v<T>) {
            done();
        } else if (error) {
            done(std::optional<T>());
        } else {
            done(std::optional<T>(std::move(value)...));
        }
    };
    asio::co_spawn(strand, std::move(body), asio::bind_cancellation_slot(signal->slot(), std::move(finish)));
}

// The same on a strand of its own.
template <class T, class Done>
void spawn_coroutine(Runtime& runtime, const AbortHandle& abort, Awaitable<T> body, Done done) {
    spawn_coroutine_on(make_strand(runtime), abort, std::move(body), std::move(done));
}

}  // namespace detail

// Starts `body` on `strand` as a task that yields nothing and returns its handle. Aborting the handle cancels the
// wait the coroutine is in. Whatever `body` refers to must be owned by the coroutine (its parameters by value).
inline AbortHandle spawn_on_strand(Runtime& runtime, const Strand& strand, Awaitable<void> body,
                                   AbortHandle abort = new_abort_handle()) {
    runtime.track(abort);
    if (abort.is_aborted()) return abort;
    detail::spawn_coroutine_on(strand, abort, std::move(body), [abort] { abort.mark_finished(); });
    return abort;
}

// A task written as a coroutine: runs on the io_context workers, yields one optional message. `body` gets the
// runtime it runs on (for blocking work, strands, connections) and the task's handle. `body` (with its captures)
// stays alive until the coroutine has finished, so a coroutine lambda may use its captures.
template <class Msg>
using AsyncBody = std::function<Awaitable<std::optional<Msg>>(Runtime&, AbortHandle)>;

template <class Msg>
Task<Msg> async_task(AsyncBody<Msg> body) {
    auto shared_body = std::make_shared<AsyncBody<Msg>>(std::move(body));
    return {[shared_body](TaskEnv<Msg> env) {
        if (env.abort.is_aborted()) return env.complete(std::nullopt);
        detail::spawn_coroutine<std::optional<Msg>>(
            *env.runtime, env.abort, (*shared_body)(*env.runtime, env.abort),
            [shared_body, complete = env.complete](std::optional<std::optional<Msg>> message) {
                complete(message ? std::move(*message) : std::nullopt);
            });
    }};
}

// Waits `duration` on a timer; false when the wait was cancelled (the task aborted).
inline Awaitable<bool> async_sleep(std::chrono::steady_clock::duration duration) {
    asio::steady_timer timer(co_await asio::this_coro::executor, duration);
    auto [error] = co_await timer.async_wait(asio::as_tuple(asio::use_awaitable));
    co_return !error;
}

}  // namespace brimlet::runtime
