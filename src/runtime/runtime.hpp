#pragma once

#include <functional>
#include <memory>

#include "runtime/abort_handle.hpp"

namespace boost::asio {
class io_context;
}

namespace brimlet::runtime {

struct RuntimeOptions {
    unsigned io_threads = 0;         // socket and timer workers; 0: one per core, at least 2
    unsigned blocking_threads = 16;  // blocking work (libcurl transfers, file I/O)
};

// The worker runtime: an io_context run by worker threads for socket and timer work, one run by a thread of its own
// for the work of open connections, and a pool for blocking work; each starts on first use. Destroying it aborts
// every task still running, stops the workers and waits for them, then releases what still waits in the contexts.
class Runtime {
public:
    explicit Runtime(RuntimeOptions options = {});
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    boost::asio::io_context& io();
    // The open connections' reader and writer: one thread, on which a handler posted from a handler stays instead
    // of waking another worker for each frame. Nothing may block on it.
    boost::asio::io_context& connection_io();
    // Runs `work` on a thread of the blocking pool.
    void post_blocking(std::move_only_function<void()> work);
    // Keeps a weak reference so that shutdown can abort what is still running.
    void track(const AbortHandle& handle);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace brimlet::runtime
