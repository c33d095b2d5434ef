#pragma once

#include <vector>

#include "storage/records.hpp"

namespace brimlet {

// The history side panel's state; the rows shown, newest first.
struct HistoryPanel {
    std::vector<HistoryRecord> entries;
};

// The panel's own messages come with the panel.
struct HistoryMessage {
    bool operator==(const HistoryMessage&) const = default;
};

}  // namespace brimlet
