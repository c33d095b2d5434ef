#pragma once

// How many descriptors of this process have a file open: a worker's own database connection shows as one more.

#include <cstddef>
#include <filesystem>
#include <system_error>

namespace brimlet::test {

inline std::size_t open_handles(const std::filesystem::path& file) {
    const auto wanted = std::filesystem::weakly_canonical(file);
    std::size_t count = 0;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", error)) {
        std::error_code unreadable;
        const auto target = std::filesystem::read_symlink(entry.path(), unreadable);
        if (!unreadable && target == wanted) ++count;
    }
    return count;
}

}  // namespace brimlet::test
