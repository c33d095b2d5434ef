// The questions before a deletion ("Delete?", "Yes") appear where the click that asked was. A double-click there
// must not answer them: what it would delete is still in the database file afterwards, and a deliberate click once
// the double-click interval has passed deletes it.

#include <QComboBox>
#include <QListView>
#include <QPushButton>

#include <SQLiteCpp/Database.h>

#include "gui/collections/collections_sidebar_view.hpp"
#include "gui/history_panel.hpp"
#include "gui_fixture.hpp"
#include "confirm_input.hpp"
#include "history_input.hpp"
#include "real_input.hpp"
#include "storage/collections.hpp"
#include "storage/environments.hpp"
#include "storage/history.hpp"
#include "support/temp_dir.hpp"
#include "ui/handlers/collection_reload.hpp"
#include "ui/handlers/history.hpp"

namespace brimlet {
namespace {

using test::click;

// Deletions are driven here by mouse clicks and judged by counting rows in the database file, not
// by what the window shows. Each test puts its rows in through the app's own database before
// start() takes the app, then opens the panel concerned. It answers the question too quickly and
// expects the rows to remain, then waits until the named guard is armed and expects the same
// answer to delete. The temporary folder links the two sides: the running app writes the database
// there and a separate connection counts in it.
struct DoubleClickConfirm : test::HostFixture {
    test::TempDir folder;

