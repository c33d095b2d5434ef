/*
 * Checks how ready, blocking and async tasks run on a Runtime, how their results reach the UI
 * side, and how an AbortHandle cuts them short. A result passes through a sink into a UiQueue, and
 * drain hands it to the test thread unless its task was aborted. Promises fix the order of events:
 * a body or sink signals that it has reached a point, and the test acts only then, with bounded
 * waits so that a failure does not hang. Tests that expect no message mostly let the Runtime go
 * out of scope before they drain, because its destruction waits for the workers.
 */
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <set>
#include <string>
#include <thread>
#include <variant>

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/read.hpp>
#include <gtest/gtest.h>

#include "runtime/async.hpp"
#include "runtime/channel.hpp"
#include "runtime/task.hpp"
#include "support/ui_queue.hpp"
#include "support/wait_until.hpp"

namespace brimlet::runtime {
namespace {

using namespace std::chrono_literals;

// The defaulted comparisons here and in Note are what let whole TestMessage variants, and vectors
// of them, be compared with EXPECT_EQ.
struct Finished {
    int id = 0;
    bool operator==(const Finished&) const = default;
};
struct Note {
    std::string text;
    bool operator==(const Note&) const = default;
};
using TestMessage = std::variant<Finished, Note>;

// Bounded wait for a signal that a task's work has returned.
bool returned_within(std::future<void>& future, std::chrono::seconds bound = 10s) {
    // Waiting does not consume the future, so it can still be waited on or read afterwards.
    return future.wait_for(bound) == std::future_status::ready;
}

// The ids of this process's threads, from the kernel's list.
std::set<std::string> thread_ids() {
    std::set<std::string> ids;
    // Each thread has a directory here named after its id. The ids stay text because they are only
    // compared.
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task")) {
        ids.insert(entry.path().filename().string());
    }
    return ids;
}

// How many threads there are that were not in `before`. Threads joined by earlier tests may leave the kernel's
// list at any moment; they are in `before`, so they never count.
std::size_t threads_started_since(const std::set<std::string>& before) {
    std::size_t count = 0;
    // Counting ids rather than subtracting sizes matters when an old thread leaves: with 100 and
    // 101 before and 100, 102 and 103 now, this gives 2, where the sizes would give 1.
    for (const auto& id : thread_ids()) count += before.contains(id) ? 0 : 1;
    return count;
}

// The kernel's state letter of one thread of this process ('S': asleep in a wait), or '?' when it is gone.
char thread_state(pid_t tid) {
    std::ifstream stat("/proc/self/task/" + std::to_string(tid) + "/stat");
    std::string line;
    std::getline(stat, line);
    // The thread's name stands in parentheses and may itself hold a ')', so the last one is
    // sought. In "42 (a) b) S 1" it is at index 8, and the state letter is two further on, at 10.
    const auto name_end = line.rfind(')');
    // A thread that is gone leaves the line empty, so nothing is found. That test must come first,
    // since npos + 2 wraps round to 1 and could pass the length check.
    return name_end == std::string::npos || name_end + 2 >= line.size() ? '?' : line[name_end + 2];
}

TEST(Task, WorkersStartWithTheFirstTaskThatNeedsThem) {
    test::UiQueue<TestMessage> ui;
    // Taken before the runtime exists, so that threads of the test program itself are not counted.
    const std::set<std::string> before = thread_ids();
    Runtime runtime({.io_threads = 2, .blocking_threads = 3});
    EXPECT_EQ(threads_started_since(before), 0u);  // an idle runtime starts no thread
    spawn(runtime, blocking_task<TestMessage>([](const AbortHandle&) { return TestMessage{Finished{1}}; }),
          ui.sink());
    ASSERT_TRUE(ui.wait_for(1));
    EXPECT_EQ(ui.drain().size(), 1u);
    // One task brings up all three blocking threads, not just the one it needs.
    EXPECT_EQ(threads_started_since(before), 3u);  // the blocking pool only
    (void)runtime.io();
    // Asking for the io context is enough to start its two threads, which makes 3 + 2.
    EXPECT_EQ(threads_started_since(before), 5u);
}

TEST(Task, AnAsyncTaskBodyGetsItsRuntimeAndItsHandle) {
    test::UiQueue<TestMessage> ui;
    Runtime runtime({.io_threads = 1, .blocking_threads = 1});
    std::promise<std::pair<Runtime*, AbortHandle>> given;
    auto handle = spawn(runtime,
                        async_task<TestMessage>([&given](Runtime& on,
                                                         AbortHandle abort) -> Awaitable<std::optional<TestMessage>> {
                            // Set before the first suspension, so it is ready by the time the
                            // task's message arrives.
                            given.set_value({&on, abort});
                            // Blocking work on the runtime's pool, its answer awaited through a channel.
                            auto channel = make_channel<std::string>();
                            // The sender moves into the job, leaving the coroutine without one. A
                            // job that never sent would close the channel, and the message would
                            // read "nothing" instead of the wait going on forever.
                            on.post_blocking([sender = std::move(channel.first)] { sender.send("from the pool"); });
                            auto text = co_await channel.second.recv();
                            co_return TestMessage{Note{text.value_or("nothing")}};
                        }),
                        ui.sink());
    ASSERT_TRUE(ui.wait_for(1));
    EXPECT_EQ(ui.drain(), std::vector<TestMessage>{Note{"from the pool"}});
    auto [on, abort] = given.get_future().get();
    EXPECT_EQ(on, &runtime);
    // The body's handle equals the one spawn returned, so a task can watch or abort itself as its
    // owner can.
    EXPECT_EQ(abort, handle);
}

TEST(Task, AMessageHandedOverAsTheRuntimeShutsDownStaysWanted) {
    test::UiQueue<TestMessage> ui;
    // Held by pointer so that another thread can start the shutdown while this one looks on.
    auto runtime = std::make_unique<Runtime>(RuntimeOptions{.io_threads = 1, .blocking_threads = 1});
    std::promise<void> entered;
    std::promise<void> go;
    // Shared because the sink captures it by value, which a plain future, being move-only, would
    // not allow.
    std::shared_future<void> going = go.get_future().share();
    // A sink that holds the delivery until the test lets it go.
    UiSink<TestMessage> holding = [&entered, going, sink = ui.sink()](Delivery<TestMessage> delivery) {
        // A promise can be set only once, so this sink serves a single delivery; a second would
        // throw.
        entered.set_value();
        (void)going.wait_for(10s);
        sink(std::move(delivery));
    };
    auto task = blocking_task<TestMessage>([](const AbortHandle&) { return TestMessage{Finished{1}}; });
    auto handle = spawn(*runtime, std::move(task), holding);
    ASSERT_EQ(entered.get_future().wait_for(10s), std::future_status::ready);
    // The shutdown aborts what still runs, then waits for the worker that is handing the message over.
    std::atomic<pid_t> closer_tid{0};
    std::thread closer([&] {
        // Stored before the reset, since the thread is stuck in the shutdown afterwards. Zero
        // stands for not yet known.
        closer_tid = gettid();
        runtime.reset();
    });
    // State 'S' shows that the closer sleeps inside the reset, waiting for the worker held in the
    // sink. This is an EXPECT because an early return would skip the join, and destroying a
    // joinable thread terminates the program.
    EXPECT_TRUE(test::wait_until([&] { return closer_tid != 0 && thread_state(closer_tid) == 'S'; }))
        << "the shutdown never waited for its workers";
    // The work had already returned when the shutdown came, so its handle must not be aborted; if
    // it were, the drain below would drop the message.
    EXPECT_FALSE(handle.is_aborted());
    go.set_value();
    closer.join();
    EXPECT_EQ(ui.drain(), std::vector<TestMessage>{Finished{1}});
}

TEST(Task, AFinishedTaskHasHandedItsMessageOver) {
    Runtime runtime({.io_threads = 1, .blocking_threads = 1});
    std::promise<void> entered;
    std::promise<void> go;
    std::shared_future<void> going = go.get_future().share();
    std::atomic<int> delivered{0};
    // A sink that holds the delivery until the test lets it go.
    UiSink<TestMessage> holding = [&entered, going, &delivered](Delivery<TestMessage>) {
        entered.set_value();
        (void)going.wait_for(10s);
        ++delivered;
    };
    auto task = blocking_task<TestMessage>([](const AbortHandle&) { return TestMessage{Finished{1}}; });
    auto handle = spawn(runtime, std::move(task), holding);
    ASSERT_EQ(entered.get_future().wait_for(10s), std::future_status::ready);
    // The sink has been entered, so the work itself is over, yet the task does not count as
    // finished until the sink returns.
    EXPECT_FALSE(handle.is_finished());  // its message is still on its way
    go.set_value();
    ASSERT_TRUE(handle.wait_finished(10s));
    // Read without any further wait: the count must be up by the time wait_finished returns true.
    EXPECT_EQ(delivered, 1);
}

TEST(Task, ReadyTaskDeliversItsMessageOnTheNextDrain) {
    test::UiQueue<TestMessage> ui;
    Runtime runtime({.io_threads = 2, .blocking_threads = 2});
    spawn(runtime, ready_task<TestMessage>(Note{"hello"}), ui.sink());
    // There is no wait_for here: a ready task has its message queued by the time spawn returns.
    auto messages = ui.drain();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(std::get<Note>(messages[0]).text, "hello");
}

TEST(Task, NoTaskDeliversNothing) {
    test::UiQueue<TestMessage> ui;
    {
        Runtime runtime({.io_threads = 1, .blocking_threads = 1});
        // A default-constructed task holds no work and tests false; spawn accepts it and queues
        // nothing.
        Task<TestMessage> task;
        EXPECT_FALSE(task);
        spawn(runtime, std::move(task), ui.sink());
    }
    EXPECT_TRUE(ui.drain().empty());
}

TEST(Task, BlockingTaskYieldsItsResultOrNothing) {
    test::UiQueue<TestMessage> ui;
    Runtime runtime({.io_threads = 1, .blocking_threads = 2});
    spawn(runtime, blocking_task<TestMessage>([](const AbortHandle&) { return TestMessage{Finished{7}}; }), ui.sink());
    // An empty optional means that the work has nothing to report, so only the other task's
    // message is expected.
    spawn(runtime, blocking_task<TestMessage>([](const AbortHandle&) { return std::nullopt; }), ui.sink());
    ASSERT_TRUE(ui.wait_for(1));
    auto messages = ui.drain();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], TestMessage{Finished{7}});
}

