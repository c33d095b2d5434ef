#include "ui/handlers/openapi_import.hpp"

#include <fmt/format.h>

#include "openapi/parse.hpp"
#include "ui/handlers/collection_reload.hpp"
#include "ui/views/http_request_view/request_conversions.hpp"
#include "util/log.hpp"

namespace brimlet {

namespace {

auto log() { return logger("brimlet_client::ui::handlers::collection"); }

std::optional<AppError> add_requests(ImportedCollection& collection, std::optional<std::size_t> folder,
                                     const std::vector<openapi::GeneratedRequest>& requests) {
    for (const auto& request : requests) {
        auto saved = imported_saved_request(request.document, request.name);
        if (!saved) return std::move(saved.error());
        collection.requests.push_back(ImportedRequest{folder, std::move(*saved)});
    }
    return std::nullopt;
}

std::optional<AppError> add_folder(ImportedCollection& collection, std::optional<std::size_t> parent,
                                   const openapi::GeneratedFolder& folder) {
    const std::size_t index = collection.folders.size();
    collection.folders.push_back(ImportedFolder{folder.name, parent});
    if (auto error = add_requests(collection, index, folder.requests)) return error;
    for (const auto& inner : folder.folders) {
        if (auto error = add_folder(collection, index, inner)) return error;
    }
    return std::nullopt;
}

}  // namespace

Result<ImportedCollection> imported_collection(const openapi::GeneratedCollection& generated) {
    ImportedCollection collection{generated.name, std::nullopt, {}, {}};
    collection.requests.reserve(openapi::request_count(generated));
    for (const auto& folder : generated.folders) {
        if (auto error = add_folder(collection, std::nullopt, folder)) return fail(std::move(*error));
    }
    if (auto error = add_requests(collection, std::nullopt, generated.requests)) return fail(std::move(*error));
    return collection;
}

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
