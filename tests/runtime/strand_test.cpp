// Tasks that share a strand, and waiting on two channels at once.
#include <chrono>
#include <future>
#include <thread>
#include <variant>

#include <boost/asio/post.hpp>
#include <gtest/gtest.h>

#include "runtime/async.hpp"
#include "runtime/channel.hpp"
#include "support/strand_drained.hpp"
#include "support/wait_until.hpp"

namespace brimlet::runtime {
namespace {

using namespace std::chrono_literals;

bool finishes(const AbortHandle& handle) {
    return test::wait_until([&] { return handle.is_finished(); });
}

// Read-modify-write without a lock between yields: only tasks that never run at the same time keep the count.
Awaitable<void> bump(int* counter, Strand strand, bool* on_strand) {
    for (int i = 0; i < 20000; ++i) {
        const int seen = *counter;
        if (!strand.running_in_this_thread()) *on_strand = false;
        *counter = seen + 1;
        if (i % 16 == 0) co_await boost::asio::post(co_await boost::asio::this_coro::executor, boost::asio::use_awaitable);
    }
}

TEST(Strand, TasksOnOneStrandNeverRunAtTheSameTime) {
    Runtime runtime({.io_threads = 4, .blocking_threads = 1});
    const Strand strand = make_strand(runtime);
    int counter = 0;
    bool on_strand = true;
    std::vector<AbortHandle> handles;
    for (int t = 0; t < 4; ++t) handles.push_back(spawn_on_strand(runtime, strand, bump(&counter, strand, &on_strand)));
    for (const auto& handle : handles) ASSERT_TRUE(finishes(handle));
    EXPECT_EQ(counter, 80000);
    EXPECT_TRUE(on_strand);
}

Awaitable<void> wait_forever(std::shared_ptr<std::promise<void>> started, std::shared_ptr<std::promise<void>> ended) {
    struct Guard {
        std::shared_ptr<std::promise<void>> ended;
        ~Guard() { ended->set_value(); }
    } guard{std::move(ended)};
    started->set_value();
    co_await async_sleep(std::chrono::hours(1));
}

TEST(Strand, AbortEndsATaskOnAStrand) {
    Runtime runtime({.io_threads = 2, .blocking_threads = 1});
    auto started = std::make_shared<std::promise<void>>();
    auto ended = std::make_shared<std::promise<void>>();
    auto started_future = started->get_future();
    auto ended_future = ended->get_future();
    auto handle = spawn_on_strand(runtime, make_strand(runtime), wait_forever(started, ended));
    ASSERT_EQ(started_future.wait_for(10s), std::future_status::ready);
    handle.abort();
    EXPECT_EQ(ended_future.wait_for(10s), std::future_status::ready);
    EXPECT_TRUE(finishes(handle));
}

// Which of the two channels woke the wait, after each wake: 0 the first, 1 the second, 2 both.
Awaitable<void> watch_two(Receiver<int> first, Receiver<std::monostate> second, Sender<int> report) {
    for (;;) {
        co_await wait_for_either(first, second);
        const bool a = first.is_ready();
        const bool b = second.is_ready();
        report.send(a && b ? 2 : (a ? 0 : 1));
        if (b) co_return;
        first.try_recv();
    }
}

std::optional<int> next_within(Receiver<int>& receiver) {
    std::optional<int> item;
    if (!test::wait_until([&] { return (item = receiver.try_recv()).has_value(); })) return std::nullopt;
    return item;
}

TEST(Strand, WaitingOnTwoChannelsWakesForEitherWithoutTakingAnything) {
    Runtime runtime({.io_threads = 2, .blocking_threads = 1});
    auto [first_tx, first_rx] = make_channel<int>();
    auto [second_tx, second_rx] = make_channel<std::monostate>();
    auto [report_tx, report_rx] = make_channel<int>();
    first_tx.send(1);  // ready before the wait starts
    const Strand strand = make_strand(runtime);
    auto handle = spawn_on_strand(runtime, strand, watch_two(std::move(first_rx), std::move(second_rx), report_tx));
    EXPECT_EQ(next_within(report_rx), 0);
    ASSERT_TRUE(test::strand_drained(strand));  // the watcher is back in its wait
    EXPECT_FALSE(report_rx.try_recv());  // nothing queued: it waits
    first_tx.send(2);
    EXPECT_EQ(next_within(report_rx), 0);
    { auto gone = std::move(second_tx); }  // the end of a channel wakes it too
    EXPECT_EQ(next_within(report_rx), 1);
    EXPECT_TRUE(finishes(handle));
}

TEST(Strand, AbortEndsAWaitOnTwoChannels) {
    Runtime runtime({.io_threads = 2, .blocking_threads = 1});
    auto [first_tx, first_rx] = make_channel<int>();
    auto [second_tx, second_rx] = make_channel<std::monostate>();
    auto [report_tx, report_rx] = make_channel<int>();
    const Strand strand = make_strand(runtime);
    auto handle = spawn_on_strand(runtime, strand, watch_two(std::move(first_rx), std::move(second_rx), report_tx));
    ASSERT_TRUE(test::strand_drained(strand));  // the watcher waits on both channels
    handle.abort();
    EXPECT_TRUE(finishes(handle));
    EXPECT_TRUE(first_tx.is_closed());  // the receivers went with the task
    EXPECT_FALSE(report_rx.try_recv());
}

}  // namespace
}  // namespace brimlet::runtime
