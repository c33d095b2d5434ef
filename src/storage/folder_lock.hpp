#pragma once

#include <filesystem>
#include <optional>
#include <utility>

namespace brimlet {

// An advisory lock on the data folder, held while the value lives: one running program at a time writes the
// folder's database. Not inherited by programs started from this one.
struct FolderLock {
    int fd = -1;  // -1: no lock (the lock file could not be made)

    FolderLock() = default;
    explicit FolderLock(int descriptor) : fd(descriptor) {}
    FolderLock(FolderLock&& other) noexcept : fd(std::exchange(other.fd, -1)) {}
    FolderLock& operator=(FolderLock&& other) noexcept;
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;
    ~FolderLock();
};

inline constexpr const char* folder_lock_file_name = "tovrelund.lock";

// Takes the lock of the folder (which must exist) without waiting. Nothing when another process holds it. When
// the lock file cannot be made (a read-only folder), a value without a lock: opening the database then tells what
// is wrong with the folder.
std::optional<FolderLock> lock_data_folder(const std::filesystem::path& folder);

}  // namespace brimlet
