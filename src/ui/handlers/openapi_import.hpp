#pragma once

#include <string>

#include "ui/app_services.hpp"
#include "ui/app_state.hpp"
#include "ui/app_task.hpp"

namespace brimlet {

// An OpenAPI or Swagger description's text becomes a new collection, stored whole or not at all, in one step on
// the calling thread; the sidebar is reloaded and a toast counts the requests stored, or shows why nothing was.
void import_openapi_text(AppState& state, AppServices& services, std::string text);

// The chosen file's text imported on the runtime, or why it could not be read shown as the import's failure.
AppTask openapi_file_loaded(AppState& state, AppServices& services, collection_message::OpenApiFileLoaded loaded);

}  // namespace brimlet
