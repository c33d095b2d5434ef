#include "ui/history_recorder.hpp"

#include <sys/resource.h>
#include <unistd.h>

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>

#include "storage/database.hpp"
#include "ui/message.hpp"

namespace brimlet {

struct HistoryRecorderQueue {
    std::optional<std::string> file;
    std::mutex mutex;
    std::condition_variable wake;
    // The jobs get the queue when they run rather than holding it, so that none keeps it alive.
    std::deque<std::move_only_function<void(HistoryRecorderQueue&)>> jobs;
    bool finishing = false;
    std::thread worker;  // started with the first recording
    // Opened by the first recording and kept; used by the worker alone.
    std::optional<Database> connection;

    ~HistoryRecorderQueue() { finish(); }

    void finish() {
        {
            std::lock_guard lock(mutex);
            finishing = true;
        }
        wake.notify_all();
        if (worker.joinable()) worker.join();
    }
};

namespace {

// A worker below the window's priority: recording is background work and never takes the processor from painting.
constexpr int recorder_niceness = 10;

void run_jobs(HistoryRecorderQueue& queue) {
    ::setpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()), recorder_niceness);
    for (;;) {
        std::move_only_function<void(HistoryRecorderQueue&)> job;
        {
            std::unique_lock lock(queue.mutex);
            queue.wake.wait(lock, [&] { return queue.finishing || !queue.jobs.empty(); });
            // What was asked for before the end is still recorded.
            if (queue.jobs.empty()) return;
            job = std::move(queue.jobs.front());
            queue.jobs.pop_front();
        }
        job(queue);
    }
}

void submit(HistoryRecorderQueue& queue, std::move_only_function<void(HistoryRecorderQueue&)> job) {
    {
        std::lock_guard lock(queue.mutex);
        if (queue.finishing) return;
        queue.jobs.push_back(std::move(job));
        if (!queue.worker.joinable()) queue.worker = std::thread([&queue] { run_jobs(queue); });
    }
    queue.wake.notify_one();
}

// Runs on the worker, in the order the recordings were asked for.
HistoryRecording record(HistoryRecorderQueue& queue, const std::function<NewHistoryRow()>& build) {
    auto row = std::make_shared<NewHistoryRow>();
    try {
        *row = build();
    } catch (const std::exception& error) {
        return {fail(serialization_error(error.what())), nullptr};
    }
    if (!queue.file) return {Result<void>{}, std::move(row)};
    if (!queue.connection) {
        auto opened = open_worker_connection(*queue.file);
        if (!opened) return {fail(std::move(opened.error())), nullptr};
        queue.connection.emplace(std::move(*opened));
    }
    return {record_history_row(*queue.connection, *row), nullptr};
}

}  // namespace

HistoryRecorder make_history_recorder(std::optional<std::string> database_file) {
    auto queue = std::make_shared<HistoryRecorderQueue>();
    queue->file = std::move(database_file);
    return HistoryRecorder{std::move(queue)};
}

void finish_history_recordings(const HistoryRecorder& recorder) {
    if (recorder.queue) recorder.queue->finish();
}

AppTask record_history_task(const HistoryRecorder& recorder, std::function<NewHistoryRow()> build,
                            std::function<Message(HistoryRecording)> reply) {
    if (!recorder.queue) return {};
    return {[queue = recorder.queue, build = std::move(build), reply = std::move(reply)](runtime::TaskEnv<Message> env) {
        // Not abortable: what was asked for is stored, also when the program closes meanwhile.
        submit(*queue, [build, reply, complete = env.complete](HistoryRecorderQueue& running) {
            complete(reply(record(running, build)));
        });
    }};
}

}  // namespace brimlet
