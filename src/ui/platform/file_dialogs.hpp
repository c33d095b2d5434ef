#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace brimlet {

// Called with the chosen path as UTF-8 text, or nothing when the user cancelled. Exactly once, on any thread.
using DialogAnswer = std::function<void(std::optional<std::string> path)>;

// A named choice of file kinds in a dialog, such as "Env file" for the extension "env" (no dot).
struct FileFilter {
    std::string name;
    std::vector<std::string> extensions;
    bool operator==(const FileFilter&) const = default;
};

// Native file dialogs. They are modal and belong to the UI thread: an implementation opens the dialog on a later
// turn of the UI loop (never inside the update step that asked for it) and then calls `answer`. Tasks call these
// from their start and do any file I/O on the runtime afterwards. Unset, every dialog counts as cancelled.
// No filter means any file.
struct FileDialogs {
    // An open dialog without title; the platform picks where it starts (the last folder used, else home).
    std::function<void(std::vector<FileFilter> filters, DialogAnswer answer)> open_file;
    // A save dialog without title that proposes `suggested_name` (empty: none).
    std::function<void(std::vector<FileFilter> filters, std::string suggested_name, DialogAnswer answer)> save_file;
};

// A file name made of a name the user typed or a file brought in: path separators, the characters
// : * ? " < > | and control characters become "_", leading dots and blanks and trailing dots and blanks go, and
// the name is cut to at most 100 bytes at a character boundary. An empty result becomes `fallback`. The
// extension (without dot) is added after a ".".
std::string safe_file_name(std::string_view name, std::string_view extension, std::string_view fallback);

}  // namespace brimlet
