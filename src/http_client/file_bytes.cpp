/*
 * Reads files through POSIX descriptors and hands failures back as errno values instead of
 * exceptions. One path drains a file into a string, the other returns an open descriptor for the
 * caller to read later.
 */
#include "http_client/file_bytes.hpp"

#include <cerrno>
#include <cstring>

#include <fmt/format.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace brimlet::http {

std::string FileReadError::message() const { return std::strerror(code); }

std::expected<std::string, FileReadError> read_file_bytes(const std::string& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::unexpected(FileReadError{errno});
    std::string bytes;
    struct stat info {};
    // The size only saves reallocations. Reading still runs to end of file, so a file that reports
    // size 0 or grows meanwhile is read in full.
    if (::fstat(fd, &info) == 0 && info.st_size > 0) bytes.reserve(static_cast<std::size_t>(info.st_size));
    char buffer[65536];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            // Saved before close, which may overwrite errno.
            int code = errno;
            ::close(fd);
            return std::unexpected(FileReadError{code});
        }
        if (n == 0) break;
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return bytes;
}

std::expected<int, FileReadError> open_readable_file(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::unexpected(FileReadError{errno});
    struct stat info {};
    // Opening a folder read-only succeeds on POSIX, so it has to be turned down here rather than
    // at the first read.
    const int code = ::fstat(fd, &info) != 0 ? errno : S_ISDIR(info.st_mode) ? EISDIR : 0;
    if (code != 0) {
        ::close(fd);
        return std::unexpected(FileReadError{code});
    }
    return fd;
}

std::string file_read_error_text(const std::string& path, const FileReadError& error) {
    return fmt::format("Cannot read file {}: {}", path, error.message());
}

}  // namespace brimlet::http
