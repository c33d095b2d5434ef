#include "storage/data_folder.hpp"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include <cstdlib>
#include <system_error>
#include <vector>

#include <fmt/format.h>

namespace brimlet {

namespace {

std::filesystem::path absolute_env_path(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr || *value == '\0') return {};
    std::filesystem::path path(value);
    // The XDG rules ask relative values to be ignored.
    return path.is_absolute() ? path : std::filesystem::path{};
}

std::filesystem::path home_folder() {
    if (auto home = absolute_env_path("HOME"); !home.empty()) return home;
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || found == nullptr) return {};
    if (found->pw_dir == nullptr) return {};
    std::filesystem::path home(found->pw_dir);
    return home.is_absolute() ? home : std::filesystem::path{};
}

}  // namespace

Result<std::filesystem::path> data_folder_path() {
    std::filesystem::path data_home = absolute_env_path("XDG_DATA_HOME");
    if (data_home.empty()) {
        std::filesystem::path home = home_folder();
        if (home.empty()) return fail(database_error("Failed to determine project directories"));
        data_home = home / ".local" / "share";
    }
    return data_home / "tovrelund" / "client" / "data";
}

Result<void> create_data_folder(const std::filesystem::path& folder) {
    std::error_code error;
    // Each missing folder is made 0700 from the start: made open and closed afterwards, a file could be opened in
    // it meanwhile.
    std::filesystem::path made;
    for (const auto& part : folder) {
        made /= part;
        if (::mkdir(made.c_str(), 0700) == 0 || errno == EEXIST) continue;
        const int failure = errno;
        // Some file systems refuse making what exists in a folder that cannot be written: it is there all the same.
        struct stat existing {};
        if (::stat(made.c_str(), &existing) == 0) continue;
        error = std::error_code(failure, std::generic_category());
        break;
    }
    if (!error && !std::filesystem::is_directory(folder, error)) {
        error = std::make_error_code(std::errc::not_a_directory);
    }
    if (error) {
        return fail(io_error(
            fmt::format("Failed to create data directory: {} (os error {})", error.message(), error.value())));
    }
    // The folder of the files; what lies above it may be shared and is left as it is.
    struct stat status {};
    if (::lstat(folder.c_str(), &status) == 0 && S_ISDIR(status.st_mode) && (status.st_mode & 077) != 0) {
        ::chmod(folder.c_str(), 0700);
    }
    return {};
}

void keep_file_private(const std::filesystem::path& file) {
    struct stat status {};
    if (::lstat(file.c_str(), &status) == 0 && S_ISREG(status.st_mode) && (status.st_mode & 077) != 0) {
        ::chmod(file.c_str(), status.st_mode & 0700);
    }
}

void create_private_file(const std::filesystem::path& file) {
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd >= 0) ::close(fd);
}

bool folder_writable(const std::filesystem::path& folder) { return ::access(folder.c_str(), W_OK | X_OK) == 0; }

}  // namespace brimlet
