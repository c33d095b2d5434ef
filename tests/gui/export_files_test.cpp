// Files the user exports hold requests, variables and their credentials: each export, chosen through the window,
// leaves a file that only its owner can read, also where it replaces a file that others could read.

#include <filesystem>
#include <fstream>

#include <QComboBox>
#include <QPushButton>

#include "gui/main_window.hpp"
#include "gui_fixture.hpp"
#include "real_input.hpp"
#include "seeded_app.hpp"
#include "support/certificates.hpp"
#include "support/temp_dir.hpp"

namespace brimlet {
namespace {

namespace fs = std::filesystem;
using test::click;
using test::wait_for;

// Each test boots a seeded in-memory app whose save dialog is replaced by one that answers a path
// at once, puts a readable file at that path, and clicks its way to an export. The fixture then
// polls the file until its text changes and checks its content, its mode and its folder. The path
// is shared state: it has to be set before the click that opens the dialog.
constexpr fs::perms owner_only = fs::perms::owner_read | fs::perms::owner_write;

struct ExportFiles : test::HostFixture {
    test::TempDir folder;
    fs::path chosen;  // what the save dialog answers

    void start_seeded() {
        BootedApp app = test::boot_in_memory(secrets.store);
        ASSERT_TRUE(test::seed_one_of_each(app));
        // The lambda captures the fixture, not the path, so `chosen` is read when the dialog is
        // asked. That lets prepare() run after the start, and again with another name.
        app.services.platform.file_dialogs.save_file = [this](std::vector<FileFilter>, std::string, DialogAnswer answer) {
            answer(chosen.string());
        };
        start(std::move(app));
    }

    // A file others may read stands where the export goes.
    void prepare(const std::string& name) {
        chosen = folder.path / name;
        // The text "old" is also the marker exported_owner_only() waits to see replaced.
        std::ofstream(chosen) << "old";
        // Set explicitly, as the mode of a new file depends on the umask: 0644 here, so an export
        // that kept the old file's mode would fail.
        fs::permissions(chosen, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                                    fs::perms::others_read);
    }
    std::string text_of_chosen() { return test::read_text_file(chosen); }
    ::testing::AssertionResult exported_owner_only(const std::string& contains) {
        if (!wait_for([&] { return text_of_chosen() != "old"; })) return ::testing::AssertionFailure() << "not written";
        const std::string text = text_of_chosen();
        if (text.find(contains) == std::string::npos) return ::testing::AssertionFailure() << text;
        // The mask keeps the permission bits with set-id and sticky, so just 0600 passes; a file
        // left at 0644 is reported as "mode 644".
        const fs::perms mode = fs::status(chosen).permissions() & fs::perms::mask;
        if (mode != owner_only) return ::testing::AssertionFailure() << "mode " << std::oct << static_cast<int>(mode);
        // A temporary file left beside the export would hold the same credentials, so the export
        // must be alone in the folder.
        const std::vector<std::string> names = test::file_names_in(folder.path);
        if (names != std::vector<std::string>{chosen.filename().string()}) {
            return ::testing::AssertionFailure() << names.size() << " files in the folder";
        }
        return ::testing::AssertionSuccess();
    }
};

TEST_F(ExportFiles, ThePostmanExportIsTheOwnersOnly) {
    start_seeded();
    prepare("Shop.json");
    ASSERT_TRUE(click(find<QWidget>("collectionsButton")));
    auto* sidebar = find<gui::CollectionsSidebarView>("collectionsSidebar");
    ASSERT_NE(sidebar, nullptr);
    // The collection row's buttons: rename, export, delete.
    QTest::mouseClick(sidebar->tree()->viewport(), Qt::LeftButton, {}, sidebar->button_rect(0, 1).center());
    test::settle_events();
    EXPECT_TRUE(exported_owner_only("https://shop.test/orders"));
}

TEST_F(ExportFiles, TheEnvExportIsTheOwnersOnly) {
    start_seeded();
    prepare("dev.env");
    ASSERT_TRUE(click(find<QPushButton>("manageEnvironmentsButton")));
    ASSERT_TRUE(test::choose(find<QComboBox>("editedEnvironmentPickList"), 0));
    ASSERT_TRUE(click(find<QPushButton>("exportEnvButton")));
    EXPECT_TRUE(exported_owner_only("TOKEN=t0ken"));
}

TEST_F(ExportFiles, TheHistoryExportIsTheOwnersOnly) {
    start_seeded();
    for (const char* name : {"history.json", "history.csv"}) {
        prepare(name);
        // Counted before the click, since the first export's toast may still be listed during the
        // second round.
        const std::size_t toasts = host->state().toasts.items.size();
        auto* export_button = find<QPushButton>("historyExportButton");
        if (export_button == nullptr || !export_button->isVisible()) {
            ASSERT_TRUE(click(find<QPushButton>("historyButton")));
        }
        ASSERT_TRUE(click(find<QPushButton>("historyExportButton")));
        ASSERT_TRUE(wait_for([&] { return host->state().toasts.items.size() > toasts; }));
        EXPECT_EQ(host->state().toasts.items.back().text.rfind("Exported 1 entries to ", 0), 0u)
            << host->state().toasts.items.back().text;
        EXPECT_TRUE(exported_owner_only("Bearer t0ken")) << name;
        // Otherwise history.json would still lie beside history.csv in the second round and fail
        // the check for a single file.
        fs::remove(chosen);
    }
}

}  // namespace
}  // namespace brimlet
