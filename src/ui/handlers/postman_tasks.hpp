#pragma once

#include <string>

#include "ui/app_task.hpp"
#include "ui/platform/file_dialogs.hpp"

namespace brimlet {

// The open dialog with the filter "Postman Collection" (*.json), then the chosen file read whole on the runtime;
// yields PostmanFileLoaded with the text, with nothing when cancelled, or with the error when the file cannot be
// read or is not UTF-8 text.
AppTask pick_postman_file_task(FileDialogs dialogs);

// The save dialog with the filter "Postman Collection" (*.json) proposing "{name}.json" made safe, then the write
// on the runtime; yields ExportFinished, with the error when the write failed, and with `auth_left_out` when it
// was written.
AppTask save_postman_export_task(FileDialogs dialogs, std::string collection_name, std::string text,
                                 std::size_t auth_left_out = 0);

}  // namespace brimlet
