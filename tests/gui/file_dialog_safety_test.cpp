// The file dialogs only pick a path: whatever a user (or a stray key) does in one, no file or folder is deleted,
// renamed or created, and no file is opened to be read, so a special file never blocks the window.

#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>

#include <QComboBox>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QAbstractItemView>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

#include <httplib.h>

#include "gui/collections/collections_sidebar_view.hpp"
#include "gui/kit/glyph_button.hpp"
#include "gui/main_window.hpp"
#include "gui/qt_platform.hpp"
#include "gui_fixture.hpp"
#include "real_input.hpp"
#include "seeded_app.hpp"
#include "support/http_server.hpp"
#include "support/temp_dir.hpp"

namespace brimlet {
namespace {

namespace fs = std::filesystem;
using test::click;
using test::wait_for;

// Answers every question a message box asks with its Yes button, as a user pressing y would, while it lives.
struct YesToEveryQuestion {
    QTimer timer;
    int answered = 0;
    YesToEveryQuestion() {
        QObject::connect(&timer, &QTimer::timeout, [this] {
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                auto* box = qobject_cast<QMessageBox*>(widget);
                if (box == nullptr || !box->isVisible()) continue;
                QAbstractButton* yes = box->button(QMessageBox::Yes);
                if (yes == nullptr) yes = box->defaultButton();
                if (yes == nullptr) continue;
                ++answered;
                QTest::mouseClick(yes, Qt::LeftButton);
            }
        });
        timer.start(10);
    }
};

// Every entry under the folder (hidden ones too), as paths relative to it.
std::set<std::string> tree_of(const fs::path& folder) {
    std::set<std::string> entries;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        entries.insert(fs::relative(entry.path(), folder).string() + (entry.is_directory() ? "/" : ""));
    }
    return entries;
}

struct FileDialogSafety : test::HostFixture {
    test::TempDir home;
    test::TempDir config;  // where Qt keeps the dialog's own settings, away from the home folder watched
    fs::path keep;  // the folder the attempts aim at
    std::optional<std::string> old_home = environment("HOME");
    std::optional<std::string> old_config = environment("XDG_CONFIG_HOME");
    test::LoopbackHttpServer server;

