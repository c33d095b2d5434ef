#pragma once

#include <expected>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "ui/app_task.hpp"
#include "ui/platform/file_dialogs.hpp"

namespace brimlet {

// What reading a chosen file gave: its text, or why there is none (the system's error text, or "not UTF-8
// text"); nothing when no file was chosen.
using ChosenText = std::optional<std::expected<std::string, std::string>>;

// The open dialog with `filters`, then the chosen file read whole on the runtime; `loaded` makes the message
// from what that gave. Once the task is aborted, a chosen file is not read and nothing is yielded.
AppTask pick_text_file_task(FileDialogs dialogs, std::vector<FileFilter> filters,
                            std::function<Message(ChosenText)> loaded);

}  // namespace brimlet
