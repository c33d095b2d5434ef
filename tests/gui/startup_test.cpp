#include <cstdlib>

#include <gtest/gtest.h>

#include "support/process.hpp"
#include "support/temp_dir.hpp"

namespace brimlet {
namespace {

TEST(Startup, WithoutADisplayItReportsTheErrorAndExitsWithOne) {
    test::TempDir data;
    ::setenv("XDG_DATA_HOME", data.path.c_str(), 1);
    ::setenv("QT_QPA_PLATFORM", "xcb", 1);
    ::unsetenv("DISPLAY");
    ::unsetenv("WAYLAND_DISPLAY");
    auto result = test::run_process({BRIMLET_CLIENT_BINARY}, std::chrono::seconds(60));
    EXPECT_EQ(result.exit_code, 1) << result.output;
    EXPECT_NE(result.output.find("Error: "), std::string::npos) << result.output;
    // The toolkit stopped before boot: nothing was written.
    EXPECT_TRUE(std::filesystem::is_empty(data.path));
}

}  // namespace
}  // namespace brimlet
