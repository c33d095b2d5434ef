#pragma once

#include <utility>
#include <vector>

#include "storage/history.hpp"
#include "storage/history_entries.hpp"

namespace brimlet::test {

// The history as the program reads it: the panel's list, newest first, each row then read by id with its stored
// texts, as opening it does.
inline Result<std::vector<HistoryRecord>> stored_history(Database& db) {
    auto entries = list_history_entries(db, "");
    if (!entries) return fail(std::move(entries.error()));
    std::vector<HistoryRecord> rows;
    for (const HistoryEntry& entry : *entries) {
        auto row = get_history_entry(db, entry.id);
        if (!row) return fail(std::move(row.error()));
        rows.push_back(std::move(*row));
    }
    return rows;
}

}  // namespace brimlet::test
