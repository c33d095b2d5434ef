#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace brimlet::test {

// A fresh folder under the system's temporary folder, removed with everything in it on destruction.
struct TempDir {
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    std::filesystem::path path;
};

// The names of the entries of a folder, sorted.
std::vector<std::string> file_names_in(const std::filesystem::path& folder);

}  // namespace brimlet::test
