// The collections side panel on screen, driven by clicks and typing as a user would.
#include <filesystem>

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QToolTip>

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include "gui/confirm_input.hpp"
#include "gui/gui_fixture.hpp"
#include "gui/look.hpp"
#include "gui/main_window.hpp"
#include "gui/real_input.hpp"
#include "storage/collections.hpp"
#include "support/temp_dir.hpp"
#include "ui/views/http_request_view/request_conversions.hpp"

namespace brimlet {
namespace {

// Drives the collections side panel with clicks, typing and menu choices, then checks the rows it
// lists, the application state and, in the tests that run on a database file, what was stored. The
// panel must be open before the row helpers are used, because they all work through the shared
// panel pointer. A row is named by its kind and id, and row() turns that into a position for the
// click helpers. A position holds only until rows are added, removed or moved, so the tests look
// it up again for each action. Naming a folder or renaming a row goes through an input row inside
// the list, and deleting takes a second click on the row.
struct SidebarOnScreen : test::HostFixture {
    // Null until the panel is found after the start. Tests that boot the app their own way skip
    // open_panel() and set this themselves before they use a row helper.
    gui::CollectionsSidebarView* panel = nullptr;

    // The ASSERT lines here and in the other void helpers leave only the helper, not the test that
    // called it.
    void open_panel() {
        start();
        host->window().resize(1024, 768);
        ASSERT_TRUE(test::click(find<QWidget>("collectionsButton")));
        panel = find<gui::CollectionsSidebarView>("collectionsSidebar");
        ASSERT_TRUE(panel);
        ASSERT_TRUE(panel->isVisible());
    }

