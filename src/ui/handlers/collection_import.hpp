#pragma once

#include <optional>
#include <string>
#include <variant>

#include "runtime/commit_gate.hpp"
#include "ui/app_services.hpp"
#include "ui/app_state.hpp"
#include "ui/app_task.hpp"

namespace brimlet {

// Imports of collection files (Postman, OpenAPI): the file's text is read, generated into rows and stored on the
// runtime, so the window never waits for a large file; the UI thread only shows the outcome.

// The text read as `source` and turned into the rows to store, with what the file held that they cannot hold; the
// parse failure or the conversion failure (a store-step failure) otherwise. Takes the text so that it can be freed
// as soon as it is read.
collection_msg::ImportFinished prepare_import(ImportSource source, std::string text);

// What the runtime does with the text: prepare_import, then, when `database` names a file, the rows stored
// through a connection of its own, committed only if `gate` lets it. The collection comes back unstored for the
// in-memory database. Nothing is yielded once the task is aborted or the gate cancelled.
AppTask import_collection_task(ImportSource source, std::string text, std::optional<std::string> database,
                               runtime::CommitGate gate);

// Starts the import of a chosen file's text and shows it as running.
AppTask start_import(AppState& state, AppServices& services, ImportSource source, std::string text);

// The import's outcome shown: the sidebar reloaded and a toast that counts the requests stored, then a warning that
// counts what was left out, if anything was; or why nothing was stored (logged too). A collection that comes back
// unstored is stored here first.
void finish_import(AppState& state, AppServices& services, collection_msg::ImportFinished finished);

// Stops the running import unless its rows are already being committed; says so with a warning toast.
void cancel_import(AppState& state);

}  // namespace brimlet
