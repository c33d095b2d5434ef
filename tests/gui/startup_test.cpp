#include <gtest/gtest.h>

#include "support/process.hpp"
#include "support/temp_dir.hpp"

namespace brimlet {
namespace {

TEST(Startup, WithoutADisplayItReportsTheErrorAndExitsWithOne) {
    test::TempDir data;
    test::SpawnOptions options;
    options.environment = {{"XDG_DATA_HOME", data.path.string()},
                           {"QT_QPA_PLATFORM", "xcb"},
                           {"DISPLAY", std::nullopt},
                           {"WAYLAND_DISPLAY", std::nullopt}};
    auto result = test::run_process({BRIMLET_CLIENT_BINARY}, std::chrono::seconds(60), options);
    EXPECT_EQ(result.exit_code, 1) << result.output;
    EXPECT_NE(result.output.find("Error: "), std::string::npos) << result.output;
    // The toolkit stopped before boot: nothing was written.
    EXPECT_TRUE(std::filesystem::is_empty(data.path));
}

// The start-up benchmark's hook: the first painted window is reported and the program ends normally.
TEST(Startup, AskedToItReportsItsFirstPaintAndQuits) {
    test::TempDir data;
    test::SpawnOptions options;
    options.environment = {{"XDG_DATA_HOME", data.path.string()},
                           {"QT_QPA_PLATFORM", "offscreen"},
                           {"BRIMLET_EXIT_AFTER_FIRST_PAINT", "1"}};
    auto result = test::run_process({BRIMLET_CLIENT_BINARY}, std::chrono::seconds(60), options);
    EXPECT_EQ(result.exit_code, 0) << result.output;
    EXPECT_NE(result.output.find("first paint\n"), std::string::npos) << result.output;
    // Boot ran as usual: the database was made.
    EXPECT_TRUE(std::filesystem::exists(data.path / "tovrelund" / "client" / "data" / "tovrelund.db"));
}

// The data folder and the database's files hold tokens and passwords: the program makes them for the user alone,
// and closes those an earlier version left open to others.
TEST(Startup, KeepsTheDataFolderAndTheDatabaseForTheUserAlone) {
    test::TempDir data;
    test::SpawnOptions options;
    options.environment = {{"XDG_DATA_HOME", data.path.string()},
                           {"QT_QPA_PLATFORM", "offscreen"},
                           {"BRIMLET_EXIT_AFTER_FIRST_PAINT", "1"}};
    const auto folder = data.path / "tovrelund" / "client" / "data";
    const auto mode = [](const std::filesystem::path& path) {
        return std::filesystem::status(path).permissions() & std::filesystem::perms::mask;
    };
    for (int run = 0; run < 2; ++run) {
        auto result = test::run_process({BRIMLET_CLIENT_BINARY}, std::chrono::seconds(60), options);
        ASSERT_EQ(result.exit_code, 0) << result.output;
        EXPECT_EQ(mode(folder), std::filesystem::perms(0700)) << "run " << run;
        for (const char* name : {"tovrelund.db", "tovrelund.lock"}) {
            EXPECT_EQ(mode(folder / name), std::filesystem::perms(0600)) << "run " << run << ": " << name;
        }
        if (run == 0) {
            EXPECT_EQ(mode(data.path / "tovrelund"), std::filesystem::perms(0700));
            EXPECT_EQ(mode(data.path / "tovrelund" / "client"), std::filesystem::perms(0700));
        }
        // As an earlier version left them.
        std::filesystem::permissions(folder, std::filesystem::perms(0755));
        std::filesystem::permissions(folder / "tovrelund.db", std::filesystem::perms(0644));
        std::filesystem::permissions(folder / "tovrelund.lock", std::filesystem::perms(0644));
    }
}

// The libraries needed only to send, to store a secret or to speak TLS are loaded when first used, not at start.
TEST(Startup, LoadsNeitherCurlNorOpenSslNorTheKeyringLibraryToShowItsWindow) {
    test::TempDir data;
    test::SpawnOptions options;
    options.environment = {{"XDG_DATA_HOME", data.path.string()},
                           {"QT_QPA_PLATFORM", "offscreen"},
                           {"BRIMLET_EXIT_AFTER_FIRST_PAINT", "1"},
                           {"LD_DEBUG", "files"}};
    auto result = test::run_process({BRIMLET_CLIENT_BINARY}, std::chrono::seconds(60), options);
    ASSERT_EQ(result.exit_code, 0) << result.output;
    ASSERT_NE(result.output.find("file=libQt6Widgets.so"), std::string::npos);  // the loader's report is there
    for (const char* library : {"file=libcurl.so", "file=libssl.so", "file=libcrypto.so", "file=libsecret-1.so"}) {
        EXPECT_EQ(result.output.find(library), std::string::npos) << library;
    }
}

}  // namespace
}  // namespace brimlet
