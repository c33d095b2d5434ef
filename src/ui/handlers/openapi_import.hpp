#pragma once

#include <string>

#include "ui/app_services.hpp"
#include "ui/app_state.hpp"
#include "ui/app_task.hpp"

namespace brimlet {

// The chosen file's text imported on the runtime, or why it could not be read shown as the import's failure.
AppTask openapi_file_loaded(AppState& state, AppServices& services, collection_msg::OpenApiFileLoaded loaded);

}  // namespace brimlet
