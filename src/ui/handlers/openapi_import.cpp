/*
 * Takes the outcome of loading an OpenAPI file: an error goes to the log and a toast, a text goes
 * to start_import.
 */
#include "ui/handlers/openapi_import.hpp"

#include <fmt/format.h>

#include "ui/handlers/collection_import.hpp"
#include "util/log.hpp"

namespace brimlet {

AppTask openapi_file_loaded(AppState& state, AppServices& services, collection_msg::OpenApiFileLoaded loaded) {
    if (loaded.error) {
        logger("brimlet_client::ui::handlers::collection")->error("Error reading OpenAPI spec: {}", *loaded.error);
        push_error_toast(state.toasts, fmt::format("Import failed: {}", *loaded.error));
        return {};
    }
    // Neither error nor text means there is nothing to import, so no toast appears.
    if (!loaded.text) return {};
    return start_import(state, services, ImportSource::OpenApi, std::move(*loaded.text));
}

}  // namespace brimlet
