/*
 * Lets one process at a time claim the data folder through an exclusive flock on a file in it,
 * with the descriptor owned by a move-only value.
 */
#include "storage/folder_lock.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace brimlet {

FolderLock& FolderLock::operator=(FolderLock&& other) noexcept {
    if (this != &other) {
        if (fd >= 0) ::close(fd);
        // The source is left at -1, so its destructor cannot close the descriptor that now belongs
        // here.
        fd = std::exchange(other.fd, -1);
    }
    return *this;
}

FolderLock::~FolderLock() {
    if (fd >= 0) ::close(fd);  // closing releases the lock
}

std::optional<FolderLock> lock_data_folder(const std::filesystem::path& folder) {
    const std::filesystem::path file = folder / folder_lock_file_name;
    const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return FolderLock{};
    // Left by an earlier version open to others: closed like the database's files.
    struct stat status {};
    if (::fstat(fd, &status) == 0 && (status.st_mode & 077) != 0) ::fchmod(fd, status.st_mode & 0700);
    int locked = 0;
    // Only an interrupted call is repeated; a lock held elsewhere ends the loop at once.
    do {
        locked = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (locked != 0 && errno == EINTR);
    if (locked != 0) {
        // Read before close, which may overwrite errno.
        const bool held_elsewhere = errno == EWOULDBLOCK;
        ::close(fd);
        if (held_elsewhere) return std::nullopt;
        return FolderLock{};
    }
    return FolderLock{fd};
}

}  // namespace brimlet
