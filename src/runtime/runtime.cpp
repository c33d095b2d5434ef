#include "runtime/runtime.hpp"

#include <algorithm>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/thread_pool.hpp>

#include "util/log.hpp"

namespace brimlet::runtime {

namespace asio = boost::asio;

// The workers start with the first task that needs them: a program that has not sent anything yet has no use
// for two dozen idle threads, and starting them was a good part of its start-up.
struct Runtime::Impl {
    // Destroyed after `io`: a coroutine of `io` still connecting holds a socket of this one.
    asio::io_context connection_io{1};
    asio::executor_work_guard<asio::io_context::executor_type> connection_guard{connection_io.get_executor()};
    std::once_flag connection_started;
    std::jthread connection_thread;
    asio::io_context io;
    asio::executor_work_guard<asio::io_context::executor_type> work_guard{io.get_executor()};
    unsigned io_thread_count;
    std::once_flag io_started;
    std::vector<std::jthread> io_threads;
    unsigned blocking_thread_count;
    std::once_flag blocking_started;
    std::optional<asio::thread_pool> blocking;

    std::mutex tracked_mutex;
    std::vector<std::weak_ptr<detail::AbortState>> tracked;
    std::size_t prune_at = 64;

    Impl(unsigned io_threads, unsigned blocking_threads)
        : io_thread_count(io_threads), blocking_thread_count(blocking_threads) {}

    // A handler that throws must not take the worker down.
    static void run(asio::io_context& context) {
        for (;;) {
            try {
                context.run();
                return;
            } catch (const std::exception& error) {
                logger("brimlet_client::runtime")->error("Task handler failed: {}", error.what());
            }
        }
    }

    void start_io_threads() {
        for (unsigned i = 0; i < io_thread_count; ++i) io_threads.emplace_back([this] { run(io); });
    }
};

Runtime::Runtime(RuntimeOptions options) {
    unsigned io_threads = options.io_threads;
    if (io_threads == 0) io_threads = std::max(2u, std::thread::hardware_concurrency());
    impl_ = std::make_unique<Impl>(io_threads, std::max(1u, options.blocking_threads));
}

Runtime::~Runtime() {
    std::vector<std::weak_ptr<detail::AbortState>> tracked;
    {
        std::lock_guard lock(impl_->tracked_mutex);
        tracked.swap(impl_->tracked);
    }
    for (auto& weak : tracked) {
        AbortHandle{weak.lock()}.abort_unless_finishing();
    }
    // From here on nothing starts workers: work handed over now is dropped with the rest.
    std::call_once(impl_->io_started, [] {});
    std::call_once(impl_->connection_started, [] {});
    std::call_once(impl_->blocking_started, [] {});
    impl_->work_guard.reset();
    impl_->connection_guard.reset();
    impl_->io.stop();
    impl_->connection_io.stop();
    impl_->io_threads.clear();  // joins
    if (impl_->connection_thread.joinable()) impl_->connection_thread.join();
    if (impl_->blocking) impl_->blocking->join();
    // The contexts go with `impl_`; each releases the coroutines still parked in it as it shuts down.
}

asio::io_context& Runtime::io() {
    std::call_once(impl_->io_started, [this] { impl_->start_io_threads(); });
    return impl_->io;
}

asio::io_context& Runtime::connection_io() {
    std::call_once(impl_->connection_started,
                   [this] { impl_->connection_thread = std::jthread([this] { Impl::run(impl_->connection_io); }); });
    return impl_->connection_io;
}

void Runtime::post_blocking(std::move_only_function<void()> work) {
    std::call_once(impl_->blocking_started, [this] { impl_->blocking.emplace(impl_->blocking_thread_count); });
    if (impl_->blocking) asio::post(*impl_->blocking, std::move(work));
}

void Runtime::track(const AbortHandle& handle) {
    if (!handle.state) return;
    std::lock_guard lock(impl_->tracked_mutex);
    // Forget finished tasks now and then so the list stays short.
    if (impl_->tracked.size() >= impl_->prune_at) {
        std::erase_if(impl_->tracked, [](const auto& weak) { return weak.expired(); });
        impl_->prune_at = std::max<std::size_t>(64, impl_->tracked.size() * 2);
    }
    impl_->tracked.push_back(handle.state);
}

}  // namespace brimlet::runtime
