#include <filesystem>

#include "gui_fixture.hpp"
#include "look.hpp"
#include "real_input.hpp"

namespace brimlet {
namespace {

using test::HostFixture;

// Writes the main window, with tabs, an active environment, its help, the history panel and one toast of each
// kind, in both themes, for a look by eye.
TEST_F(HostFixture, ScreenshotsInBothThemes) {
    BootedApp app = test::boot_in_memory(secrets.store);
    app.state.environments = {test::environment(1, "staging", {{"base_url", "https://staging.example"}, {"token", "t"}})};
    app.state.environment_editor = new_environment_editor(app.state.environments);
    push_success_toast(app.state.toasts, "200 https://staging.example/users - 42ms");
    push_error_toast(app.state.toasts, "Request failed: HTTP error: connection refused");
    push_warning_toast(app.state.toasts, "Request cancelled");
    push_info_toast(app.state.toasts, "[Pre-request] token refreshed");
    start(std::move(app));
    host->dispatch(shell_msg::NewTab{});
    host->dispatch(env_msg::SelectEnvironment{1});
    host->dispatch(shell_msg::ToggleHelp{});
    host->dispatch(shell_msg::ToggleHistoryPanel{});
    host->dispatch(shell_msg::SelectTab{0});

    const std::filesystem::path folder = std::filesystem::path(BRIMLET_BUILD_DIR) / "screenshots";
    std::filesystem::create_directories(folder);
    for (bool dark : {true, false}) {
        if (host->state().dark_mode != dark) host->dispatch(shell_msg::ToggleTheme{});
        ASSERT_TRUE(test::run_queued_work());  // the restyling after a theme switch runs on a later turn of the loop
        const QImage image = host->window().grab().toImage();
        EXPECT_EQ(image.size(), QSize(1024, 768));
        const auto file = folder / (dark ? "main_window_dark.png" : "main_window_light.png");
        ASSERT_TRUE(image.save(QString::fromStdString(file.string()))) << file;
        EXPECT_GT(std::filesystem::file_size(file), 1000u);
        // The theme shows in the pixels: the bottom-left corner of the work area.
        const QColor corner = image.pixelColor(5, 760);
        if (dark) {
            EXPECT_LT(corner.lightness(), 80);
        } else {
            EXPECT_GT(corner.lightness(), 200);
        }
    }

    // The environment manager with one environment being edited.
    host->dispatch(env_msg::SetEnvironmentManagerOpen{true});
    host->dispatch(message::Environment{env_msg::SelectEditedEnvironment{1}});
    host->dispatch(message::Environment{env_msg::EnvironmentVariables{kv_msg::ToggleSecret{1}}});
    host->dispatch(shell_msg::ToggleTheme{});
    ASSERT_TRUE(test::run_queued_work());
    ASSERT_TRUE(host->window().grab().save(QString::fromStdString((folder / "environment_manager_dark.png").string())));
    EXPECT_TRUE(test::shows_in_theme(host->window(), true));
    host->dispatch(shell_msg::ToggleTheme{});
    ASSERT_TRUE(test::run_queued_work());
    ASSERT_TRUE(host->window().grab().save(QString::fromStdString((folder / "environment_manager_light.png").string())));
    EXPECT_TRUE(test::shows_in_theme(host->window(), false));
}

}  // namespace
}  // namespace brimlet