TEST(Task, ExceptionInBlockingWorkYieldsNoMessage) {
    test::UiQueue<TestMessage> ui;
    // Declared outside the runtime's scope because the body refers to it from a worker thread.
    std::promise<void> thrown;
    auto done = thrown.get_future();
    {
        Runtime runtime({.io_threads = 1, .blocking_threads = 1});
        spawn(runtime, blocking_task<TestMessage>([&](const AbortHandle&) -> std::optional<TestMessage> {
                  thrown.set_value();
                  throw std::runtime_error("disk on fire");
              }),
              ui.sink());
        // Without this wait the shutdown might come before the work had run, and the empty queue
        // would say nothing about the exception.
        ASSERT_TRUE(returned_within(done));
    }
    EXPECT_TRUE(ui.drain().empty());
}

TEST(Task, AbortDuringBlockingBackOffSleepYieldsNoMessage) {
    test::UiQueue<TestMessage> ui;
    std::promise<bool> slept;
    auto sleep_result = slept.get_future();
    {
        Runtime runtime({.io_threads = 1, .blocking_threads = 1});
        std::promise<void> sleeping;
        auto started = sleeping.get_future();
        auto handle = spawn(runtime, blocking_task<TestMessage>([&](const AbortHandle& abort) {
                                // The abort may land before the sleep has begun. The result is the
                                // same, since sleep_for on an aborted handle also returns false.
                                sleeping.set_value();
                                bool full = abort.sleep_for(60s);  // a back-off far longer than the test's bound
                                slept.set_value(full);
                                // A message is returned even after the abort, so the empty drain
                                // shows that the result of an aborted task is discarded.
                                return TestMessage{Finished{1}};
                            }),
                            ui.sink());
        ASSERT_TRUE(returned_within(started));
        handle.abort();
        ASSERT_EQ(sleep_result.wait_for(10s), std::future_status::ready);
        EXPECT_FALSE(sleep_result.get());
    }
    EXPECT_TRUE(ui.drain().empty());
}

