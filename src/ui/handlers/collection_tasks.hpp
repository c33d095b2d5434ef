#pragma once

#include "ui/app_task.hpp"
#include "ui/platform/file_dialogs.hpp"

namespace brimlet {

// The open dialog with the filter "OpenAPI / Swagger" (*.json, *.yaml, *.yml), then the chosen file read whole on
// the runtime; yields OpenApiFileLoaded with the text, with nothing when cancelled, or with the error when the
// file cannot be read or is not UTF-8 text.
AppTask pick_openapi_file_task(FileDialogs dialogs);

}  // namespace brimlet