    void SetUp() override {
        HostFixture::SetUp();
        // The dialogs start in the home folder: a temporary one, with a folder and hidden files in it.
        ::setenv("HOME", home.path.c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", config.path.c_str(), 1);
        keep = home.path / "keep";
        fs::create_directories(keep / "inner");
        std::ofstream(keep / ".hidden") << "hidden";
        std::ofstream(keep / "inner" / "notes.txt") << "notes";
        std::ofstream(home.path / "shop.json") << "{}";
        server.server().Get("/blob", [](const httplib::Request&, httplib::Response& response) {
            response.set_content(std::string("\x01\x02", 2), "application/octet-stream");
        });
        server.start();
    }
    void TearDown() override {
        HostFixture::TearDown();
        restore("HOME", old_home);
        restore("XDG_CONFIG_HOME", old_config);
    }
    static std::optional<std::string> environment(const char* name) {
        const char* value = std::getenv(name);
        return value != nullptr ? std::optional<std::string>(value) : std::nullopt;
    }
    static void restore(const char* name, const std::optional<std::string>& value) {
        if (value) {
            ::setenv(name, value->c_str(), 1);
        } else {
            ::unsetenv(name);
        }
    }

    // The real dialogs, and something for every kind of dialog to open on: a collection, an environment, a
    // history entry.
    void start_seeded() {
        BootedApp app = test::boot_in_memory(secrets.store);
        ASSERT_TRUE(test::seed_one_of_each(app));
        app.services.platform = gui::qt_platform();
        start(std::move(app));
        host->window().resize(1280, 800);
    }

    template <typename W>
    W* on_screen(const char* name) {
        for (W* widget : host->window().findChildren<W*>(QString::fromLatin1(name))) {
            if (widget->isVisible()) return widget;
        }
        return nullptr;
    }
    void show_panel(const char* toggle, const char* panel) {
        // Panels are made the first time they show.
        if (auto* shown = find<QWidget>(panel); shown == nullptr || !shown->isVisible()) {
            ASSERT_TRUE(click(find<QPushButton>(toggle)));
        }
    }
    void open_environment(bool open) {
        if (host->state().show_environment_manager == open) return;
        ASSERT_TRUE(click(find<QPushButton>(open ? "manageEnvironmentsButton" : "closeEnvironmentManagerButton")));
        if (open) {
            ASSERT_TRUE(test::choose(find<QComboBox>("editedEnvironmentPickList"), 0));
        }
    }

    // The dialog's view of the folder it shows: its list or its detail view, whichever is on screen.
    static QAbstractItemView* files_view(QFileDialog* dialog) {
        for (const char* name : {"listView", "treeView"}) {
            auto* view = dialog->findChild<QAbstractItemView*>(QString::fromLatin1(name));
            if (view != nullptr && view->isVisible()) return view;
        }
        return nullptr;
    }
    // The folder's row in the dialog's view, once the dialog has listed it.
    QRect folder_row(QFileDialog* dialog) {
        QAbstractItemView* list = files_view(dialog);
        auto* model = list != nullptr ? qobject_cast<QFileSystemModel*>(list->model()) : nullptr;
        if (model == nullptr) return {};
        const QModelIndex index = model->index(QString::fromStdString(keep.string()));
        return index.isValid() ? list->visualRect(index) : QRect();
    }
    ::testing::AssertionResult select_folder(QFileDialog* dialog) {
        QAbstractItemView* list = files_view(dialog);
        if (!wait_for([&] { return folder_row(dialog).isValid(); })) {
            return ::testing::AssertionFailure() << "the dialog does not list " << keep << " (it shows "
                                                 << dialog->directory().absolutePath().toStdString() << ")";
        }
        // Clicked again at once, a selected folder would take it as a double-click and open.
        const QModelIndex index = list->indexAt(folder_row(dialog).center());
        if (list->selectionModel()->isSelected(index)) return ::testing::AssertionSuccess();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, folder_row(dialog).center());
        test::settle_events();
        return ::testing::AssertionSuccess();
    }

    // The editor of an entry's name, when one opened in the view and has the keyboard.
    static QLineEdit* name_editor(QAbstractItemView* list) {
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        return editor != nullptr && list->isAncestorOf(editor) ? editor : nullptr;
    }

    // Every way the dialog offers to change a folder: Delete (the question answered yes), the entries of the
    // folder's context menu, the new-folder button and F2 to rename.
    void attempt_changes(QFileDialog* dialog) {
        QAbstractItemView* list = files_view(dialog);
        ASSERT_NE(list, nullptr);
        YesToEveryQuestion yes;
        ASSERT_TRUE(select_folder(dialog));
        test::press_key(list, Qt::Key_Delete);
        if (!fs::exists(keep)) return;

        // One right click: a second one this soon would count as a double-click, which opens the folder. The menu
        // runs its own loop until it closes, so it is answered from a timer: the first entry that would change the
        // folder is taken, as a user would, else the menu is closed.
        ASSERT_TRUE(select_folder(dialog));
        QStringList offered;
        bool menu_seen = false;
        QTimer answer_menu;
        QObject::connect(&answer_menu, &QTimer::timeout, [&] {
            QMenu* menu = test::open_menu();
            if (menu == nullptr || menu_seen) return;
            menu_seen = true;
            QAction* taken = nullptr;
            for (QAction* action : menu->actions()) {
                const QString text = action->text().remove(QLatin1Char('&'));
                const bool changes = text == QStringLiteral("Delete") || text == QStringLiteral("Rename") ||
                                     text == QStringLiteral("New Folder");
                if (!changes || !action->isEnabled() || !action->isVisible()) continue;
                offered << text;
                if (taken == nullptr) taken = action;
            }
            if (taken == nullptr) {
                QTest::keyClick(menu, Qt::Key_Escape);
                return;
            }
            const QPoint at = menu->actionGeometry(taken).center();
            QTest::mouseMove(menu, at);
            QTest::mouseClick(menu, Qt::LeftButton, {}, at);
        });
        answer_menu.start(10);
        ASSERT_TRUE(test::right_click(list->viewport(), folder_row(dialog).center()));
        ASSERT_TRUE(wait_for([&] { return menu_seen && test::open_menu() == nullptr; }));
        answer_menu.stop();
        EXPECT_TRUE(offered.isEmpty()) << "the context menu offers " << offered.join(QStringLiteral(", ")).toStdString();
        if (QLineEdit* editor = name_editor(list)) {
            QTest::keyClicks(editor, QStringLiteral("renamed"));
            test::press_key(editor, Qt::Key_Return);
        }
        if (!fs::exists(keep)) return;

        auto* new_folder = dialog->findChild<QToolButton*>(QStringLiteral("newFolderButton"));
        ASSERT_NE(new_folder, nullptr);
        EXPECT_FALSE(new_folder->isVisible() && new_folder->isEnabled()) << "the dialog offers a new folder";
        if (new_folder->isVisible() && new_folder->isEnabled()) {
            ASSERT_TRUE(click(new_folder));
            if (QLineEdit* editor = name_editor(list)) {
                test::press_key(editor, Qt::Key_Return);
            }
        }
        if (!fs::exists(keep)) return;

        // Last: F2 on a folder it cannot rename leaves the view on that folder.
        ASSERT_TRUE(select_folder(dialog));
        test::press_key(list, Qt::Key_F2);
        if (QLineEdit* editor = name_editor(list)) {
            QTest::keyClicks(editor, QStringLiteral("renamed"));
            test::press_key(editor, Qt::Key_Return);
        }
        EXPECT_EQ(yes.answered, 0) << "the dialog asked before changing something";
    }

