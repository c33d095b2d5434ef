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
