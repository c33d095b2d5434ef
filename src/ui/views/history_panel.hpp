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

namespace brimlet {

// The history side panel's state. Entries are referred to by id only, so replacing the list never leaves a
// confirmation or the details pointing at another row.
struct HistoryPanel {
    std::vector<HistoryEntry> entries;  // newest first
    std::string search_query;
    std::string method_filter;  // empty: any method; else a filter button's label
    std::optional<std::int32_t> deleting_entry;
    bool confirm_clear = false;
    // The entry whose details are open, with its stored texts once the handler read them.
    std::optional<HistoryRecord> details_entry;
};

// An export under way: the entries copied when it started, where they go and how many are written.
struct HistoryExportJob {
    std::shared_ptr<const std::vector<HistoryEntry>> entries;
    std::string path;
    std::string format_name;  // the path's extension, or "json"
    std::size_t written = 0;
    bool operator==(const HistoryExportJob&) const = default;
};

namespace history_message {
struct OpenHistoryEntry {
    std::int32_t id = 0;
    bool operator==(const OpenHistoryEntry&) const = default;
};
struct AskDeleteHistoryEntry {
    std::int32_t id = 0;
    bool operator==(const AskDeleteHistoryEntry&) const = default;
};
struct ConfirmDeleteHistoryEntry {
    std::int32_t id = 0;
    bool operator==(const ConfirmDeleteHistoryEntry&) const = default;
};
struct CancelDeleteHistoryEntry {
    bool operator==(const CancelDeleteHistoryEntry&) const = default;
};
struct AskClearHistory {
    bool operator==(const AskClearHistory&) const = default;
};
struct ConfirmClearHistory {
    bool operator==(const ConfirmClearHistory&) const = default;
};
struct CancelClearHistory {
    bool operator==(const CancelClearHistory&) const = default;
};
struct HistorySearchChanged {
    std::string text;
    bool operator==(const HistorySearchChanged&) const = default;
};
struct HistoryMethodFilter {
    std::string method;
    bool operator==(const HistoryMethodFilter&) const = default;
};
struct ExportHistory {
    bool operator==(const ExportHistory&) const = default;
};
struct ShowHistoryDetails {
    std::int32_t id = 0;
    bool operator==(const ShowHistoryDetails&) const = default;
};
struct CloseHistoryDetails {
    bool operator==(const CloseHistoryDetails&) const = default;
};
// The export's next rows are due: their texts are read on the UI thread a few at a time, so a long export never
// holds it up.
struct ExportStep {
    HistoryExportJob job;
    bool operator==(const ExportStep&) const = default;
};
}  // namespace history_message

using HistoryMessage =
    std::variant<history_message::OpenHistoryEntry, history_message::AskDeleteHistoryEntry,
                 history_message::ConfirmDeleteHistoryEntry, history_message::CancelDeleteHistoryEntry,
                 history_message::AskClearHistory, history_message::ConfirmClearHistory,
                 history_message::CancelClearHistory, history_message::HistorySearchChanged,
                 history_message::HistoryMethodFilter, history_message::ExportHistory,
                 history_message::ShowHistoryDetails, history_message::CloseHistoryDetails,
                 history_message::ExportStep>;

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
