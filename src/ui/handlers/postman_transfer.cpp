/*
 * Connects the Postman file tasks with the application state. On import, the loaded text goes on
 * to start_import. On export, the stored collection is read from the database and turned into text
 * here, then given to the save task, whose ExportFinished message comes back to
 * postman_export_finished. Failures on both ways end in a log line and an error toast.
 */
#include "ui/handlers/postman_transfer.hpp"

#include <fmt/format.h>

#include "storage/collection_import.hpp"
#include "ui/handlers/collection_import.hpp"
#include "ui/handlers/collection_log.hpp"
#include "ui/handlers/collection_reload.hpp"
#include "ui/handlers/postman_tasks.hpp"
#include "ui/views/postman_collection.hpp"
#include "util/log.hpp"

namespace brimlet {

namespace {

}  // namespace

AppTask postman_file_loaded(AppState& state, AppServices& services, collection_msg::PostmanFileLoaded loaded) {
    if (loaded.error) {
        collection_log()->error("Error reading Postman collection: {}", *loaded.error);
        push_error_toast(state.toasts, fmt::format("Import failed: {}", *loaded.error));
        return {};
    }
    // A cancelled dialog brings neither error nor text and ends quietly.
    if (!loaded.text) return {};
    return start_import(state, services, ImportSource::Postman, std::move(*loaded.text));
}

AppTask export_postman_file(AppState& state, AppServices& services, std::int32_t collection_id) {
    // The sidebar's list supplies the collection's record, the database its folders and requests.
    const CollectionRecord* collection = find_collection(state.collections_sidebar, collection_id);
    if (!collection) return {};
    const CollectionContents contents = read_collection_contents(services.db, collection_id);
    auto text = export_postman_collection(*collection, contents.folders, contents.requests);
    if (!text) {
        const std::string shown = app_error_display(text.error());
        collection_log()->error("Error exporting collection: {}", shown);
        push_error_toast(state.toasts, fmt::format("Export failed: {}", shown));
        return {};
    }
    // Counted before the save because ExportFinished carries the number back for the notice. Of
    // three requests with one set to None, the count is 2.
    std::size_t with_auth = 0;
    for (const SavedRequestRecord& request : contents.requests) {
        if (request.fields.auth_type != AuthKind::None) ++with_auth;
    }
    return save_postman_export_task(services.platform.file_dialogs, collection->name, std::move(*text), with_auth);
}

void postman_export_finished(AppState& state, const collection_msg::ExportFinished& finished) {
    // No error covers both a written file and a cancelled dialog; only a count above 0 brings a
    // toast, such as "Authentication of 2 requests was left out".
    if (!finished.error) {
        // The file holds no credentials; the user learns what it left out.
        if (const std::size_t n = finished.auth_left_out; n > 0) {
            push_info_toast(state.toasts, fmt::format("Authentication of {} request{} was left out of the exported "
                                                      "file",
                                                      n, n == 1 ? "" : "s"));
        }
        return;
    }
    collection_log()->error("Error exporting collection: {}", *finished.error);
    push_error_toast(state.toasts, fmt::format("Export failed: {}", *finished.error));
}

}  // namespace brimlet
