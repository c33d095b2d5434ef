#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "ui/app_task.hpp"
#include "ui/platform/file_dialogs.hpp"
#include "util/result.hpp"

namespace brimlet {

// What reading a chosen file gave: its text, or why there is none (an IoError with the system's text, or the
// ValidationError "not UTF-8 text"); nothing when no file was chosen.
using ChosenText = std::optional<Result<std::string>>;

// The open dialog with `filters`, then the chosen file read whole on the runtime; `loaded` makes the message
// from what that gave. Once the task is aborted, a chosen file is not read and nothing is yielded.
AppTask pick_text_file_task(FileDialogs dialogs, std::vector<FileFilter> filters,
                            std::function<Message(ChosenText)> loaded);

}  // namespace brimlet
