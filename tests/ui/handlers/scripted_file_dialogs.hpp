#pragma once

#include <optional>
#include <string>
#include <vector>

#include "ui/platform/file_dialogs.hpp"

namespace brimlet::test {

// File dialogs that answer `path` as it is when they are asked (nothing: cancelled) and note the filters and the
// suggested names they were given. The three values belong to the test and outlive the dialogs.
inline FileDialogs scripted_file_dialogs(const std::optional<std::string>& path,
                                         std::vector<std::vector<FileFilter>>& filters_seen,
                                         std::vector<std::string>& names_seen) {
    FileDialogs dialogs;
    dialogs.save_file = [&](std::vector<FileFilter> filters, std::string name, DialogAnswer answer) {
        filters_seen.push_back(std::move(filters));
        names_seen.push_back(std::move(name));
        answer(path);
    };
    dialogs.open_file = [&](std::vector<FileFilter> filters, DialogAnswer answer) {
        filters_seen.push_back(std::move(filters));
        answer(path);
    };
    return dialogs;
}

}  // namespace brimlet::test
