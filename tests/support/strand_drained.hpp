#pragma once

// Work on a strand runs one piece at a time, in order: a marker posted now runs once everything queued before it
// has run or parked (a coroutine that awaits has left the strand by then).

#include <chrono>
#include <future>
#include <memory>

#include <boost/asio/post.hpp>

#include "runtime/async.hpp"

namespace brimlet::test {

// Whether the strand ran a marker posted after what it holds now, within the limit.
[[nodiscard]] inline bool strand_drained(const runtime::Strand& strand,
                                         std::chrono::milliseconds limit = std::chrono::seconds(10)) {
    auto reached = std::make_shared<std::promise<void>>();
    auto future = reached->get_future();
    boost::asio::post(strand, [reached] { reached->set_value(); });
    return future.wait_for(limit) == std::future_status::ready;
}

}  // namespace brimlet::test
