#include "storage/data_folder.hpp"

#include <pwd.h>
#include <unistd.h>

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
    std::filesystem::create_directories(folder, error);
    if (!error && !std::filesystem::is_directory(folder, error)) {
        error = std::make_error_code(std::errc::not_a_directory);
    }
    if (error) {
        return fail(io_error(
            fmt::format("Failed to create data directory: {} (os error {})", error.message(), error.value())));
    }
    return {};
}

}  // namespace brimlet
