#pragma once

#include "ui/app_services.hpp"
#include "ui/app_state.hpp"
#include "ui/app_task.hpp"

namespace brimlet {

// One history panel message: its state part and its database, tab or export part. Only the export starts a task.
AppTask handle_history_message(AppState& state, AppServices& services, HistoryMessage message);

// Lists the rows that the panel's search text and method filter select; a failure empties the list and is shown.
void search_history(AppState& state, AppServices& services);

// The newest rows after a recording, read for the panel's search text whatever search the panel holds.
void reload_history_entries(AppState& state, AppServices& services);

// What came of a recording, on the UI thread: a row still to store is stored with the window's connection; the
// panel then lists the newest rows. A failure is told once ("History could not be recorded: {}"), and again only
// after a recording went through. Returns whether the row was stored.
Result<void> apply_history_recording(AppState& state, AppServices& services, const HistoryRecording& recording);

}  // namespace brimlet
