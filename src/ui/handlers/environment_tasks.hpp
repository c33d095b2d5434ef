#pragma once

#include <string>

#include "ui/app_task.hpp"
#include "ui/platform/file_dialogs.hpp"

namespace brimlet {

// The open dialog, then the chosen file read whole and parsed on the runtime; yields EnvFileLoaded with the
// pairs, with nothing when cancelled, or with the error when the file cannot be read or is not UTF-8 text.
AppTask pick_env_file_task(FileDialogs dialogs);

// The save dialog with the filter "Env file" (*.env) proposing "{name}.env" made safe, then the write on the
// runtime; yields EnvFileExported with the text once written, with nothing when cancelled, or with the error.
AppTask save_env_file_task(FileDialogs dialogs, std::string environment_name, std::string text);

}  // namespace brimlet
