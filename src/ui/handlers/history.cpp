#include "ui/handlers/history.hpp"

#include <chrono>

#include <fmt/format.h>

#include "data/json_forms.hpp"
#include "storage/history.hpp"
#include "storage/history_details.hpp"
#include "storage/history_entries.hpp"
#include "ui/handlers/history_export.hpp"
#include "ui/handlers/open_request.hpp"
#include "ui/views/common/response_display.hpp"
#include "util/log.hpp"
#include "util/overloaded.hpp"
#include "util/unicode_case.hpp"

namespace brimlet {

namespace {

constexpr std::string_view history_log_target = "brimlet_client::ui::handlers::history";
// How long one export step may read stored texts on the UI thread before the rest waits for the next step.
constexpr auto export_read_budget = std::chrono::milliseconds(4);

void report(AppState& state, std::string text) {
    logger(history_log_target)->error("{}", text);
    push_error_toast(state.toasts, std::move(text));
}

// The stored request in the view of its kind: an HTTP request as it was sent in a new active tab, a GraphQL
// request or a WebSocket session's request in its own view.
void open_entry(AppState& state, AppServices& services, std::int32_t id) {
    auto row = get_history_entry(services.db, id);
    if (!row) return;
    open_history_record(state, *row);
}

// A stored response up to this size is read whole and shown as a response (the engine's default cut, as Base64
// text, fits); of a larger one only the beginning the details show is read.
constexpr std::size_t details_whole_bytes = 16 * 1024 * 1024;
// A character takes at most four bytes: a beginning this long holds every character shown and is longer than the cut.
constexpr std::size_t details_start_bytes = display_text_limit * 4 + 1;

// The details' stored response, read by id once the box opens.
void load_details(AppState& state, AppServices& services) {
    HistoryPanel& panel = state.history_panel;
    if (!panel.details_entry) return;
    auto row = read_history_details(services.db, panel.details_entry->id, details_whole_bytes, details_start_bytes);
    if (!row) {
        panel.details_entry.reset();
        return report(state, fmt::format("Failed to load history entry: {}", app_error_display(row.error())));
    }
    panel.details_entry = std::move(row->record);
    panel.details_response_bytes = row->response_cut_from;
}

void delete_entry(AppState& state, AppServices& services, std::int32_t id) {
    if (auto deleted = delete_history_entry(services.db, id); !deleted) {
        // The entry stays listed: it is still stored.
        state.history_panel.deleting_entry.reset();
        return report(state, fmt::format("Failed to delete history entry: {}", app_error_display(deleted.error())));
    }
    history_panel_update(state.history_panel, history_msg::ConfirmDeleteHistoryEntry{id});
}

void clear_all(AppState& state, AppServices& services) {
    if (auto cleared = clear_history(services.db); !cleared) {
        report(state, fmt::format("Failed to clear history: {}", app_error_display(cleared.error())));
        // Whatever is still stored is listed again.
        state.history_panel.confirm_clear = false;
        auto listed = list_history_entries(services.db, unicode_lower(state.history_panel.search_query));
        if (listed) state.history_panel.entries = std::move(*listed);
        return;
    }
    history_panel_update(state.history_panel, history_msg::ConfirmClearHistory{});
}

AppTask start_export(AppState& state, AppServices& services) {
    auto entries = std::make_shared<const std::vector<HistoryEntry>>(state.history_panel.entries);
    return export_history_task(services.platform.file_dialogs, std::move(entries));
}

// Reads the stored texts of the job's next rows for as long as the budget allows (one row at least), and hands
// them to the writer.
AppTask export_step(AppServices& services, HistoryExportJob job) {
    const std::size_t total = job.entries ? job.entries->size() : 0;
    std::vector<HistoryRecord> records;
    const auto start = std::chrono::steady_clock::now();
    for (std::size_t i = job.written; i < total; ++i) {
        if (!records.empty() && std::chrono::steady_clock::now() - start >= export_read_budget) break;
        const HistoryEntry& entry = (*job.entries)[i];
        auto row = get_history_entry(services.db, entry.id);
        // A row deleted since the export started is written as it was listed.
        records.push_back(row ? std::move(*row) : history_record_of(entry));
    }
    return export_history_step_task(std::move(job), std::move(records));
}

}  // namespace

void search_history(AppState& state, AppServices& services) {
    HistoryPanel& panel = state.history_panel;
    auto found = search_history_entries(services.db, panel.search_query, panel.method_filter,
                                        unicode_lower(panel.search_query));
    if (!found) {
        panel.entries.clear();
        return report(state, fmt::format("Failed to search history: {}", app_error_display(found.error())));
    }
    panel.entries = std::move(*found);
}

void reload_history_entries(AppState& state, AppServices& services) {
    auto listed = list_history_entries(services.db, unicode_lower(state.history_panel.search_query));
    state.history_panel.entries = listed ? std::move(*listed) : std::vector<HistoryEntry>{};
}

Result<void> apply_history_recording(AppState& state, AppServices& services, const HistoryRecording& recording) {
    Result<void> stored = recording.to_store ? record_history_row(services.db, *recording.to_store) : recording.stored;
    if (!stored) {
        logger(history_log_target)->error("History could not be recorded: {}", app_error_display(stored.error()));
        if (!state.history_unrecorded) {
            push_error_toast(state.toasts,
                             fmt::format("History could not be recorded: {}", app_error_display(stored.error())));
        }
        state.history_unrecorded = true;
        return stored;
    }
    state.history_unrecorded = false;
    reload_history_entries(state, services);
    return stored;
}

AppTask handle_history_message(AppState& state, AppServices& services, HistoryMessage message) {
    HistoryPanel& panel = state.history_panel;
    auto none = [](auto&& handle) {
        handle();
        return AppTask{};
    };
    return std::visit(
        overloaded{
            [&](history_msg::OpenHistoryEntry& msg) { return none([&] { open_entry(state, services, msg.id); }); },
            [&](history_msg::ConfirmDeleteHistoryEntry& msg) {
                return none([&] { delete_entry(state, services, msg.id); });
            },
            [&](history_msg::ConfirmClearHistory&) { return none([&] { clear_all(state, services); }); },
            [&](history_msg::HistorySearchChanged& msg) {
                return none([&] {
                    history_panel_update(panel, msg);
                    search_history(state, services);
                });
            },
            [&](history_msg::HistoryMethodFilter& msg) {
                return none([&] {
                    history_panel_update(panel, msg);
                    search_history(state, services);
                });
            },
            [&](history_msg::ExportHistory&) { return start_export(state, services); },
            [&](history_msg::ShowHistoryDetails& msg) {
                return none([&] {
                    history_panel_update(panel, msg);
                    load_details(state, services);
                });
            },
            [&](history_msg::ExportStep& msg) { return export_step(services, std::move(msg.job)); },
            [&](history_msg::HistoryRecorded& msg) {
                return none([&] { (void)apply_history_recording(state, services, msg.recording); });
            },
            // Confirmations and closing the details are the panel's own.
            [&](auto& msg) { return none([&] { history_panel_update(panel, msg); }); },
        },
        message);
}

}  // namespace brimlet