    // Two dialogs that show every file: the binary body's open dialog and " Save File"'s save dialog.
    void open_binary_browse() {
        ASSERT_TRUE(test::choose(on_screen<QComboBox>("bodyModePicker"), QStringLiteral("Binary File")));
        ASSERT_TRUE(click(on_screen<QPushButton>("browseBinaryButton")));
    }
    void open_save_file() {
        open_environment(false);
        ASSERT_TRUE(test::type_into(on_screen<QLineEdit>("urlInput"), QString::fromStdString(server.url("/blob"))));
        ASSERT_TRUE(click(on_screen<gui::GlyphButton>("sendButton")));
        ASSERT_TRUE(wait_for([&] { return on_screen<gui::GlyphButton>("saveFileButton") != nullptr; }));
        ASSERT_TRUE(click(on_screen<gui::GlyphButton>("saveFileButton")));
    }

    void close_dialog(QFileDialog* dialog) {
        QPointer<QFileDialog> open(dialog);
        QTest::keyClick(dialog, Qt::Key_Escape);
        ASSERT_TRUE(wait_for([&] { return open.isNull() || !open->isVisible(); }));
        test::settle_events();
    }
};

TEST_F(FileDialogSafety, NoDialogDeletesRenamesOrCreatesAnything) {
    start_seeded();
    const std::set<std::string> before = tree_of(home.path);
    ASSERT_TRUE(before.contains("keep/.hidden"));

    struct Opening {
        const char* name;
        std::function<void()> open;
    };
    const Opening openings[] = {
        {"Postman import", [&] {
             show_panel("collectionsButton", "collectionsSidebar");
             ASSERT_TRUE(click(find<QPushButton>("importPostmanButton")));
         }},
        {"OpenAPI import", [&] {
             show_panel("collectionsButton", "collectionsSidebar");
             ASSERT_TRUE(click(find<QPushButton>("importOpenApiButton")));
         }},
        {"Postman export", [&] {
             show_panel("collectionsButton", "collectionsSidebar");
             auto* sidebar = find<gui::CollectionsSidebarView>("collectionsSidebar");
             // The collection row's buttons: rename, export, delete.
             QTest::mouseClick(sidebar->tree()->viewport(), Qt::LeftButton, {}, sidebar->button_rect(0, 1).center());
         }},
        {"history export", [&] {
             show_panel("historyButton", "historyPanel");
             ASSERT_TRUE(click(find<QPushButton>("historyExportButton")));
         }},
        {".env load", [&] {
             open_environment(true);
             ASSERT_TRUE(click(find<QPushButton>("loadEnvButton")));
         }},
        {".env export", [&] {
             open_environment(true);
             ASSERT_TRUE(click(find<QPushButton>("exportEnvButton")));
         }},
        {"Save File", [&] { open_save_file(); }},
        {"multipart file", [&] {
             ASSERT_TRUE(test::choose(on_screen<QComboBox>("bodyModePicker"), QStringLiteral("Multipart/Form-Data")));
             ASSERT_TRUE(test::choose(on_screen<QComboBox>("multipartKind"), QStringLiteral("File")));
             ASSERT_TRUE(click(on_screen<QPushButton>("browseButton")));
         }},
        {"binary file", [&] { open_binary_browse(); }},
    };
    for (const Opening& opening : openings) {
        SCOPED_TRACE(opening.name);
        opening.open();
        QFileDialog* dialog = test::wait_for_file_dialog();
        ASSERT_NE(dialog, nullptr);
        attempt_changes(dialog);
        close_dialog(dialog);
        ASSERT_EQ(tree_of(home.path), before);
    }
}

