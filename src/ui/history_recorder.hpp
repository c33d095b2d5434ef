#pragma once

// The one way exchanges get into the history: HTTP responses, saved GraphQL requests and closed WebSocket
// sessions alike.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "storage/history.hpp"
#include "ui/app_task.hpp"
#include "ui/views/common/history_recording.hpp"

namespace brimlet {

struct HistoryRecorderQueue;

// Makes and stores history rows on a thread of its own, below the window's priority, one at a time in the order
// they were asked for, with a database connection of its own: the window never waits for a recording, nor for the
// database's lock. Copies share one queue. An empty recorder records nothing.
struct HistoryRecorder {
    std::shared_ptr<HistoryRecorderQueue> queue;
};

// A recorder for the database file, or, without one, for the in-memory database: its rows are made off the UI
// thread and handed back to be stored there.
HistoryRecorder make_history_recorder(std::optional<std::string> database_file);

// Records what is still waiting, then stops the thread; later recordings are not made. The loop's end calls it
// before the runtime goes, so that every recording asked for is stored and none reports to a gone window.
void finish_history_recordings(const HistoryRecorder& recorder);

// Makes the row with `build` and records it (insert, then the trim to the newest rows); yields `reply` with what
// came of it. A recording once asked for is made also while the program closes.
AppTask record_history_task(const HistoryRecorder& recorder, std::function<NewHistoryRow()> build,
                            std::function<Message(HistoryRecording)> reply);

}  // namespace brimlet
