#pragma once

#include <filesystem>

#include "util/result.hpp"

namespace brimlet {

// The program's data folder: the XDG data home ($XDG_DATA_HOME when absolute, else ~/.local/share)
// followed by tovrelund/client/data. Nothing is created.
Result<std::filesystem::path> data_folder_path();

// Creates the folder with every missing parent.
Result<void> create_data_folder(const std::filesystem::path& folder);

}  // namespace brimlet
