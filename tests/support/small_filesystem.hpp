#pragma once

// A real full disk for tests: a tmpfs of a few hundred KiB, mounted in a private user and mount namespace
// (unshare -Urm), so that no root rights and no setup are needed and nothing outlives the test.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

namespace brimlet::test {

struct SmallFilesystem {
    // Set in the run that works on the small filesystem: the folder it is mounted on.
    std::optional<std::filesystem::path> folder;
    // Set when no namespace can be made here (no unshare, user namespaces turned off): the test skips.
    std::optional<std::string> unavailable;
};

// Called first in a test body. The test runs itself again as a child process in a namespace of its own with a
// tmpfs of `size_kib` KiB mounted on a fresh folder; the child's run of the test becomes this test's outcome
// (its failures are reported here) and `folder` stays empty. In the child, `folder` is the mount point.
//
//   auto disk = test::small_filesystem(1024);
//   if (disk.unavailable) GTEST_SKIP() << *disk.unavailable;
//   if (!disk.folder) return;
SmallFilesystem small_filesystem(std::size_t size_kib);

}  // namespace brimlet::test
