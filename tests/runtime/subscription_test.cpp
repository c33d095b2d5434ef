/*
 * Checks that update_subscriptions brings the running streams in line with the list it is given,
 * matching them by identity: a new identity starts a stream, a missing one stops it, and a
 * repeated one leaves it alone. Values go from a stream's emit, on the runtime's threads, through
 * the sink into a UiQueue, and the test thread takes them with drain, which leaves out those of
 * stopped streams. Starts and ends are counted in shared atomics and polled with wait_until,
 * because a stream begins and ends some time after the update that caused it.
 */
#include <atomic>
#include <chrono>
#include <future>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "runtime/channel.hpp"
#include "runtime/stream.hpp"
#include "support/ui_queue.hpp"
#include "support/wait_until.hpp"

namespace brimlet::runtime {
namespace {

using namespace std::chrono_literals;

struct Tick {
    std::string source;
    int count = 0;
};

struct StreamProbe {
    std::atomic<int> starts{0};
    std::atomic<int> ends{0};
};

// A stream that emits a tick every millisecond until it is stopped.
Subscription<Tick> ticker(std::string identity, std::shared_ptr<StreamProbe> probe) {
    // The identity serves as the key and as the source in each tick. It is copied in both places:
    // arguments are evaluated in no fixed order, so a move into one could leave the other empty.
    return stream_subscription<Tick>(identity, [identity, probe](Runtime&, AbortHandle,
                                                                 Emit<Tick> emit) -> Awaitable<void> {
        // Counted in the body, so building a ticker for an update adds nothing; only a stream that
        // runs does.
        ++probe->starts;
        // The destructor counts the end however the body is left, by co_return or by the
        // destruction of its suspended frame.
        struct Guard {
            StreamProbe& probe;
            ~Guard() { ++probe.ends; }
        } guard{*probe};
        for (int count = 0;; ++count) {
            emit(Tick{identity, count});
            // A false result means the sleep was cut short, which is how the endless loop learns
            // that it has been stopped.
            if (!co_await async_sleep(1ms)) co_return;
        }
    });
}

TEST(Subscriptions, KeepRunningAcrossUpdatesAndStopWhenTheyVanish) {
    test::UiQueue<Tick> ui;
    Runtime runtime({.io_threads = 2, .blocking_threads = 1});
    SubscriptionManager manager;
    auto poll = std::make_shared<StreamProbe>();
    auto events = std::make_shared<StreamProbe>();

    update_subscriptions<Tick>(manager, runtime, {ticker("poll:abc:0", poll)}, ui.sink());
    ASSERT_TRUE(ui.wait_for(3));
    // Each round builds new subscription objects and puts "events" in front, so only the identity
    // can tell that the poll is the same stream.
    for (int update = 0; update < 5; ++update) {
        update_subscriptions<Tick>(manager, runtime, {ticker("events", events), ticker("poll:abc:0", poll)},
                                   ui.sink());
    }
    ASSERT_TRUE(test::wait_until([&] { return events->starts == 1; }));
    EXPECT_EQ(poll->starts, 1);
    EXPECT_EQ(poll->ends, 0);
    EXPECT_EQ(manager.running.size(), 2u);

    // The poll's identity changes: the old stream stops, a new one starts; the other keeps running.
    update_subscriptions<Tick>(manager, runtime, {ticker("events", events), ticker("poll:def:0", poll)}, ui.sink());
    // Both poll identities share one probe: one start each for abc and def makes 2, and the single
    // end is that of abc.
    ASSERT_TRUE(test::wait_until([&] { return poll->starts == 2 && poll->ends == 1; }));
    EXPECT_EQ(events->starts, 1);
    EXPECT_EQ(events->ends, 0);

    update_subscriptions<Tick>(manager, runtime, {}, ui.sink());
    // The manager forgets its streams within the call, while their bodies end later; hence the
    // wait that follows.
    EXPECT_TRUE(manager.running.empty());
    ASSERT_TRUE(test::wait_until([&] { return poll->ends == 2 && events->ends == 1; }));
    // Both streams have ended, so nothing comes later; ticks queued before the stop are dropped too.
    EXPECT_TRUE(ui.drain().empty());
}

TEST(Subscriptions, TicksOfAStoppedSubscriptionAreDroppedEvenWhenQueued) {
    test::UiQueue<Tick> ui;
    Runtime runtime({.io_threads = 2, .blocking_threads = 1});
    SubscriptionManager manager;
    update_subscriptions<Tick>(manager, runtime, {ticker("a", std::make_shared<StreamProbe>())}, ui.sink());
    ASSERT_TRUE(ui.wait_for(2));
    // Nothing waits for the stream to end here, so the empty drain shows that queued ticks are
    // filtered out when they are taken.
    update_subscriptions<Tick>(manager, runtime, {}, ui.sink());
    EXPECT_TRUE(ui.drain().empty());
}

TEST(Subscriptions, AStreamThatEndedIsNotRestartedWhileItsIdentityStays) {
    test::UiQueue<int> ui;
    Runtime runtime({.io_threads = 2, .blocking_threads = 1});
    SubscriptionManager manager;
    auto starts = std::make_shared<std::atomic<int>>(0);
    auto [sender, receiver] = make_channel<int>();
    // The receiver can be used by one run only, yet drain_channel is called four times. The first
    // run empties the shared slot; a second would still be counted before it returned.
    auto slot = std::make_shared<std::optional<Receiver<int>>>(std::move(receiver));
    // Drains a channel until it closes, like the event stream of a connection.
    auto drain_channel = [&] {
        return stream_subscription<int>("events", [slot, starts](Runtime&, AbortHandle,
                                                                 Emit<int> emit) -> Awaitable<void> {
            ++*starts;
            if (!*slot) co_return;
            auto rx = std::move(**slot);
            // Moving out of an optional leaves it engaged, so the reset is what marks the slot as
            // taken.
            slot->reset();
            while (auto item = co_await rx.recv()) emit(*item);
        });
    };
    update_subscriptions<int>(manager, runtime, {drain_channel()}, ui.sink());
    sender.send(1);
    sender.send(2);
    { auto closing = std::move(sender); }
    ASSERT_TRUE(ui.wait_for(2));
    for (int update = 0; update < 3; ++update) update_subscriptions<int>(manager, runtime, {drain_channel()}, ui.sink());
    EXPECT_EQ(*starts, 1);
    // The identity was never dropped from the list, so the queued values are still wanted, unlike
    // those of a stopped stream.
    EXPECT_EQ(ui.drain(), (std::vector<int>{1, 2}));
}

TEST(Subscriptions, AStreamGetsItsRuntimeAndItsHandle) {
    test::UiQueue<std::string> ui;
    Runtime runtime({.io_threads = 1, .blocking_threads = 1});
    SubscriptionManager manager;
    auto given = std::make_shared<std::promise<std::pair<Runtime*, AbortHandle>>>();
    auto stream = stream_subscription<std::string>(
        "pool", [given](Runtime& on, AbortHandle abort, Emit<std::string> emit) -> Awaitable<void> {
            given->set_value({&on, abort});
            // Blocking work on the runtime's pool, its answer awaited through a channel.
            auto channel = make_channel<std::string>();
            // The job takes the only sender with it. If it went without sending, the channel would
            // close and recv would yield nothing instead of waiting forever.
            on.post_blocking([sender = std::move(channel.first)] { sender.send("from the pool"); });
            if (auto text = co_await channel.second.recv()) emit(*text);
        });
    update_subscriptions<std::string>(manager, runtime, {std::move(stream)}, ui.sink());
    ASSERT_TRUE(ui.wait_for(1));
    EXPECT_EQ(ui.drain(), std::vector<std::string>{"from the pool"});
    // This get does not block: the promise is set before the text is emitted, and the text has
    // arrived.
    auto [on, abort] = given->get_future().get();
    EXPECT_EQ(on, &runtime);
    EXPECT_EQ(abort, manager.running.at("pool"));
}

}  // namespace
}  // namespace brimlet::runtime