TEST(Task, AbortDuringTimerSleepYieldsNoMessage) {
    test::UiQueue<TestMessage> ui;
    std::promise<void> ended;
    auto end = ended.get_future();
    {
        Runtime runtime({.io_threads = 2, .blocking_threads = 1});
        std::promise<void> sleeping;
        auto started = sleeping.get_future();
        auto handle = spawn(runtime,
                            async_task<TestMessage>([&](Runtime&,
                                                        AbortHandle) -> Awaitable<std::optional<TestMessage>> {
                                // Signalling from a destructor covers both ways out: the body
                                // resuming from the sleep, or its frame being destroyed while
                                // suspended.
                                struct Guard {
                                    std::promise<void>& promise;
                                    ~Guard() { promise.set_value(); }
                                } guard{ended};
                                sleeping.set_value();
                                bool full = co_await async_sleep(60s);
                                co_return TestMessage{Note{full ? "slept" : "woken"}};
                            }),
                            ui.sink());
        ASSERT_TRUE(returned_within(started));
        handle.abort();
        ASSERT_TRUE(returned_within(end));
    }
    EXPECT_TRUE(ui.drain().empty());
}

TEST(Task, AbortDuringSocketTransferYieldsNoMessage) {
    namespace asio = boost::asio;
    using asio::ip::tcp;
    // A loopback peer that accepts and never answers.
    asio::io_context peer_io;
    // Port 0 lets the system pick a free port, read back on the next line. The acceptor listens
    // from here on, so a connect can succeed before the peer thread reaches accept.
    tcp::acceptor acceptor(peer_io, tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0));
    auto port = acceptor.local_endpoint().port();
    // Lives until the end of the test so that the connection stays open; closing it would end the
    // read with an end-of-file error instead of leaving it waiting.
    tcp::socket accepted(peer_io);
    // The accept blocks, so it needs a thread of its own.
    std::thread peer([&] {
        boost::system::error_code error;
        acceptor.accept(accepted, error);
    });

    test::UiQueue<TestMessage> ui;
    std::promise<void> reading;
    auto started = reading.get_future();
    std::promise<std::string> outcome;
    auto finished = outcome.get_future();
    {
        Runtime runtime({.io_threads = 2, .blocking_threads = 1});
        auto handle = spawn(
            runtime,
            async_task<TestMessage>([&](Runtime&, AbortHandle) -> Awaitable<std::optional<TestMessage>> {
                tcp::socket socket(co_await asio::this_coro::executor);
                co_await socket.async_connect(tcp::endpoint(asio::ip::make_address("127.0.0.1"), port),
                                              asio::use_awaitable);
                char byte = 0;
                // Signalled only once connected, so that the abort meets the read and not the
                // connect.
                reading.set_value();
                // With as_tuple the error comes back as a value instead of an exception, so the
                // body can go on and record how the read ended.
                auto [error, count] =
                    co_await asio::async_read(socket, asio::buffer(&byte, 1), asio::as_tuple(asio::use_awaitable));
                outcome.set_value(error.message());
                co_return TestMessage{Note{"read"}};
            }),
            ui.sink());
        ASSERT_TRUE(returned_within(started));
        handle.abort();
        ASSERT_EQ(finished.wait_for(10s), std::future_status::ready);
        EXPECT_EQ(finished.get(), boost::system::error_code(asio::error::operation_aborted).message());
    }
    peer.join();
    EXPECT_TRUE(ui.drain().empty());
}

