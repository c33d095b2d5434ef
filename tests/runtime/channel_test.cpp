#include <atomic>
#include <chrono>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include <boost/asio/detached.hpp>
#include <gtest/gtest.h>

#include "runtime/async.hpp"
#include "runtime/channel.hpp"
#include "support/strand_drained.hpp"
#include "support/ui_queue.hpp"
#include "support/wait_until.hpp"

namespace brimlet::runtime {
namespace {

using namespace std::chrono_literals;

TEST(Channel, ClosesWhenTheLastSenderIsDropped) {
    auto [sender, receiver] = make_channel<int>();
    {
        auto copy = sender;
        EXPECT_TRUE(copy.send(1));
    }
    EXPECT_FALSE(receiver.is_finished());  // one sender is left
    EXPECT_TRUE(sender.send(2));
    { auto last = std::move(sender); }
    EXPECT_EQ(receiver.recv_blocking(), 1);
    EXPECT_EQ(receiver.recv_blocking(), 2);
    EXPECT_EQ(receiver.recv_blocking(), std::nullopt);
    EXPECT_TRUE(receiver.is_finished());
}

TEST(Channel, SendingFailsOnceTheReceiverIsGone) {
    auto [sender, receiver] = make_channel<std::string>();
    EXPECT_FALSE(sender.is_closed());
    { auto gone = std::move(receiver); }
    EXPECT_TRUE(sender.is_closed());
    EXPECT_FALSE(sender.send("late"));
}

TEST(Channel, ManyProducersLoseNothing) {
    auto [sender, receiver] = make_channel<int>();
    constexpr int producers = 4, per_producer = 1000;
    {
        std::vector<std::jthread> threads;
        for (int p = 0; p < producers; ++p) {
            threads.emplace_back([p, tx = sender] {
                for (int i = 0; i < per_producer; ++i) tx.send(p * per_producer + i);
            });
        }
        { auto drop = std::move(sender); }
    }
    std::vector<bool> seen(producers * per_producer, false);
    int received = 0;
    while (auto item = receiver.recv_blocking()) {
        EXPECT_FALSE(seen[*item]);
        seen[*item] = true;
        ++received;
    }
    EXPECT_EQ(received, producers * per_producer);
}

TEST(Channel, AsyncReceiveWakesForItemsAndForTheClose) {
    auto [sender, receiver] = make_channel<int>();
    test::UiQueue<std::vector<int>> ui;
    Runtime runtime({.io_threads = 2, .blocking_threads = 1});
    auto taken = std::make_shared<std::atomic<int>>(0);
    spawn(runtime,
          async_task<std::vector<int>>(
              [rx = std::make_shared<Receiver<int>>(std::move(receiver)), taken](
                  Runtime&, AbortHandle) -> Awaitable<std::optional<std::vector<int>>> {
                  std::vector<int> got;
                  while (auto item = co_await rx->recv()) {
                      got.push_back(*item);
                      ++*taken;
                  }
                  co_return got;
              }),
          ui.sink());
    bool paced = true;
    std::thread producer([tx = std::move(sender), taken, &paced]() mutable {
        for (int i = 0; i < 50; ++i) {
            tx.send(i);
            // Now and then the producer waits until every item so far is taken: the next one then comes to an
            // empty channel, which the receiver waits on.
            if (i % 10 == 0) paced = paced && test::wait_until([&] { return *taken > i; });
        }
    });  // the producer's end goes when the thread finishes: the channel closes
    producer.join();
    EXPECT_TRUE(paced) << "the receiver stopped taking items";
    ASSERT_TRUE(ui.wait_for(1));
    auto results = ui.drain();
    ASSERT_EQ(results.size(), 1u);
    std::vector<int> expected(50);
    for (int i = 0; i < 50; ++i) expected[i] = i;
    EXPECT_EQ(results[0], expected);
}

TEST(Channel, AbortEndsAnAsyncReceiveWait) {
    auto [sender, receiver] = make_channel<int>();
    test::UiQueue<int> ui;
    std::promise<void> ended;
    auto end = ended.get_future();
    {
        Runtime runtime({.io_threads = 2, .blocking_threads = 1});
        std::promise<void> waiting;
        auto started = waiting.get_future();
        auto handle = spawn(runtime,
                            async_task<int>([&, rx = std::make_shared<Receiver<int>>(std::move(receiver))](
                                                Runtime&, AbortHandle) -> Awaitable<std::optional<int>> {
                                struct Guard {
                                    std::promise<void>& promise;
                                    ~Guard() { promise.set_value(); }
                                } guard{ended};
                                waiting.set_value();
                                auto item = co_await rx->recv();
                                co_return item.value_or(-1);
                            }),
                            ui.sink());
        ASSERT_EQ(started.wait_for(10s), std::future_status::ready);
        handle.abort();
        ASSERT_EQ(end.wait_for(10s), std::future_status::ready);
        // The receiver goes with the finished task: the sender then sees the channel closed.
        EXPECT_TRUE(test::wait_until([&] { return sender.is_closed(); }));
    }
    EXPECT_TRUE(ui.drain().empty());
}

// Sets its flag when destroyed: the coroutine frame that holds it is gone.
struct FrameGone {
    std::shared_ptr<std::atomic<bool>> flag;
    ~FrameGone() {
        if (flag) *flag = true;
    }
};

Awaitable<void> wait_forever(Receiver<int> receiver, [[maybe_unused]] FrameGone gone, std::promise<void>* parked) {
    parked->set_value();
    co_await receiver.recv();
}

Awaitable<void> wait_for_both(Receiver<int> first, Receiver<int> second, [[maybe_unused]] FrameGone gone, std::promise<void>* parked) {
    parked->set_value();
    co_await wait_for_either(first, second);
}

// A coroutine that owns the channel it waits on holds itself through the channel's waiter; the runtime's end
// breaks that, whatever else still holds the channel's other end.
TEST(RuntimeShutdown, ReleasesCoroutinesStillParkedOnTheirOwnChannels) {
    auto [sender, receiver] = make_channel<int>();
    auto [first_sender, first] = make_channel<int>();
    auto [second_sender, second] = make_channel<int>();
    auto gone = std::make_shared<std::atomic<bool>>(false);
    auto both_gone = std::make_shared<std::atomic<bool>>(false);
    {
        Runtime runtime({.io_threads = 2, .blocking_threads = 1});
        std::promise<void> parked;
        std::promise<void> both_parked;
        // Started without a task handle, so that nothing aborts them on the way out.
        const Strand one = make_strand(runtime);
        const Strand both = make_strand(runtime);
        asio::co_spawn(one, wait_forever(std::move(receiver), FrameGone{gone}, &parked), asio::detached);
        asio::co_spawn(both, wait_for_both(std::move(first), std::move(second), FrameGone{both_gone}, &both_parked),
                       asio::detached);
        ASSERT_EQ(parked.get_future().wait_for(10s), std::future_status::ready);
        ASSERT_EQ(both_parked.get_future().wait_for(10s), std::future_status::ready);
        // Into the wait: each coroutine has parked and left its strand.
        ASSERT_TRUE(test::strand_drained(one));
        ASSERT_TRUE(test::strand_drained(both));
    }
    EXPECT_TRUE(*gone);
    EXPECT_TRUE(*both_gone);
    // The receivers went with their frames.
    EXPECT_TRUE(sender.is_closed());
    EXPECT_TRUE(first_sender.is_closed());
    EXPECT_FALSE(sender.send(1));
}

// A wait on two channels leaves its waiter behind in the one that did not wake it. A sender of that channel that
// outlives the runtime (kept in a message) may still be sent on and dropped.
TEST(RuntimeShutdown, ASenderOutlivesTheRuntimeOfAWaitItOnceWoke) {
    auto [first_sender, first] = make_channel<int>();
    auto [second_sender, second] = make_channel<int>();
    auto gone = std::make_shared<std::atomic<bool>>(false);
    {
        Runtime runtime({.io_threads = 2, .blocking_threads = 1});
        std::promise<void> parked;
        const Strand strand = make_strand(runtime);
        asio::co_spawn(strand, wait_for_both(std::move(first), std::move(second), FrameGone{gone}, &parked),
                       asio::detached);
        ASSERT_EQ(parked.get_future().wait_for(10s), std::future_status::ready);
        ASSERT_TRUE(test::strand_drained(strand));  // parked in the wait
        first_sender.send(1);  // wakes the wait; the coroutine ends
        ASSERT_TRUE(test::wait_until([&] { return gone->load(); }));
    }
    EXPECT_FALSE(second_sender.send(2));  // the receiver went with the frame; the sender goes after the runtime
}

}  // namespace
}  // namespace brimlet::runtime
