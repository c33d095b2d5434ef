#pragma once

// Parking a coroutine until something outside Asio wakes it.
//
// The parked coroutine's frame usually owns what it waits on (a channel's receiver), and that holds the wait, so
// nothing breaks the cycle once the io_context stops running. Every wait is therefore listed with its execution
// context, and shutting the context down releases the waits still parked before any of its services go.

#include <algorithm>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include <boost/asio/associated_executor.hpp>
#include <boost/asio/execution/context.hpp>
#include <boost/asio/execution_context.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/query.hpp>
#include <boost/system/error_code.hpp>

#include "runtime/parked_wait.hpp"

namespace brimlet::runtime {

// The parked waits of one execution context, released when the context shuts down.
class ParkedWaits : public boost::asio::execution_context::service {
public:
    using key_type = ParkedWaits;
    inline static boost::asio::execution_context::id id;

    explicit ParkedWaits(boost::asio::execution_context& context) : service(context) {}

    void add(std::weak_ptr<ParkedWait> wait) {
        std::lock_guard lock(mutex_);
        // Forget finished waits now and then so the list stays short.
        if (waits_.size() >= prune_at_) {
            std::erase_if(waits_, [](const auto& weak) { return weak.expired(); });
            prune_at_ = std::max<std::size_t>(64, waits_.size() * 2);
        }
        waits_.push_back(std::move(wait));
    }

private:
    void shutdown() override {
        // Releasing one wait may drop the last reference to another (a frame owns a channel that owns a wait), so
        // the list is taken first and each is locked on its own.
        std::vector<std::weak_ptr<ParkedWait>> waits;
        {
            std::lock_guard lock(mutex_);
            waits.swap(waits_);
        }
        for (auto& weak : waits) {
            if (auto wait = weak.lock()) wait->release();
        }
    }

    std::mutex mutex_;
    std::vector<std::weak_ptr<ParkedWait>> waits_;
    std::size_t prune_at_ = 64;
};

// Parks `handler` (an Asio completion handler taking an error code) in a wait listed with its executor's context.
template <class Handler>
std::shared_ptr<ParkedWait> park(Handler handler) {
    namespace asio = boost::asio;
    auto wait = std::make_shared<ParkedWait>();
    auto& context = asio::query(asio::get_associated_executor(handler), asio::execution::context);
    wait->resume = [handler = std::move(handler)](boost::system::error_code error) mutable {
        auto executor = asio::get_associated_executor(handler);
        asio::post(executor, [handler = std::move(handler), error]() mutable { std::move(handler)(error); });
    };
    asio::use_service<ParkedWaits>(context).add(wait);
    return wait;
}

}  // namespace brimlet::runtime
