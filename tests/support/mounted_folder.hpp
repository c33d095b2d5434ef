#pragma once

#include <sys/mount.h>

#include <filesystem>
#include <string>
#include <utility>

namespace brimlet::test {

// A file system mounted on a folder for as long as the value lives: the folder made read-only, or a small disk
// that can be filled. `mounted` is false where this machine does not allow mounting; the test then skips.
struct MountedFolder {
    std::filesystem::path folder;
    bool mounted = false;

    // The folder as it is, mounted again read-only onto itself.
    static MountedFolder read_only(std::filesystem::path path) {
        MountedFolder mount(std::move(path));
        if (::mount(mount.folder.c_str(), mount.folder.c_str(), nullptr, MS_BIND, nullptr) != 0) return mount;
        mount.mounted = true;
        if (::mount(nullptr, mount.folder.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0) {
            mount.unmount();
        }
        return mount;
    }

    // An empty disk of `kib` KiB in the folder's place.
    static MountedFolder small_disk(std::filesystem::path path, int kib) {
        MountedFolder mount(std::move(path));
        const std::string options = "size=" + std::to_string(kib) + "k,mode=0700";
        mount.mounted = ::mount("tmpfs", mount.folder.c_str(), "tmpfs", 0, options.c_str()) == 0;
        return mount;
    }

    MountedFolder(MountedFolder&& other) noexcept
        : folder(std::move(other.folder)), mounted(std::exchange(other.mounted, false)) {}
    MountedFolder& operator=(MountedFolder&&) = delete;
    ~MountedFolder() { unmount(); }

    void unmount() {
        if (mounted) ::umount2(folder.c_str(), MNT_DETACH);
        mounted = false;
    }

private:
    explicit MountedFolder(std::filesystem::path path) : folder(std::move(path)) {}
};

}  // namespace brimlet::test