// What inotify saw opened or read in a folder since the last call.
struct FolderReads {
    int fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    explicit FolderReads(const fs::path& folder) { inotify_add_watch(fd, folder.c_str(), IN_OPEN | IN_ACCESS); }
    ~FolderReads() { ::close(fd); }
    std::set<std::string> files() {
        std::set<std::string> names;
        alignas(inotify_event) char buffer[8192];
        ssize_t got = 0;
        while ((got = ::read(fd, buffer, sizeof buffer)) > 0) {
            for (char* at = buffer; at < buffer + got;) {
                const auto* event = reinterpret_cast<const inotify_event*>(at);
                if (event->len > 0 && (event->mask & IN_ISDIR) == 0) names.insert(event->name);
                at += sizeof(inotify_event) + event->len;
            }
        }
        return names;
    }
};

TEST_F(FileDialogSafety, TypedPathsAndListedFilesAreNeverRead) {
    // A file with no extension (its type would be read from its content, as /proc/kmsg's is, which blocks for
    // good) and a pipe that no one writes to.
    std::ofstream(home.path / "kmsg") << "<6>[ 1.0] a kernel line\n";
    ASSERT_EQ(::mkfifo((home.path / "pipe").c_str(), 0600), 0);
    start_seeded();
    FolderReads reads(home.path);
    int turns = 0;
    QTimer loop_turns;
    QObject::connect(&loop_turns, &QTimer::timeout, [&] { ++turns; });
    loop_turns.start(5);

    for (const bool save : {true, false}) {
        SCOPED_TRACE(save ? "save" : "open");
        if (save) {
            open_save_file();
        } else {
            open_binary_browse();
        }
        QFileDialog* dialog = test::wait_for_file_dialog();
        ASSERT_NE(dialog, nullptr);
        // The dialog has listed the folder (keep, kmsg and shop.json; a pipe is no file to pick), each entry with a
        // type told from its name alone.
        auto* model = qobject_cast<QFileSystemModel*>(files_view(dialog)->model());
        ASSERT_NE(model, nullptr);
        const QModelIndex folder = model->index(QString::fromStdString(home.path.string()));
        ASSERT_TRUE(wait_for([&] { return model->rowCount(folder) == 3; })) << model->rowCount(folder);
        const auto type_of = [&](const char* name) {
            return model->type(model->index(QString::fromStdString((home.path / name).string())));
        };
        EXPECT_EQ(type_of("kmsg"), QStringLiteral("File"));
        EXPECT_EQ(type_of("keep"), QStringLiteral("Folder"));

        // Each path typed in whole, as a user types it; the window goes on turning after each.
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(name, nullptr);
        for (const char* file : {"kmsg", "pipe"}) {
            ASSERT_TRUE(test::type_into(name, QString::fromStdString((home.path / file).string())));
            const int now = turns;
            EXPECT_TRUE(wait_for([&] { return turns > now + 2; }, std::chrono::seconds(5))) << file;
        }
        close_dialog(dialog);
        EXPECT_EQ(reads.files(), std::set<std::string>{}) << "the dialog read files";
    }
}

}  // namespace
}  // namespace brimlet
