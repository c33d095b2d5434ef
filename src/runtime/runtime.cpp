#include "runtime/runtime.hpp"

#include <algorithm>
#include <mutex>
#include <thread>
#include <vector>

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/thread_pool.hpp>

#include "util/log.hpp"

namespace brimlet::runtime {

namespace asio = boost::asio;

struct Runtime::Impl {
    asio::io_context io;
    asio::executor_work_guard<asio::io_context::executor_type> work_guard{io.get_executor()};
    std::vector<std::jthread> io_threads;
    asio::thread_pool blocking;

    std::mutex tracked_mutex;
    std::vector<std::weak_ptr<detail::AbortState>> tracked;
    std::size_t prune_at = 64;

    explicit Impl(unsigned blocking_threads) : blocking(blocking_threads) {}
};

Runtime::Runtime(RuntimeOptions options)
    : impl_(std::make_unique<Impl>(std::max(1u, options.blocking_threads))) {
    unsigned io_threads = options.io_threads;
    if (io_threads == 0) io_threads = std::max(2u, std::thread::hardware_concurrency());
    for (unsigned i = 0; i < io_threads; ++i) {
        impl_->io_threads.emplace_back([this] {
            // A handler that throws must not take the worker down.
            for (;;) {
                try {
                    impl_->io.run();
                    return;
                } catch (const std::exception& error) {
                    logger("brimlet_client::runtime")->error("Task handler failed: {}", error.what());
                }
            }
        });
    }
}

Runtime::~Runtime() {
    std::vector<std::weak_ptr<detail::AbortState>> tracked;
    {
        std::lock_guard lock(impl_->tracked_mutex);
        tracked.swap(impl_->tracked);
    }
    for (auto& weak : tracked) {
        const AbortHandle handle{weak.lock()};
        if (!handle.is_finished()) handle.abort();
    }
    impl_->work_guard.reset();
    impl_->io.stop();
    impl_->io_threads.clear();  // joins
    impl_->blocking.join();
}

asio::io_context& Runtime::io() { return impl_->io; }

void Runtime::post_blocking(std::move_only_function<void()> work) { asio::post(impl_->blocking, std::move(work)); }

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