TEST(Task, MessageQueuedBeforeTheAbortIsNotApplied) {
    test::UiQueue<TestMessage> ui;
    Runtime runtime({.io_threads = 1, .blocking_threads = 1});
    auto handle = spawn(runtime, blocking_task<TestMessage>([](const AbortHandle&) { return TestMessage{Finished{3}}; }),
                        ui.sink());
    ASSERT_TRUE(ui.wait_for(1));
    // The task is done and its message is already queued, so the abort can no longer stop the
    // work, only keep the result from being applied.
    EXPECT_EQ(ui.queued(), 1u);
    handle.abort();  // the UI thread cancels before it reaches the queued result
    EXPECT_TRUE(ui.drain().empty());
}

TEST(Task, ManyTasksDeliverEveryResultExactlyOnce) {
    constexpr int count = 600;
    test::UiQueue<TestMessage> ui;
    {
        Runtime runtime({.io_threads = 3, .blocking_threads = 4});
        for (int id = 0; id < count; ++id) {
            Task<TestMessage> task;
            // The ids go round the three kinds, 200 of each: 0 is ready, 1 blocking, 2 async, 3
            // ready again.
            switch (id % 3) {
            case 0: task = ready_task<TestMessage>(Finished{id}); break;
            case 1:
                task = blocking_task<TestMessage>([id](const AbortHandle&) { return TestMessage{Finished{id}}; });
                break;
            default:
                task = async_task<TestMessage>([id](Runtime&,
                                                    AbortHandle) -> Awaitable<std::optional<TestMessage>> {
                    co_await async_sleep(1ms);
                    co_return TestMessage{Finished{id}};
                });
            }
            spawn(runtime, std::move(task), ui.sink());
        }
        // The wait ensures that every result is in before the shutdown, which aborts what still
        // runs. The shutdown then leaves no room for a late duplicate, which the size check would
        // catch.
        ASSERT_TRUE(ui.wait_for(count));
    }  // every worker has stopped: nothing more can arrive
    auto messages = ui.drain();
    ASSERT_EQ(messages.size(), static_cast<std::size_t>(count));
    std::set<int> ids;
    for (const auto& message : messages) ids.insert(std::get<Finished>(message).id);
    // 600 distinct ids with 0 as the lowest and 599 as the highest leave no gap, so each id came
    // exactly once.
    EXPECT_EQ(ids.size(), static_cast<std::size_t>(count));
    EXPECT_EQ(*ids.begin(), 0);
    EXPECT_EQ(*ids.rbegin(), count - 1);
}

