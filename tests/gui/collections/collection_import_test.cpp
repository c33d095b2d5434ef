// Importing a collection file through the window: the import runs beside it, shows itself in the side panel and
// can be cancelled with a click.
#include <filesystem>
#include <fstream>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <gmock/gmock.h>

#include "gui/gui_fixture.hpp"
#include "gui/main_window.hpp"
#include "gui/real_input.hpp"
#include "support/temp_dir.hpp"
#include "ui/app_fixture.hpp"

namespace brimlet {
namespace {

constexpr const char* pair_collection = R"({
  "info": {"name": "Pair", "schema": "https://schema.getpostman.com/json/collection/v2.1.0/collection.json"},
  "item": [{"name": "one", "request": {"method": "GET", "url": "https://api.test/one"}},
           {"name": "two", "request": {"method": "POST", "url": "https://api.test/two"}}]
})";

struct ImportOnScreen : test::HostFixture {
    test::TempDir data;
    std::optional<std::string> chosen;  // what the open dialog answers

    void open_panel() {
        BootedApp app = test::boot_on_file(data.path, secrets.store);
        app.services.platform.file_dialogs.open_file = [this](std::vector<FileFilter>,
                                                              DialogAnswer answer) { answer(chosen); };
        start(std::move(app));
        host->window().resize(1024, 768);
        host->dispatch(shell_message::ToggleCollectionsPanel{});
        ASSERT_TRUE(find<QWidget>("collectionsSidebar")->isVisible());
    }
    std::string write_file(const std::string& name, const std::string& text) {
        const auto path = data.path / name;
        std::ofstream(path, std::ios::binary) << text;
        return path.string();
    }
    bool status_shown() { return find<QWidget>("importStatus")->isVisible(); }
    std::vector<std::string> toast_texts() {
        std::vector<std::string> texts;
        for (const auto& toast : host->state().toasts.items) texts.push_back(toast.text);
        return texts;
    }
};

TEST_F(ImportOnScreen, TheWindowGoesOnWhileAnImportRunsAndCancelStoresNothing) {
    open_panel();
    chosen = write_file("pair.json", pair_collection);
    // Another connection holds the database's write lock, so the import's rows wait for it.
    SQLite::Database other((data.path / database_file_name).string(), SQLite::OPEN_READWRITE, 5000);
    other.exec("BEGIN IMMEDIATE");

    ASSERT_TRUE(test::click(find<QPushButton>("importPostmanButton")));
    ASSERT_TRUE(test::wait_for([&] { return status_shown(); }));
    EXPECT_EQ(find<QLabel>("importStatusText")->text(), QStringLiteral("Importing Postman collection..."));
    EXPECT_FALSE(find<QPushButton>("importPostmanButton")->isEnabled());
    EXPECT_FALSE(find<QPushButton>("importOpenApiButton")->isEnabled());
    EXPECT_TRUE(test::save_screenshot(*find<QWidget>("collectionsSidebar"), "collections_import_running"));

    // Meanwhile the panel takes typing as ever.
    ASSERT_TRUE(test::type_into(find<QLineEdit>("newCollectionInput"), QStringLiteral("Typed meanwhile")));
    EXPECT_EQ(host->state().collections_sidebar.new_collection_name, "Typed meanwhile");

    ASSERT_TRUE(test::click(find<QPushButton>("cancelImportButton")));
    EXPECT_FALSE(status_shown());
    EXPECT_TRUE(find<QPushButton>("importPostmanButton")->isEnabled());
    EXPECT_EQ(toast_texts(), std::vector<std::string>{"Import cancelled"});

    other.exec("COMMIT");
    // The import's worker finds the cancel before its commit and rolls back; its outcome never shows.
    test::wait_for([] { return false; }, std::chrono::milliseconds(300));
    SQLite::Statement stored(other, "SELECT COUNT(*) FROM collections");
    ASSERT_TRUE(stored.executeStep());
    EXPECT_EQ(stored.getColumn(0).getInt64(), 0);
    EXPECT_TRUE(host->state().collections_sidebar.collections.empty());
    EXPECT_EQ(toast_texts(), std::vector<std::string>{"Import cancelled"});
}

TEST_F(ImportOnScreen, AFinishedImportShowsItsCollectionAndSaysSo) {
    open_panel();
    chosen = write_file("pair.json", pair_collection);
    ASSERT_TRUE(test::click(find<QPushButton>("importPostmanButton")));
    ASSERT_TRUE(test::wait_for([&] { return !host->state().toasts.items.empty(); }));
    EXPECT_EQ(toast_texts(), std::vector<std::string>{"Imported 2 requests from Postman collection"});
    EXPECT_FALSE(status_shown());
    EXPECT_TRUE(find<QPushButton>("importPostmanButton")->isEnabled());
    ASSERT_EQ(host->state().collections_sidebar.collections.size(), 1u);
    EXPECT_EQ(host->state().collections_sidebar.collections[0].name, "Pair");

    // A file that does not read keeps its error text.
    chosen = write_file("bad.json", "{\"openapi\": ");
    ASSERT_TRUE(test::click(find<QPushButton>("importOpenApiButton")));
    ASSERT_TRUE(test::wait_for([&] { return host->state().toasts.items.size() == 2; }));
    EXPECT_THAT(toast_texts().back(), ::testing::StartsWith("Invalid OpenAPI spec: Parse error: "));
    EXPECT_FALSE(status_shown());
}

}  // namespace
}  // namespace brimlet