    BootedApp boot() { return test::boot_on_file(folder.path, secrets.store); }
    // Opens a new read-only connection for each count, so it sees committed rows and cannot change
    // the file under test. The table name is pasted into the SQL, so pass a literal; SQLiteCpp
    // throws if the file or table is missing.
    int stored(const char* table) {
        SQLite::Database db((folder.path / database_file_name).string(), SQLite::OPEN_READONLY);
        return db.execAndGet(std::string("SELECT COUNT(*) FROM ") + table).getInt();
    }
};

TEST_F(DoubleClickConfirm, ADoubleClickOnDeleteKeepsTheEnvironment) {
    BootedApp app = boot();
    ASSERT_TRUE(insert_environment(app.services.db, "dev"));
    // The row went straight into the database, so both copies of the list, the state's own and the
    // editor's, are filled by hand. This must precede start(), which takes the app by move.
    app.state.environments = *list_environments(app.services.db);
    app.state.environment_editor.environments = app.state.environments;
    start(std::move(app));
    ASSERT_TRUE(click(find<QPushButton>("manageEnvironmentsButton")));
    ASSERT_TRUE(test::choose(find<QComboBox>("editedEnvironmentPickList"), QStringLiteral("dev")));

    auto* remove = find<QPushButton>("deleteEnvironmentButton");
    auto* answer = find<QPushButton>("confirmDeleteButton");
    ASSERT_TRUE(test::double_click_in_window(remove, remove->rect().center(), answer));
    EXPECT_EQ(stored("environments"), 1);
    // The question must still be open: a row kept because the question had closed would say
    // nothing about an answer being ignored.
    EXPECT_TRUE(answer->isVisible());

    ASSERT_TRUE(test::wait_until_armed(&host->window(), "deleteEnvironmentGuard"));
    ASSERT_TRUE(test::click_in_window(answer, answer->rect().center()));
    EXPECT_EQ(stored("environments"), 0);
}

struct HistoryConfirm : DoubleClickConfirm {
    // An ASSERT in here returns from this helper alone, so callers wrap it in
    // ASSERT_NO_FATAL_FAILURE to stop the test too.
    void start_with_rows() {
        BootedApp app = boot();
        for (const char* url : {"https://h/a", "https://h/b"}) {
            ASSERT_TRUE(insert_history(app.services.db, "GET", url, 200, 12, std::nullopt, std::nullopt));
        }
        reload_history_entries(app.state, app.services);
        start(std::move(app));
        ASSERT_TRUE(click(find<QPushButton>("historyButton")));
    }
};

TEST_F(HistoryConfirm, ADoubleClickOnClearKeepsTheHistory) {
    ASSERT_NO_FATAL_FAILURE(start_with_rows());
    auto* clear = find<QPushButton>("historyClearButton");
    auto* yes = find<QPushButton>("historyConfirmClearButton");
    // Where "Yes" shows once asked: on the right half of " Clear".
    ASSERT_TRUE(click(clear));
    ASSERT_TRUE(yes->isVisible());
    // Measured while "Yes" is showing; the question is then cancelled so that the double-click
    // starts from the unasked state. The point passes through window coordinates because each
    // button has its own origin.
    const QPoint at_yes = yes->mapTo(&host->window(), yes->rect().center());
    ASSERT_TRUE(click(find<QPushButton>("historyCancelClearButton")));
    ASSERT_TRUE(clear->isVisible());
    const QPoint on_clear = clear->mapFrom(&host->window(), at_yes);
    // Without this overlap the second click would miss "Yes", and the count would stay at 2 for
    // the wrong reason.
    ASSERT_TRUE(clear->rect().contains(on_clear));

    ASSERT_TRUE(test::double_click_in_window(clear, on_clear, yes));
    EXPECT_EQ(stored("request_history"), 2);
    EXPECT_TRUE(yes->isVisible());

    ASSERT_TRUE(test::wait_until_armed(&host->window(), "historyClearGuard"));
    ASSERT_TRUE(test::click_in_window(yes, yes->rect().center()));
    EXPECT_EQ(stored("request_history"), 0);
}

TEST_F(HistoryConfirm, AnEntryIsDeletedOnlyByADeliberateYes) {
    ASSERT_NO_FATAL_FAILURE(start_with_rows());
    auto* list = find<QListView>("historyList");
    ASSERT_TRUE(test::click_history_row(list, "https://h/a", &gui::HistoryRowGeometry::ask_delete));
    // At once, as the second click of a double-click lands.
    ASSERT_TRUE(test::click_history_row(list, "https://h/a", &gui::HistoryRowGeometry::confirm_delete));
    EXPECT_EQ(stored("request_history"), 2);

    ASSERT_TRUE(test::wait_until_armed(&host->window(), "historyRowDeleteGuard"));
    ASSERT_TRUE(test::click_history_row(list, "https://h/a", &gui::HistoryRowGeometry::confirm_delete));
    // Two rows become one: the answer removes a single entry, where "Yes" for the whole history
    // leaves 0.
    EXPECT_EQ(stored("request_history"), 1);
}

TEST_F(DoubleClickConfirm, ACollectionIsDeletedOnlyByADeliberateDeleteQuestionClick) {
    BootedApp app = boot();
    // The fresh database holds no other collection, so the first one returned is the new one.
    const std::int32_t id = create_collection(app.services.db, "Precious")->front().id;
    reload_collections(app.state, app.services);
    start(std::move(app));
    ASSERT_TRUE(click(find<QPushButton>("collectionsButton")));
    auto* sidebar = find<gui::CollectionsSidebarView>("collectionsSidebar");
    ASSERT_TRUE(sidebar);
    // Looks up the row and the button's rectangle anew at each press, because the same index can
    // mean another button once the question is open.
    auto press = [&](std::size_t button) {
        const int row = sidebar->row_of(SidebarRowKind::Collection, id);
        QTest::mouseClick(sidebar->tree()->viewport(), Qt::LeftButton, {}, sidebar->button_rect(row, button).center());
        test::settle_events();
    };
    press(2);  // the trash
    press(0);  // "Delete?", at once
    EXPECT_EQ(stored("collections"), 1);

    ASSERT_TRUE(test::wait_until_armed(&host->window(), "sidebarDeleteGuard"));
    // The trash is not pressed again, so this also needs the question to have stayed open through
    // the early press.
    press(0);
    EXPECT_EQ(stored("collections"), 0);
}

}  // namespace
}  // namespace brimlet