    // Reports a missing row without stopping, because a fatal ASSERT cannot be used in a method
    // that returns a value. The caller then gets the negative position.
    int row(SidebarRowKind kind, std::int32_t id) {
        const int at = panel->row_of(kind, id);
        EXPECT_GE(at, 0) << "no row for id " << id;
        return at;
    }
    void click_row(int at) {
        // Scroll first and take the rectangle afterwards: the click lands at viewport coordinates,
        // which change when the list scrolls.
        panel->tree()->scrollTo(panel->tree()->model()->index(at, 0));
        QTest::mouseClick(panel->tree()->viewport(), Qt::LeftButton, {}, panel->row_rect(at).center());
        settle();
    }
    // Buttons count from 0. On a request row 0 is the pencil and 1 is delete, but while the row
    // asks for confirmation, 0 is the "Delete?" button. This helper does not scroll, so the row
    // has to be in view already.
    void click_button(int at, std::size_t button) {
        QTest::mouseClick(panel->tree()->viewport(), Qt::LeftButton, {}, panel->button_rect(at, button).center());
        settle();
    }
    // The row's context menu, opened with a right click, and the entry clicked in it.
    void menu_item(int at, const QString& label) {
        // As in click_row(), the rectangle is only right for the click once the row has been
        // scrolled into view.
        panel->tree()->scrollTo(panel->tree()->model()->index(at, 0));
        ASSERT_TRUE(test::right_click(panel->tree()->viewport(), panel->row_rect(at).center()));
        ASSERT_TRUE(test::choose_menu_item(label));
    }
    // The widget of the one input row on screen.
    QWidget* input_row() {
        // A position in the panel's row list is also the row number in the tree's model, so the
        // index found here leads straight to the widget placed on that row. With no input row open
        // the result is null.
        const auto& rows = panel->rows().rows();
        for (std::size_t i = 0; i < rows.size(); ++i) {
            if (is_input_row(rows[i])) return panel->tree()->indexWidget(panel->tree()->model()->index(int(i), 0));
        }
        return nullptr;
    }
    // Null when no input row is open, so a test can also use this to check that one has appeared.
    QLineEdit* input_edit() {
        QWidget* row = input_row();
        return row ? row->findChild<QLineEdit*>(QStringLiteral("sidebarInput")) : nullptr;
    }
    // Types into the input row and confirms.
    void type_and_confirm(const QString& text) {
        auto* edit = input_edit();
        ASSERT_TRUE(edit);
        // A rename may start with the old name in the field; selecting it makes the typed text
        // replace it instead of adding to it. In an empty field this changes nothing.
        edit->selectAll();
        QTest::keyClicks(edit, text);
        settle();
        // The input row is looked up again after the typing, so no widget pointer from before the
        // events ran is used.
        auto* confirm = input_row()->findChild<QPushButton*>(QStringLiteral("sidebarInputConfirm"));
        ASSERT_TRUE(confirm);
        QTest::mouseClick(confirm, Qt::LeftButton);
        settle();
    }
    // Turns the list into text that a test can compare in one go: two spaces for each level of
    // depth, then the method for a request, then the row's text. A folder directly in a collection
    // has depth 1 and reads "  Users"; a GET request named "List admins" at depth 3 reads "
    // GET List admins".
    std::vector<std::string> shown() {
        std::vector<std::string> lines;
        for (const SidebarRow& r : panel->rows().rows()) {
            lines.push_back(std::string(static_cast<std::size_t>(r.depth) * 2, ' ') +
                            (r.kind == SidebarRowKind::Request ? r.method + " " : "") + r.text);
        }
        return lines;
    }
    // A reference to the live state, so each call sees what the last action left behind.
    const CollectionsSidebar& state() { return host->state().collections_sidebar; }
    // The panel open with the collections Payments and Users, typed in, and Payments opened and selected.
    std::pair<std::int32_t, std::int32_t> payments_and_users() {
        open_panel();
        for (const char* name : {"Payments", "Users"}) {
            QTest::keyClicks(find<QLineEdit>("newCollectionInput"), name);
            QTest::mouseClick(find<QPushButton>("createCollectionButton"), Qt::LeftButton);
            settle();
        }
        const std::int32_t payments = state().collections[0].id;
        // The ids are taken by position, which relies on the collections being listed in the order
        // they were typed in. Only Payments is clicked, so Users stays closed.
        click_row(row(SidebarRowKind::Collection, payments));
        return {payments, state().collections[1].id};
    }
    // Takes the first folder with this name, so a test should give its folders different names. An
    // unknown name fails the test but lets it run on with id 0.
    std::int32_t folder_id(const std::string& name) {
        for (const auto& folder : state().folders) {
            if (folder.name == name) return folder.id;
        }
        ADD_FAILURE() << "no folder " << name;
        return 0;
    }
    void save_screenshot(const std::string& name) {
        // The pictures go into a folder beside the test binary directory, which is created if
        // needed; creating it again when it exists is no error.
        const auto folder = std::filesystem::path(BRIMLET_TEST_BINARY_DIR).parent_path() / "screenshots";
        std::filesystem::create_directories(folder);
        ASSERT_TRUE(panel->grab().save(QString::fromStdString((folder / (name + ".png")).string())));
    }
};

// One long session in which each step starts from the rows the previous one left. A change to an
// early step therefore shifts the expected lists and the fixed positions further down.
TEST_F(SidebarOnScreen, FromANewCollectionToAMovedAndDeletedRequest) {
    open_panel();
    EXPECT_TRUE(find<QLabel>("noCollectionsLabel")->isVisible());

    QTest::keyClicks(find<QLineEdit>("newCollectionInput"), "My API");
    QTest::mouseClick(find<QPushButton>("createCollectionButton"), Qt::LeftButton);
    settle();
    ASSERT_EQ(state().collections.size(), 1u);
    const std::int32_t collection = state().collections[0].id;
    EXPECT_EQ(shown(), (std::vector<std::string>{"My API"}));
    // The new collection has not been clicked yet: creating it is enough to make saving possible.
    EXPECT_TRUE(find<QPushButton>("saveRequestButton")->isEnabled());
    EXPECT_EQ(find<QLineEdit>("newCollectionInput")->text(), "");

    click_row(row(SidebarRowKind::Collection, collection));  // opens and selects it
    menu_item(row(SidebarRowKind::Collection, collection), QStringLiteral("New Folder"));
    type_and_confirm(QStringLiteral("Users"));
    const std::int32_t users = folder_id("Users");
    EXPECT_EQ(shown(), (std::vector<std::string>{"My API", "  Users"}));

    click_row(row(SidebarRowKind::Folder, users));
    menu_item(row(SidebarRowKind::Folder, users), QStringLiteral("New Sub-folder"));
    ASSERT_TRUE(input_edit());
    // The placeholder tells a sub-folder's input from that of a folder directly in the collection,
    // as both use the same kind of input row.
    EXPECT_EQ(input_edit()->placeholderText().toStdString(), "Sub-folder name...");
    type_and_confirm(QStringLiteral("Admins"));
    const std::int32_t admins = folder_id("Admins");
    EXPECT_EQ(shown(), (std::vector<std::string>{"My API", "  Users", "    Admins"}));

    // Save the current tab twice into the selected sub-folder.
    click_row(row(SidebarRowKind::Folder, admins));
    ASSERT_TRUE(test::type_into(find<QLineEdit>("urlInput"), QStringLiteral("https://api.test/admins")));
    ASSERT_TRUE(test::click(find<QPushButton>("saveRequestButton")));
    ASSERT_TRUE(test::type_into(find<QLineEdit>("urlInput"), QStringLiteral("https://api.test/admins/2")));
    ASSERT_TRUE(test::choose(find<QComboBox>("methodPicker"), QStringLiteral("POST")));
    ASSERT_TRUE(test::click(find<QPushButton>("saveRequestButton")));
    // The method shows twice because no name was typed: the first is the row's method, the second
    // belongs to the name made from method and URL. The six leading spaces are depth 3, inside
    // Admins.
    EXPECT_EQ(shown(), (std::vector<std::string>{"My API", "  Users", "    Admins",
                                                 "      GET GET https://api.test/admins",
                                                 "      POST POST https://api.test/admins/2"}));
    // Both requests went into the same folder, so they stand in the order they were saved. Their
    // ids stay valid through the renames and moves below, while their positions do not.
    const std::int32_t first = state().requests[0].id;
    const std::int32_t second = state().requests[1].id;

    // Rename with the pencil button.
    ASSERT_TRUE(test::wait_until_armed(panel, "sidebarDeleteGuard"));
    click_button(row(SidebarRowKind::Request, first), 0);
    // The input row opens for this request before any text is typed, so a click that hit the wrong
    // button or row stops the test here.
    ASSERT_EQ(state().renaming_request, first);
    type_and_confirm(QStringLiteral("List admins"));
    EXPECT_EQ(shown()[3], "      GET List admins");

    // Down, then up again.
    menu_item(row(SidebarRowKind::Request, first), QStringLiteral("Move Down"));
    EXPECT_EQ(shown()[3], "      POST POST https://api.test/admins/2");
    EXPECT_EQ(shown()[4], "      GET List admins");
    menu_item(row(SidebarRowKind::Request, first), QStringLiteral("Move Up"));
    EXPECT_EQ(shown()[3], "      GET List admins");

    // Into the parent folder through the move dialog.
    menu_item(row(SidebarRowKind::Request, second), QStringLiteral("Move to Folder..."));
    auto* dialog = find<QFrame>("moveDialog");
    ASSERT_TRUE(dialog->isVisible());
    save_screenshot("collections_move_dialog");
    // Each target button carries its folder's id in its object name, so a folder with id 7 is
    // found as "moveToFolder_7".
    auto* target = find<QPushButton>(QStringLiteral("moveToFolder_%1").arg(users).toLatin1().constData());
    ASSERT_TRUE(target);
    QTest::mouseClick(target, Qt::LeftButton);
    settle();
    EXPECT_FALSE(dialog->isVisible());
    // The moved request now has depth 2 and comes after Admins and its content, because a folder
    // lists its sub-folders before its own requests.
    EXPECT_EQ(shown(), (std::vector<std::string>{"My API", "  Users", "    Admins", "      GET List admins",
                                                 "    POST POST https://api.test/admins/2"}));

    // Delete asks first.
    click_button(row(SidebarRowKind::Request, first), 1);
    // The first click only marks the request; its row is still there and now carries the question.
    EXPECT_EQ(state().deleting_request, first);
    EXPECT_EQ(sidebar_row_buttons(panel->rows().rows()[static_cast<std::size_t>(row(SidebarRowKind::Request, first))])
                  .front()
                  .text,
              "Delete?");
    // The confirming click has to wait for the guard. It goes to button 0, not 1, since the
    // question changes which buttons the row has.
    ASSERT_TRUE(test::wait_until_armed(panel, "sidebarDeleteGuard"));
    click_button(row(SidebarRowKind::Request, first), 0);
    EXPECT_EQ(shown(), (std::vector<std::string>{"My API", "  Users", "    Admins",
                                                 "    POST POST https://api.test/admins/2"}));

    // A click on a saved request opens it as the active tab.
    click_row(row(SidebarRowKind::Request, second));
    // Both saves were made from the tab the app started with, so opening a stored request adds a
    // second one, with index 1.
    EXPECT_EQ(host->state().tabs.size(), 2u);
    EXPECT_EQ(host->state().active_tab, 1u);
    EXPECT_EQ(host->state().tabs[1].document.url, "https://api.test/admins/2");
    EXPECT_EQ(find<QLineEdit>("urlInput")->text(), QStringLiteral("https://api.test/admins/2"));

    // The menus rename the request, the folder and the collection.
    menu_item(row(SidebarRowKind::Request, second), QStringLiteral("Rename"));
    type_and_confirm(QStringLiteral("Add admin"));
    menu_item(row(SidebarRowKind::Folder, admins), QStringLiteral("Rename"));
    type_and_confirm(QStringLiteral("Owners"));
    menu_item(row(SidebarRowKind::Collection, collection), QStringLiteral("Rename"));
    type_and_confirm(QStringLiteral("Our API"));
    // Renaming leaves ids and order alone: the ids taken earlier still find their rows, and only
    // the texts differ.
    EXPECT_EQ(shown(), (std::vector<std::string>{"Our API", "  Users", "    Owners", "    POST Add admin"}));

    // Deleting through the menus asks first, on the row.
    menu_item(row(SidebarRowKind::Request, second), QStringLiteral("Delete"));
    ASSERT_TRUE(test::wait_until_armed(panel, "sidebarDeleteGuard"));
    click_button(row(SidebarRowKind::Request, second), 0);
    // The deletes run from the innermost row outwards, so each one takes exactly one line from the
    // list and shows that its parent stays.
    EXPECT_EQ(shown(), (std::vector<std::string>{"Our API", "  Users", "    Owners"}));
    menu_item(row(SidebarRowKind::Folder, admins), QStringLiteral("Delete"));
    ASSERT_TRUE(test::wait_until_armed(panel, "sidebarDeleteGuard"));
    click_button(row(SidebarRowKind::Folder, admins), 0);
    EXPECT_EQ(shown(), (std::vector<std::string>{"Our API", "  Users"}));
    menu_item(row(SidebarRowKind::Collection, collection), QStringLiteral("Delete"));
    ASSERT_TRUE(test::wait_until_armed(panel, "sidebarDeleteGuard"));
    click_button(row(SidebarRowKind::Collection, collection), 0);
    EXPECT_TRUE(shown().empty());
    EXPECT_TRUE(find<QLabel>("noCollectionsLabel")->isVisible());
}

TEST_F(SidebarOnScreen, ScreenshotsInBothThemes) {
    const auto [payments, users] = payments_and_users();
    menu_item(row(SidebarRowKind::Collection, payments), QStringLiteral("New Folder"));
    type_and_confirm(QStringLiteral("Invoices"));
    const std::int32_t invoices = folder_id("Invoices");
    click_row(row(SidebarRowKind::Folder, invoices));
    // The first entry spells out std::pair so that the list has an element type; the braced
    // entries after it are converted to that type.
    for (auto [method, url] : {std::pair{"GET", "https://pay.test/invoices"}, {"POST", "https://pay.test/invoices"},
                               {"DELETE", "https://pay.test/invoices/{{id}}"}}) {
        ASSERT_TRUE(test::choose(find<QComboBox>("methodPicker"), QString::fromLatin1(method)));
        ASSERT_TRUE(test::paste_into(find<QWidget>("urlInput"), QString::fromLatin1(url)));
        // Checked before each save, so that a picker or field that did not take its value is
        // caught here and not only seen in a picture.
        ASSERT_EQ(host->state().tabs[0].document.method, method);
        ASSERT_EQ(host->state().tabs[0].document.url, url);
        QTest::mouseClick(find<QPushButton>("saveRequestButton"), Qt::LeftButton);
        settle();
    }
    // From here on, actions are started and left open: a new folder's input, a delete question on
    // the last saved request and a folder rename. The pictures then show the panel in the middle
    // of work, not just at rest.
    click_row(row(SidebarRowKind::Collection, users));
    menu_item(row(SidebarRowKind::Collection, users), QStringLiteral("New Folder"));
    click_button(row(SidebarRowKind::Request, state().requests.back().id), 1);  // Delete?
    host->dispatch(collection_msg::StartRenameFolder{invoices});

    for (bool dark : {true, false}) {
        // Toggles only when the theme differs from the wanted one, so the loop works whichever
        // theme the app starts in.
        if (host->state().dark_mode != dark) host->dispatch(shell_msg::ToggleTheme{});
        ASSERT_TRUE(test::run_queued_work());  // the restyling after a theme switch runs on a later turn
        save_screenshot(dark ? "collections_sidebar_dark" : "collections_sidebar_light");
        const auto window_file = std::filesystem::path(BRIMLET_TEST_BINARY_DIR).parent_path() / "screenshots" /
                                 (dark ? "collections_window_dark.png" : "collections_window_light.png");
        ASSERT_TRUE(host->window().grab().save(QString::fromStdString(window_file.string())));
        EXPECT_TRUE(test::shows_in_theme(*panel, dark));
        EXPECT_TRUE(test::shows_in_theme(host->window(), dark));
        // The caller owns the menu that is built here. It is shown with popup(), which returns at
        // once; exec() would block until the menu closed and the picture could not be taken.
        std::unique_ptr<QMenu> menu(panel->build_row_menu(row(SidebarRowKind::Request, state().requests[0].id)));
        menu->popup(panel->mapToGlobal(QPoint(20, 200)));
        ASSERT_TRUE(test::wait_for([&] { return menu->isVisible(); }));
        const auto folder = std::filesystem::path(BRIMLET_TEST_BINARY_DIR).parent_path() / "screenshots";
        ASSERT_TRUE(menu->grab().save(
            QString::fromStdString((folder / (dark ? "collections_menu_dark.png" : "collections_menu_light.png")).string())));
        menu->close();
    }
}

// The collection that Save Request goes to stands out from the rows around it in both themes, and its name reads.
TEST_F(SidebarOnScreen, TheSelectedCollectionStandsOutInBothThemes) {
    // Payments is open and selected, so the request saved next goes into it and gives the later
    // comparison a request row as well as a collection row.
    const auto [payments, users] = payments_and_users();
    QTest::mouseClick(find<QPushButton>("saveRequestButton"), Qt::LeftButton);
    settle();
    ASSERT_EQ(state().requests.size(), 1u);
    click_row(row(SidebarRowKind::Collection, users));
    // The keyboard leaves the list, so that only the selection marks the row.
    find<QWidget>("urlInput")->setFocus();
    settle();
    for (bool dark : {true, false}) {
        if (host->state().dark_mode != dark) {
            ASSERT_TRUE(test::click(find<QPushButton>("themeButton")));
        }
        settle();
        QWidget* viewport = panel->tree()->viewport();
        // One fixed pixel format for the colour measurements, whatever format the grab delivers.
        const QImage picture = viewport->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const auto fill_of = [&](int at) {
            // The row's fill, left of its buttons and right of its text.
            const QRect rect = panel->row_rect(at);
            // Keeps the third quarter of the row's width and trims 3 pixels at top and bottom. In
            // a row 300 pixels wide that is 75 pixels, from 150 to 224. The most frequent colour
            // in there counts as the fill.
            return test::dominant_color(picture, rect.adjusted(rect.width() / 2, 3, -rect.width() / 4, -3));
        };
        const QColor selected = fill_of(row(SidebarRowKind::Collection, users));
        // An unselected collection and an unselected request are both compared, so the mark has to
        // stand out from either kind of row.
        for (int neighbour : {row(SidebarRowKind::Collection, payments),
                              row(SidebarRowKind::Request, state().requests[0].id)}) {
            EXPECT_GE(test::contrast_of(selected, fill_of(neighbour)), 3.0)
                << (dark ? "dark " : "light ") << selected.name().toStdString() << " beside "
                << fill_of(neighbour).name().toStdString();
        }
        // Cuts the row down to the part with the name, clear of the buttons on the right. The name
        // is measured against the selected fill and has to reach 4.5, more than the 3.0 asked
        // between two fills.
        const QRect name = panel->row_rect(row(SidebarRowKind::Collection, users)).adjusted(30, 2, -120, -2);
        EXPECT_GE(test::text_contrast(picture, name, selected), 4.5) << (dark ? "dark" : "light");
        save_screenshot(dark ? "collections_selected_dark" : "collections_selected_light");
    }
}

// Eight folders deep a request row has no room for its name: the user widens the panel by the line beside it, the
// panel keeps that width for the run, and a row shows its whole name on hover.
TEST_F(SidebarOnScreen, TheUserWidensThePanelAndARowShowsItsWholeNameOnHover) {
    BootedApp app = test::boot_in_memory(secrets.store);
    auto listed = create_collection(app.services.db, "Deep");
    // The call answers with the list of collections, and the new one is taken from its end.
    ASSERT_TRUE(listed && !listed->empty());
    const std::int32_t collection = listed->back().id;
    std::vector<std::int32_t> folders;
    std::optional<std::int32_t> parent;
    // Each folder becomes the parent of the next. The first has none and sits directly in the
    // collection; after the loop, parent is the eighth folder, where the request goes.
    for (int level = 1; level <= 8; ++level) {
        auto folder = insert_folder(app.services.db, collection, "Level " + std::to_string(level), parent);
        ASSERT_TRUE(folder);
        folders.push_back(folder->id);
        parent = folder->id;
    }
    const std::string name = "create a customer subscription with a trial";
    auto request = insert_request(app.services.db, new_saved_request(collection, parent, name, "POST",
                                                                     "https://api.test/subscriptions", {}, std::nullopt, {}));
    ASSERT_TRUE(request);
    // The collection was stored after the app had booted, so the sidebar state is handed the list
    // before the window starts. Folders and requests are not handed over; they appear as their
    // parents are clicked open.
    set_sidebar_collections(app.state.collections_sidebar, *listed);
    start(std::move(app));
    host->window().resize(1024, 768);
    ASSERT_TRUE(test::click(find<QWidget>("collectionsButton")));
    panel = find<gui::CollectionsSidebarView>("collectionsSidebar");
    ASSERT_TRUE(panel && panel->isVisible());
    click_row(row(SidebarRowKind::Collection, collection));
    // Outermost first: a nested folder has a row to click only once the folder around it is open.
    for (std::int32_t folder : folders) click_row(row(SidebarRowKind::Folder, folder));
    ASSERT_GE(panel->row_of(SidebarRowKind::Request, request->id), 0);

    // The line left of the panel, dragged 250 pixels to the left.
    auto* split = find<QSplitter>("contentSplit");
    ASSERT_TRUE(split);
    // A splitter's handle with a given index lies just before the widget with that index, so the
    // panel's own index gives the line on its left.
    QSplitterHandle* handle = split->handle(split->indexOf(panel));
    const int before = panel->width();
    const int main_before = find<QWidget>("mainColumn")->width();
    const QPoint grip = handle->rect().center();
    QTest::mousePress(handle, Qt::LeftButton, {}, grip);
    QTest::mouseMove(handle, grip - QPoint(250, 0));
    QTest::mouseRelease(handle, Qt::LeftButton, {}, grip - QPoint(250, 0));
    settle();
    // What the panel gains the main column has to lose, each within 2 pixels. The real width is
    // kept afterwards, because the comparison after reopening is exact.
    EXPECT_NEAR(panel->width(), before + 250, 2);
    EXPECT_NEAR(find<QWidget>("mainColumn")->width(), main_before - 250, 2);
    const int widened = panel->width();

    // Closed and opened again, it keeps the width.
    ASSERT_TRUE(test::click(find<QWidget>("collectionsButton")));
    EXPECT_FALSE(panel->isVisible());
    ASSERT_TRUE(test::click(find<QWidget>("collectionsButton")));
    ASSERT_TRUE(panel->isVisible());
    EXPECT_EQ(panel->width(), widened);
    save_screenshot("collections_widened");

    // The pointer resting on the row shows its whole name.
    const int at = row(SidebarRowKind::Request, request->id);
    panel->tree()->scrollTo(panel->tree()->model()->index(at, 0));
    QTest::mouseMove(panel->tree()->viewport(), panel->row_rect(at).center());
    // A tooltip comes up only after the pointer has rested for a moment, so the test waits for it
    // instead of checking at once.
    EXPECT_TRUE(test::wait_for([] { return QToolTip::isVisible(); }));
    EXPECT_EQ(QToolTip::text().toStdString(), "POST " + name);
}

// A saved request is named from its URL as sent, whose escapes are cut whole or not at all.
TEST_F(SidebarOnScreen, ASavedRequestsNameEndsOnAWholeCharacter) {
    test::TempDir data;
    // The app runs on a file here, so that a second connection can read the names as they were
    // stored.
    BootedApp app = test::boot_on_file(data.path, secrets.store);
    auto listed = create_collection(app.services.db, "Saved");
    ASSERT_TRUE(listed && !listed->empty());
    set_sidebar_collections(app.state.collections_sidebar, *listed);
    start(std::move(app));
    host->window().resize(1024, 768);
    ASSERT_TRUE(test::click(find<QWidget>("collectionsButton")));
    panel = find<gui::CollectionsSidebarView>("collectionsSidebar");
    click_row(row(SidebarRowKind::Collection, listed->back().id));

    // Sent as "...?q=abcd%7Bx" and "...?q=a%C3%A9x": byte 40 falls inside "%7B" and inside the escapes of "é".
    for (const QString& url : {QStringLiteral("https://api.example.test/search?q=abcd{x"),
                               QStringLiteral("https://api.example.test/search?q=a\u00e9x")}) {
        ASSERT_TRUE(test::paste_into(find<QLineEdit>("urlInput"), url));
        ASSERT_TRUE(test::click(find<QPushButton>("saveRequestButton")));
    }
    SQLite::Database db((data.path / database_file_name).string(), SQLite::OPEN_READONLY);
    SQLite::Statement names(db, "SELECT name FROM collection_requests ORDER BY sort_order");
    std::vector<std::string> stored;
    while (names.executeStep()) stored.push_back(names.getColumn(0).getString());
    // The part before the search text is 34 bytes long. With "abcd" it is 38, and "%7B" would fill
    // bytes 38 to 40, so a cut after 40 bytes would leave "%7"; the name ends at 38 instead. With
    // "a" it is 35, and "%C3%A9" would fill 35 to 40. Keeping "%C3" alone would fit but leave half
    // a character, so both escapes go.
    EXPECT_EQ(stored, (std::vector<std::string>{"GET https://api.example.test/search?q=abcd",
                                                "GET https://api.example.test/search?q=a"}));
}

// Save Request with no collection to save into says so where the user looks, as the GraphQL tab's save does, and
// stores nothing; once there is one, the same click saves there.
TEST_F(SidebarOnScreen, SavingWithNoCollectionSaysOneIsNeeded) {
    test::TempDir data;
    start(test::boot_on_file(data.path, secrets.store));
    host->window().resize(1024, 768);
    ASSERT_TRUE(test::click(find<QWidget>("collectionsButton")));
    panel = find<gui::CollectionsSidebarView>("collectionsSidebar");
    ASSERT_TRUE(panel);
    ASSERT_TRUE(test::paste_into(find<QLineEdit>("urlInput"), QStringLiteral("https://api.example.test/users")));

    ASSERT_TRUE(test::click(find<QPushButton>("saveRequestButton")));
    const QString needed = QStringLiteral("Failed to save: a collection is needed; create one in the Collections panel");
    // Several toasts can be up at the same time, so all labels with this name are searched for a
    // visible one with exactly this text. It polls, because the toast may appear a little after
    // the click.
    auto toast_shown = [&](const QString& text) {
        return test::wait_for([&] {
            for (auto* label : host->window().findChildren<QLabel*>(QStringLiteral("toastText"))) {
                if (label->isVisible() && label->text() == text) return true;
            }
            return false;
        });
    };
    EXPECT_TRUE(toast_shown(needed));
    for (bool dark : {true, false}) {
        if (host->state().dark_mode != dark) {
            ASSERT_TRUE(test::click(find<QPushButton>("themeButton")));
        }
        // The restyling after a theme switch is queued, so it has to run before the picture is
        // taken.
        ASSERT_TRUE(test::run_queued_work());
        EXPECT_TRUE(test::save_screenshot(host->window(), dark ? "collections_save_needs_collection_dark"
                                                               : "collections_save_needs_collection_light"));
    }
    // Opens a fresh read-only connection on each call and closes it on return, so the count comes
    // from the file and nothing stays open while the app writes.
    auto stored_rows = [&] {
        SQLite::Database db((data.path / database_file_name).string(), SQLite::OPEN_READONLY);
        return db.execAndGet("SELECT COUNT(*) FROM collection_requests").getInt();
    };
    EXPECT_EQ(stored_rows(), 0);

    QTest::keyClicks(find<QLineEdit>("newCollectionInput"), "First");
    QTest::mouseClick(find<QPushButton>("createCollectionButton"), Qt::LeftButton);
    settle();
    // The new collection is not clicked first: it becomes the place to save as soon as it exists.
    // The test then looks for the new message by its text, so an earlier toast still on screen
    // does not matter.
    ASSERT_TRUE(test::click(find<QPushButton>("saveRequestButton")));
    EXPECT_TRUE(toast_shown(QStringLiteral("Saved to collection First")));
    EXPECT_EQ(stored_rows(), 1);
}

}  // namespace
}  // namespace brimlet
