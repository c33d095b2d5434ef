#include "util/file_writer.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <random>
#include <system_error>
#include <utility>

#include <fmt/format.h>

namespace brimlet {

namespace {

std::string system_text(int error) { return std::generic_category().message(error); }

// The file a path names: a symbolic link is followed, so that the file it points at is replaced, not the link.
std::string resolved_target(const std::string& path) {
    struct stat link {};
    if (::lstat(path.c_str(), &link) != 0 || !S_ISLNK(link.st_mode)) return path;
    char resolved[PATH_MAX];
    return ::realpath(path.c_str(), resolved) != nullptr ? std::string(resolved) : path;
}

// A name beside the target that no other file has: hidden, with the target's name (shortened to stay within a
// name's length limit) and a random part.
std::string temporary_name(const std::filesystem::path& target, std::mt19937_64& random) {
    std::string name = target.filename().string().substr(0, 200);
    std::filesystem::path folder = target.parent_path();
    const std::string temp = fmt::format(".{}.{:016x}.tmp", name, random());
    return (folder.empty() ? std::filesystem::path(temp) : folder / temp).string();
}

}  // namespace

FileWriter::FileWriter(int fd, std::string temp_path, std::string target_path)
    : fd_(fd), temp_path_(std::move(temp_path)), target_path_(std::move(target_path)) {}

FileWriter::FileWriter(FileWriter&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      temp_path_(std::exchange(other.temp_path_, {})),
      target_path_(std::move(other.target_path_)) {}

FileWriter& FileWriter::operator=(FileWriter&& other) noexcept {
    if (this != &other) {
        discard();
        fd_ = std::exchange(other.fd_, -1);
        temp_path_ = std::exchange(other.temp_path_, {});
        target_path_ = std::move(other.target_path_);
    }
    return *this;
}

FileWriter::~FileWriter() { discard(); }

void FileWriter::discard() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    if (!temp_path_.empty()) ::unlink(temp_path_.c_str());
    temp_path_.clear();
}

Result<FileWriter> FileWriter::open(const std::string& path, FileAccess access) {
    const std::string target = resolved_target(path);
    struct stat existing {};
    const bool exists = ::stat(target.c_str(), &existing) == 0;
    if (exists && !S_ISREG(existing.st_mode)) {
        // Nothing can take a device's or a pipe's place: it receives the bytes as they come.
        const int fd = ::open(target.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
        if (fd < 0) return fail(io_error(system_text(errno)));
        return FileWriter(fd, {}, target);
    }

    std::random_device seed;
    std::mt19937_64 random((static_cast<std::uint64_t>(seed()) << 32) ^ seed() ^ static_cast<std::uint64_t>(::getpid()));
    // The system's default for new files comes from the creation mode less the process's umask.
    const mode_t create_mode = access == FileAccess::OwnerOnly ? 0600 : 0666;
    for (int tries = 0; tries < 100; ++tries) {
        std::string temp = temporary_name(target, random);
        const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, create_mode);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            return fail(io_error(system_text(errno)));
        }
        FileWriter writer(fd, std::move(temp), target);
        std::optional<mode_t> mode;
        if (access == FileAccess::OwnerOnly) mode = 0600;  // whatever the umask or the replaced file said
        else if (exists) mode = existing.st_mode & 07777;
        if (mode && ::fchmod(fd, *mode) != 0) return fail(io_error(system_text(errno)));
        return writer;
    }
    return fail(io_error(system_text(EEXIST)));
}

Result<void> FileWriter::write(std::string_view bytes) {
    if (fd_ < 0) return fail(io_error(system_text(EBADF)));
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd_, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            const int error = errno;
            discard();
            return fail(io_error(system_text(error)));
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return {};
}

Result<void> FileWriter::finish() {
    if (fd_ < 0) return fail(io_error(system_text(EBADF)));
    auto failed = [this](int error) {
        discard();
        return fail(io_error(system_text(error)));
    };
    // On disk before it takes the target's place, so that a crash leaves the old file or the whole new one.
    if (!temp_path_.empty() && ::fsync(fd_) != 0) return failed(errno);
    const int fd = std::exchange(fd_, -1);
    if (::close(fd) != 0) return failed(errno);
    if (temp_path_.empty()) return {};
    if (::rename(temp_path_.c_str(), target_path_.c_str()) != 0) return failed(errno);
    temp_path_.clear();
    return {};
}

Result<std::string> write_whole_file(const std::string& path, std::string_view bytes, FileAccess access) {
    auto write_error = [](const AppError& error) {
        return fail(io_error(fmt::format("Write error: {}", app_error_text(error))));
    };
    auto writer = FileWriter::open(path, access);
    if (!writer) return write_error(writer.error());
    if (auto written = writer->write(bytes); !written) return write_error(written.error());
    if (auto finished = writer->finish(); !finished) return write_error(finished.error());
    return path;
}

}  // namespace brimlet
