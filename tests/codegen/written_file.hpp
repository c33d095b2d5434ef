#pragma once

#include <fstream>
#include <string>

#include "support/temp_dir.hpp"

namespace brimlet::test {

// Writes `text` as the file `name` in `dir`; its path.
inline std::string write_file(const TempDir& dir, const std::string& name, const std::string& text) {
    auto path = dir.path / name;
    std::ofstream(path, std::ios::binary) << text;
    return path.string();
}

}  // namespace brimlet::test
