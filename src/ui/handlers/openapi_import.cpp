#include "ui/handlers/openapi_import.hpp"

#include <fmt/format.h>

#include "ui/handlers/collection_import.hpp"
#include "util/log.hpp"

namespace brimlet {

void import_openapi_text(App& app, std::string text) {
    auto prepared = prepare_import(ImportSource::OpenApi, std::move(text));
    finish_import(app, collection_message::ImportFinished{
                           ImportSource::OpenApi, std::visit([](auto& value) -> collection_message::ImportOutcome {
                               return std::move(value);
                           }, prepared)});
}

AppTask openapi_file_loaded(App& app, collection_message::OpenApiFileLoaded loaded) {
    if (loaded.error) {
        logger("brimlet_client::ui::handlers::collection")->error("Error reading OpenAPI spec: {}", *loaded.error);
        push_error_toast(app.toasts, fmt::format("Import failed: {}", *loaded.error));
        return {};
    }
    if (!loaded.text) return {};
    return start_import(app, ImportSource::OpenApi, std::move(*loaded.text));
}

}  // namespace brimlet
