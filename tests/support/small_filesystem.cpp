/*
 * Runs the current test a second time under unshare and mounts the tmpfs there. An environment
 * variable holding the mount folder tells the two runs apart: when it is set, the function mounts
 * and returns the folder; otherwise it probes for namespaces, starts the child and checks its
 * result.
 */
#include "support/small_filesystem.hpp"

#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <gtest/gtest.h>

#include "support/process.hpp"
#include "support/temp_dir.hpp"

namespace brimlet::test {

namespace {

constexpr const char* kFolderVariable = "BRIMLET_SMALL_FILESYSTEM";

std::string current_test() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    return std::string(info->test_suite_name()) + "." + info->name();
}

}  // namespace

SmallFilesystem small_filesystem(std::size_t size_kib) {
    if (const char* folder = std::getenv(kFolderVariable)) {
        // The child, root in its own namespace: the mount is its own and goes with it.
        const std::string options = "size=" + std::to_string(size_kib) + "k,mode=0755";
        if (::mount("brimlet-small", folder, "tmpfs", 0, options.c_str()) != 0) {
            ADD_FAILURE() << "mount tmpfs on " << folder << ": " << std::strerror(errno);
            return {};
        }
        return {std::filesystem::path(folder), std::nullopt};
    }
    if (!program_available("unshare")) return {std::nullopt, "unshare (util-linux) is missing"};
    TempDir mount_point;
    // Resolved here because /proc/self/exe, read inside the child command, would name unshare.
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe");
    SpawnOptions options;
    options.environment = {{kFolderVariable, mount_point.path.string()}};
    // A trial run with `true` separates a system without user namespaces, where the test skips,
    // from a failure of the test itself.
    ProcessResult probe = run_process({"unshare", "--user", "--map-root-user", "--mount", "true"});
    if (probe.exit_code != 0) return {std::nullopt, "no user namespaces here: " + probe.output};
    ProcessResult child = run_process({"unshare", "--user", "--map-root-user", "--mount", self.string(),
                                       "--gtest_filter=" + current_test()},
                                      std::chrono::seconds(120), options);
    EXPECT_EQ(child.exit_code, 0) << child.output;
    // The exit code alone is not enough: googletest also exits with 0 when the filter matches
    // nothing or the test skips.
    EXPECT_NE(child.output.find("[  PASSED  ] 1 test"), std::string::npos) << child.output;
    return {};
}

}  // namespace brimlet::test
