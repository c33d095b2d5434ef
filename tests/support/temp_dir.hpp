#pragma once

#include <filesystem>

namespace brimlet::test {

// A fresh folder under the system's temporary folder, removed with everything in it on destruction.
struct TempDir {
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    std::filesystem::path path;
};

}  // namespace brimlet::test
