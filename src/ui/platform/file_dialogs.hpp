#pragma once

#include <functional>
#include <optional>
#include <string>

namespace brimlet {

// Called with the chosen path as UTF-8 text, or nothing when the user cancelled. Exactly once, on any thread.
using DialogAnswer = std::function<void(std::optional<std::string> path)>;

// Native file dialogs. They are modal and belong to the UI thread: an implementation opens the dialog on a later
// turn of the UI loop (never inside the update step that asked for it) and then calls `answer`. Tasks call these
// from their start and do any file I/O on the runtime afterwards. Unset, every dialog counts as cancelled.
struct FileDialogs {
    // An open dialog without title, filters or start folder.
    std::function<void(DialogAnswer answer)> open_file;
    // A save dialog without title or filters that proposes `suggested_name`.
    std::function<void(std::string suggested_name, DialogAnswer answer)> save_file;
};

}  // namespace brimlet
