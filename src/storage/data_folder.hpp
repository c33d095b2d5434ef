#pragma once

#include <filesystem>

#include "util/result.hpp"

namespace brimlet {

// The program's data folder: the XDG data home ($XDG_DATA_HOME when absolute, else ~/.local/share)
// followed by tovrelund/client/data. Nothing is created.
Result<std::filesystem::path> data_folder_path();

// Creates the folder with every missing parent, each only for its owner (0700). The folder itself, when an
// earlier version left it open to others, is made 0700 too.
Result<void> create_data_folder(const std::filesystem::path& folder);

// The file, when it exists, closed to its group and to others (0644 becomes 0600). Failures are left to the
// later use of the file.
void keep_file_private(const std::filesystem::path& file);

// Whether this process may create files in the folder (not on a read-only disk, not barred by its permissions).
bool folder_writable(const std::filesystem::path& folder);

// Creates the file empty for its owner only (0600) unless it exists; SQLite takes an empty file as an empty
// database and gives its log files the database file's permissions.
void create_private_file(const std::filesystem::path& file);

}  // namespace brimlet
