#pragma once

#include <memory>

#include "storage/history.hpp"
#include "util/result.hpp"

namespace brimlet {

// What came of recording one exchange in the history, as the recorder reports it to the UI thread.
struct HistoryRecording {
    Result<void> stored;
    // A row made off the UI thread that the window's own connection still has to store: the in-memory database,
    // which no other connection reaches.
    std::shared_ptr<const NewHistoryRow> to_store;
    bool operator==(const HistoryRecording&) const = default;
};

}  // namespace brimlet
