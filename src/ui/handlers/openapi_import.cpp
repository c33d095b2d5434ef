#include "ui/handlers/openapi_import.hpp"

#include <fmt/format.h>

#include "openapi/collection_generator.hpp"
#include "openapi/parse.hpp"
#include "ui/handlers/collection_reload.hpp"
#include "ui/views/generated_collection.hpp"
#include "util/log.hpp"

namespace brimlet {

namespace {

auto log() { return logger("brimlet_client::ui::handlers::collection"); }

}  // namespace

void import_openapi_text(App& app, std::string_view text) {
    auto spec = openapi::parse_openapi_text(text);
    if (!spec) {
        const std::string shown = app_error_display(spec.error());
        log()->error("Error parsing OpenAPI spec: {}", shown);
        push_error_toast(app.toasts, fmt::format("Invalid OpenAPI spec: {}", shown));
        return;
    }
    auto collection = imported_collection(openapi::generate_openapi_collection(*spec));
    Result<StoredImport> stored = collection ? store_imported_collection(app.db, *collection)
                                             : fail(std::move(collection.error()));
    if (!stored) {
        const std::string shown = app_error_display(stored.error());
        log()->error("Error creating collection: {}", shown);
        push_error_toast(app.toasts, fmt::format("Import failed: {}", shown));
        return;
    }
    reload_collections(app);
    push_success_toast(app.toasts, fmt::format("Imported {} endpoints from OpenAPI spec", stored->requests));
}

}  // namespace brimlet
