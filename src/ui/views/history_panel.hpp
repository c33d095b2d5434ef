#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "storage/history_entries.hpp"
#include "storage/records.hpp"
#include "ui/views/history_message.hpp"

namespace brimlet {

// The history side panel's state. Entries are referred to by id only, so replacing the list never leaves a
// confirmation or the details pointing at another row.
struct HistoryPanel {
    std::vector<HistoryEntry> entries;  // newest first
    std::string search_query;
    std::string method_filter;  // empty: any method; else a filter button's label
    std::optional<std::int32_t> deleting_entry;
    bool confirm_clear = false;
    // The entry whose details are open, with its stored response once the handler read it (or its beginning).
    std::optional<HistoryRecord> details_entry;
    // The stored response's size in bytes when the details hold only its beginning.
    std::optional<std::uint64_t> details_response_bytes;
};

// The state part of a message; no database, no task.
void history_panel_update(HistoryPanel& panel, const HistoryMessage& message);

// Whether the panel shows the entry: its method equals the filter (ASCII case ignored) when one is set, and with
// a search text it holds that text (the list was read for it).
bool history_filter(const HistoryPanel& panel, const HistoryEntry& entry);

// The entries the panel shows, in list order.
std::vector<const HistoryEntry*> filtered_history_entries(const HistoryPanel& panel);

// The record of a listed entry without its stored texts.
HistoryRecord history_record_of(const HistoryEntry& entry);

}  // namespace brimlet
