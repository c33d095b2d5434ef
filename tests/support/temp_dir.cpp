/*
 * Creates a uniquely named folder under the system's temporary directory and removes it with its
 * contents on destruction; a helper lists a folder's names.
 */
#include "support/temp_dir.hpp"

#include <algorithm>
#include <cstdlib>
#include <stdexcept>
#include <string>

namespace brimlet::test {

TempDir::TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "brimlet-test-XXXXXX").string();
    // mkdtemp replaces the X's in place, so `pattern` holds the real folder name afterwards.
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path = pattern;
}

TempDir::~TempDir() {
    std::error_code ignored;
    // A test may have made parts read-only; give write access back so removal succeeds.
    for (auto it = std::filesystem::recursive_directory_iterator(path, ignored);
         it != std::filesystem::recursive_directory_iterator(); it.increment(ignored)) {
        // The iterator enters a folder only on the next increment, so the rights added here
        // already apply when it does.
        std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ignored);
    }
    std::filesystem::remove_all(path, ignored);
}

std::vector<std::string> file_names_in(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    // Directory order is unspecified; sorting lets tests compare against a fixed list.
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace brimlet::test
