/*
 * Applies history messages to the panel's state and picks the entries to show. Asking to delete or
 * clear only sets an id or a flag; the confirm message then changes the list. The details hold a
 * record copied from a row, so they are closed separately when that row goes. Search text and
 * method filter are merely stored on a message, and history_filter reads them when the shown
 * entries are collected.
 */
#include "ui/views/history_panel.hpp"

#include <algorithm>

#include "util/ascii.hpp"
#include "util/overloaded.hpp"

namespace brimlet {

namespace {

// The id comes from the confirm message, not from deleting_entry; an id that is not listed removes
// nothing.
void remove_entry(HistoryPanel& panel, std::int32_t id) {
    panel.deleting_entry.reset();
    std::erase_if(panel.entries, [id](const HistoryEntry& entry) { return entry.id == id; });
    if (panel.details_entry && panel.details_entry->id == id) panel.details_entry.reset();
}

void clear(HistoryPanel& panel) {
    panel.confirm_clear = false;
    panel.entries.clear();
    panel.search_query.clear();
    panel.method_filter.clear();
    panel.details_entry.reset();
}

void show_details(HistoryPanel& panel, std::int32_t id) {
    // A size left from earlier details must not be applied to the newly opened entry, which starts
    // without a stored response.
    panel.details_response_bytes.reset();
    auto found = std::find_if(panel.entries.begin(), panel.entries.end(),
                              [id](const HistoryEntry& entry) { return entry.id == id; });
    if (found == panel.entries.end()) {
        panel.details_entry.reset();
    } else {
        panel.details_entry = history_record_of(*found);
    }
}

}  // namespace

HistoryRecord history_record_of(const HistoryEntry& entry) {
    return HistoryRecord{entry.id,        entry.method,   entry.url,    entry.status,
                         entry.duration_ms, entry.timestamp, std::nullopt, std::nullopt};
}

void history_panel_update(HistoryPanel& panel, const HistoryMessage& message) {
    // A case for an exact type wins over the generic last one, so a message type without its own
    // case still compiles and is ignored.
    std::visit(overloaded{
                   [&](const history_msg::AskDeleteHistoryEntry& msg) { panel.deleting_entry = msg.id; },
                   [&](const history_msg::ConfirmDeleteHistoryEntry& msg) { remove_entry(panel, msg.id); },
                   [&](const history_msg::CancelDeleteHistoryEntry&) { panel.deleting_entry.reset(); },
                   [&](const history_msg::AskClearHistory&) { panel.confirm_clear = true; },
                   [&](const history_msg::ConfirmClearHistory&) { clear(panel); },
                   [&](const history_msg::CancelClearHistory&) { panel.confirm_clear = false; },
                   [&](const history_msg::HistorySearchChanged& msg) { panel.search_query = msg.text; },
                   [&](const history_msg::HistoryMethodFilter& msg) {
                       // Choosing the selected method again switches the filter off: GET on an
                       // empty filter sets GET, a second GET empties it.
                       panel.method_filter = panel.method_filter == msg.method ? std::string() : msg.method;
                   },
                   [&](const history_msg::ShowHistoryDetails& msg) { show_details(panel, msg.id); },
                   [&](const history_msg::CloseHistoryDetails&) { panel.details_entry.reset(); },
                   // Opening and exporting change nothing here.
                   [](const auto&) {},
               },
               message);
}

bool history_filter(const HistoryPanel& panel, const HistoryEntry& entry) {
    const bool method_passes = panel.method_filter.empty() || ascii_iequals(entry.method, panel.method_filter);
    if (panel.search_query.empty()) return method_passes;
    return entry.text_match && method_passes;
}

std::vector<const HistoryEntry*> filtered_history_entries(const HistoryPanel& panel) {
    std::vector<const HistoryEntry*> shown;
    for (const auto& entry : panel.entries) {
        // The pointers lead into panel.entries and hold only until that vector is changed.
        if (history_filter(panel, entry)) shown.push_back(&entry);
    }
    return shown;
}

}  // namespace brimlet
