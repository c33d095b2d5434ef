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

}  // namespace
}  // namespace brimlet
