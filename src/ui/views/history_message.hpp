#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "storage/history_entries.hpp"
#include "ui/views/common/history_recording.hpp"
#include "util/file_writer.hpp"

namespace brimlet {

// An export under way: the entries copied when it started, where they go and how many are written. The file
// takes the path's place when the last entry is written; an export that ends before leaves the path as it was.
struct HistoryExportJob {
    std::shared_ptr<const std::vector<HistoryEntry>> entries;
    std::string path;
    std::string format_name;  // the path's extension, or "json"
    std::size_t written = 0;
    std::shared_ptr<FileWriter> file;  // from the first step on
    bool operator==(const HistoryExportJob&) const = default;
};

// The history panel's messages.
namespace history_msg {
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
// An HTTP exchange's recording is done (or failed) off the UI thread.
struct HistoryRecorded {
    HistoryRecording recording;
    bool operator==(const HistoryRecorded&) const = default;
};
}  // namespace history_msg

using HistoryMessageVariant =
    std::variant<history_msg::OpenHistoryEntry, history_msg::AskDeleteHistoryEntry,
                 history_msg::ConfirmDeleteHistoryEntry, history_msg::CancelDeleteHistoryEntry,
                 history_msg::AskClearHistory, history_msg::ConfirmClearHistory,
                 history_msg::CancelClearHistory, history_msg::HistorySearchChanged,
                 history_msg::HistoryMethodFilter, history_msg::ExportHistory,
                 history_msg::ShowHistoryDetails, history_msg::CloseHistoryDetails,
                 history_msg::ExportStep, history_msg::HistoryRecorded>;

// A class of its own so that its copies, moves and destruction are compiled once (in its own .cpp), not in
// every file that passes one on.
struct HistoryMessage : HistoryMessageVariant {
    using HistoryMessageVariant::HistoryMessageVariant;
    HistoryMessage(const HistoryMessage&);
    HistoryMessage(HistoryMessage&&) noexcept;
    HistoryMessage& operator=(const HistoryMessage&);
    HistoryMessage& operator=(HistoryMessage&&) noexcept;
    ~HistoryMessage();
    friend bool operator==(const HistoryMessage&, const HistoryMessage&);
};

}  // namespace brimlet