TEST(Task, MapTaskConvertsTheMessageAndKeepsTheAbortHandle) {
    test::UiQueue<TestMessage> ui;
    Runtime runtime({.io_threads = 1, .blocking_threads = 1});
    // The inner task yields an int, which the mapping turns into the outer message type: 41
    // becomes Finished{42}.
    auto inner = blocking_task<int>([](const AbortHandle&) { return 41; });
    spawn(runtime, map_task<TestMessage>(std::move(inner), [](int value) { return TestMessage{Finished{value + 1}}; }),
          ui.sink());
    ASSERT_TRUE(ui.wait_for(1));
    EXPECT_EQ(ui.drain(), std::vector<TestMessage>{Finished{42}});

    auto handle = spawn(runtime, map_task<TestMessage>(ready_task<int>(1), [](int value) {
                            return TestMessage{Finished{value}};
                        }),
                        ui.sink());
    // The message was queued at spawn, so the handle of a mapped task must still govern a result
    // that is already waiting.
    handle.abort();
    EXPECT_TRUE(ui.drain().empty());
}

TEST(AbortHandle, CallbacksRunOnceAndRegistrationsUnregister) {
    auto handle = new_abort_handle();
    int first = 0, second = 0;
    // The registration has to be kept in a variable, as its destruction removes the callback. That
    // is what happens to the second one at the end of its block, before the abort.
    auto kept = handle.on_abort([&] { ++first; });
    {
        auto dropped = handle.on_abort([&] { ++second; });
    }
    handle.abort();
    // A repeated abort runs no callback again, so the first count stays at 1.
    handle.abort();
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0);
    EXPECT_TRUE(handle.is_aborted());
    int late = 0;
    // On a handle that is already aborted the callback runs inside on_abort itself, so the count
    // can be read on the next line.
    auto after = handle.on_abort([&] { ++late; });
    EXPECT_EQ(late, 1);
    EXPECT_FALSE(handle.sleep_for(10s));
}

TEST(AbortHandle, AbortEndsEvenTheLongestSleepAndADefaultHandleSleepsItOut) {
    auto handle = new_abort_handle();
    std::atomic<pid_t> sleeper_tid{0};
    // The async policy forces a new thread. The default policy may defer the call until get, and
    // the thread id would then never be set.
    auto sleeper = std::async(std::launch::async, [&] {
        sleeper_tid = gettid();
        // The longest duration added to the current time would overflow a clock that counts
        // nanoseconds, so this also covers how sleep_for deals with its deadline.
        return handle.sleep_for(std::chrono::milliseconds::max());
    });
    // Waiting for state 'S' makes the abort hit a sleep in progress rather than one about to
    // start.
    ASSERT_TRUE(test::wait_until([&] { return sleeper_tid != 0 && thread_state(sleeper_tid) == 'S'; }))
        << "the sleeper never went to sleep";
    const auto aborted_at = std::chrono::steady_clock::now();
    handle.abort();
    ASSERT_EQ(sleeper.wait_for(5s), std::future_status::ready);
    EXPECT_FALSE(sleeper.get());
    // The sleeper must be woken by the abort; one that only looked at the flag every few seconds
    // would miss this bound.
    EXPECT_LT(std::chrono::steady_clock::now() - aborted_at, 2s);

    // A default handle belongs to no task: abort has no effect on it, it never reports finished,
    // and its sleep runs the full time and returns true.
    const AbortHandle none;
    EXPECT_FALSE(none.is_aborted());
    EXPECT_FALSE(none.is_finished());
    none.abort();
    EXPECT_FALSE(none.is_aborted());
    const auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(none.sleep_for(30ms));
    EXPECT_GE(std::chrono::steady_clock::now() - start, 30ms);
}

}  // namespace
}  // namespace brimlet::runtime
