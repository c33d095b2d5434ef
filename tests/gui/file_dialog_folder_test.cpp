// The file dialogs open where a user's files are: in the home folder, and once a file was chosen, in its folder for
// the rest of the run; never in the folder the program happened to be started from.

#include <cstdlib>
#include <fstream>

#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>

#include "gui/qt_platform.hpp"
#include "gui_fixture.hpp"
#include "real_input.hpp"
#include "support/temp_dir.hpp"

namespace brimlet {
namespace {

struct FileDialogFolder : test::HostFixture {
    test::TempDir home;
    std::string old_home = std::getenv("HOME") != nullptr ? std::getenv("HOME") : "";

    void SetUp() override {
        HostFixture::SetUp();
        ::setenv("HOME", home.path.c_str(), 1);
    }
    void TearDown() override {
        HostFixture::TearDown();
        ::setenv("HOME", old_home.c_str(), 1);
    }
    QFileDialog* open_import_dialog() {
        EXPECT_TRUE(test::click(find<QPushButton>("importPostmanButton")));
        return test::wait_for_file_dialog();
    }
};

TEST_F(FileDialogFolder, DialogsStartAtHomeThenWhereTheLastFileWasChosen) {
    ASSERT_NE(QDir::currentPath(), QString::fromStdString(home.path.string()));
    const auto files = home.path / "work" / "collections";
    std::filesystem::create_directories(files);
    std::ofstream(files / "shop.json") << R"({"info": {"name": "Shop"}, "item": []})";
    BootedApp app = test::boot_in_memory(secrets.store);
    app.services.platform = gui::qt_platform();
    start(std::move(app));
    ASSERT_TRUE(test::click(find<QPushButton>("collectionsButton")));

    QFileDialog* dialog = open_import_dialog();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->directory().absolutePath(), QDir::homePath());
    auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_TRUE(name);
    ASSERT_TRUE(test::type_into(name, QString::fromStdString((files / "shop.json").string())));
    test::press_key(name, Qt::Key_Return);
    ASSERT_TRUE(test::wait_for([&] { return !host->state().collections_sidebar.collections.empty(); }));

    dialog = open_import_dialog();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->directory().absolutePath(), QString::fromStdString(files.string()));
    dialog->reject();
    test::settle_events();
}

}  // namespace
}  // namespace brimlet
