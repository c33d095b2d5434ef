// The window driven by the keyboard alone, as a user who never reaches for the mouse drives it: Tab walks the
// controls, each ringed while it has the keyboard, with no stop on something that cannot be seen; the collections
// tree and the history list take the keyboard and answer its keys; Enter, Ctrl+T and Ctrl+Tab do what a user
// expects of them. Keys go to the window as the platform delivers them; what was stored is read from the database
// file with its own connection.

#include <functional>
#include <set>

#include <SQLiteCpp/SQLiteCpp.h>

#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QTabBar>
#include <QToolTip>

#include "gui/collections/collections_sidebar_view.hpp"
#include "gui/environment_manager.hpp"
#include "gui/history_panel.hpp"
#include "gui/kit/focus_ring.hpp"
#include "gui/main_window.hpp"
#include "gui_fixture.hpp"
#include "look.hpp"
#include "real_input.hpp"
#include "storage/collections.hpp"
#include "storage/database.hpp"
#include "storage/history.hpp"
#include "support/capture_server.hpp"
#include "support/temp_dir.hpp"
#include "support/ws_peer.hpp"
#include "ui/handlers/collection_reload.hpp"
#include "ui/handlers/history.hpp"

namespace brimlet {
namespace {

using test::wait_for;

struct KeyboardOnly : test::HostFixture {
    test::TempDir data;

    void TearDown() override {
        test::HostFixture::TearDown();
        gui::apply_theme(true);
    }

    void start_on_file(bool dark, const std::function<void(Database&)>& stored = {}) {
        BootedApp app = test::boot_on_file(data.path, secrets.store);
        app.state.dark_mode = dark;
        if (stored) {
            stored(app.services.db);
            reload_collections(app.state, app.services);
            reload_history_entries(app.state, app.services);
        }
        start(std::move(app));
        host->window().activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&host->window()));
    }

    // A key as the platform delivers it: to the window, which hands it to the control with the keyboard.
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
        QTest::keyClick(host->window().windowHandle(), key, modifiers);
        test::settle_events();
    }
    void type(const QString& text) {
        for (QChar c : text) QTest::keyClick(host->window().windowHandle(), c.toLatin1());
        test::settle_events();
    }
    static QWidget* focused() { return QApplication::focusWidget(); }
    static std::string name_of(const QWidget* widget) { return widget ? test::describe(widget) : "nothing"; }

    // Presses Tab until the control of that name has the keyboard, at most 150 times.
    ::testing::AssertionResult tab_to(const QString& name) {
        for (int i = 0; i < 150; ++i) {
            if (focused() && focused()->objectName() == name) return ::testing::AssertionSuccess();
            // Where Tab types a tab (the code editors), Ctrl+Tab moves on.
            const auto* editor = qobject_cast<const QPlainTextEdit*>(focused());
            press(Qt::Key_Tab, editor && !editor->isReadOnly() && !editor->tabChangesFocus() ? Qt::ControlModifier
                                                                                            : Qt::NoModifier);
        }
        return ::testing::AssertionFailure() << "Tab never reached " << name.toStdString();
    }

    // Opens the environment manager with Ctrl+E and creates the environment from its name's field with Enter.
    ::testing::AssertionResult create_environment_with_keys(const QString& name) {
        press(Qt::Key_E, Qt::ControlModifier);
        if (auto reached = tab_to("newEnvironmentNameInput"); !reached) return reached;
        type(name);
        press(Qt::Key_Return);
        return ::testing::AssertionSuccess();
    }

    std::vector<std::string> stored(const std::string& sql) {
        SQLite::Database file((data.path / std::string(database_file_name)).string(), SQLite::OPEN_READONLY);
        SQLite::Statement query(file, sql);
        std::vector<std::string> values;
        while (query.executeStep()) values.push_back(query.getColumn(0).getString());
        return values;
    }
};

// What may take the keyboard: a control a user sees and works, never a bare box.
bool is_keyboard_control(const QWidget* widget) {
    return test::is_control(widget) && !qobject_cast<const QLabel*>(widget);
}

// Where Tab types a tab (the code editors), Ctrl+Tab moves on.
Qt::KeyboardModifiers moving_on(const QWidget* widget) {
    const auto* editor = qobject_cast<const QPlainTextEdit*>(widget);
    return editor != nullptr && !editor->isReadOnly() && !editor->tabChangesFocus() ? Qt::ControlModifier
                                                                                     : Qt::NoModifier;
}

// Walks the window with Tab from its first control until the walk comes round again; returns the stops in order.
std::vector<QWidget*> tab_walk(KeyboardOnly& fixture) {
    std::vector<QWidget*> stops;
    std::set<QWidget*> seen;
    for (int i = 0; i < 200; ++i) {
        fixture.press(Qt::Key_Tab, moving_on(KeyboardOnly::focused()));
        QWidget* now = KeyboardOnly::focused();
        if (now == nullptr || seen.contains(now)) break;
        seen.insert(now);
        stops.push_back(now);
    }
    return stops;
}

// The names of the stops Tab makes from the control that has the keyboard until it comes back there (at most
// 200), that control last.
std::vector<std::string> stops_from_here(KeyboardOnly& fixture) {
    QWidget* start = KeyboardOnly::focused();
    std::vector<std::string> names;
    for (int i = 0; i < 200; ++i) {
        fixture.press(Qt::Key_Tab, moving_on(KeyboardOnly::focused()));
        QWidget* now = KeyboardOnly::focused();
        names.push_back(now != nullptr ? now->objectName().toStdString() : "nothing");
        if (now == nullptr || now == start) break;
    }
    return names;
}

// Each name appears in the stops, each after the one before it.
::testing::AssertionResult in_order(const std::vector<std::string>& stops, const std::vector<std::string>& names) {
    auto from = stops.begin();
    for (const std::string& name : names) {
        const auto found = std::find(from, stops.end(), name);
        if (found == stops.end()) {
            return ::testing::AssertionFailure() << name << " does not follow in " << ::testing::PrintToString(stops);
        }
        from = found + 1;
    }
    return ::testing::AssertionSuccess();
}

// 3. Every stop of Tab is a control the user sees, ringed in a colour that stands out 3:1 from the window, in
// every mode, with both side panels open, in both themes; from the tab bar Tab goes straight to the method picker.
TEST_F(KeyboardOnly, TabStopsOnlyOnVisibleControlsEachRinged) {
    for (bool dark : {true, false}) {
        start_on_file(dark, [](Database& db) {
            ASSERT_TRUE(create_collection(db, "Payments"));
            ASSERT_TRUE(insert_history(db, "GET", "http://127.0.0.1:9/a", 200, 3, std::nullopt, std::nullopt));
        });
        const QColor ring = gui::focus_ring_color(QApplication::palette());
        EXPECT_GE(test::contrast_of(ring, QApplication::palette().color(QPalette::Window)), 3.0);
        EXPECT_GE(test::contrast_of(ring, QApplication::palette().color(QPalette::Button)), 3.0);
        EXPECT_GE(test::contrast_of(ring, QApplication::palette().color(QPalette::Base)), 3.0);
        host->dispatch(shell_msg::ToggleHistoryPanel{});
        host->dispatch(shell_msg::ToggleCollectionsPanel{});
        for (RequestKind mode : all_request_kinds) {
            host->dispatch(shell_msg::SetMode{mode});
            test::settle_events();
            const std::vector<QWidget*> stops = tab_walk(*this);
            std::vector<std::string> names;
            for (QWidget* stop : stops) names.push_back(name_of(stop));
            ASSERT_GT(stops.size(), 10u) << ::testing::PrintToString(names);
            for (std::size_t i = 0; i < stops.size(); ++i) {
                QWidget* stop = stops[i];
                const std::string where = std::string(dark ? "dark " : "light ") + name_of(stop);
                EXPECT_TRUE(is_keyboard_control(stop)) << where << " is no control";
                const QRect shown = test::visible_rect(stop, &host->window());
                EXPECT_TRUE(stop->isVisible() && shown.width() > 4 && shown.height() > 4) << where << " is not seen";
            }
            // The walk again, now looking at each stop's ring in the window's picture.
            for (std::size_t i = 0; i < stops.size(); ++i) {
                if (stops[i]->property(gui::own_focus_mark_property).toBool()) continue;
                stops[i]->setFocus(Qt::TabFocusReason);
                test::settle_events();
                auto* ring_widget = host->window().findChild<gui::FocusRing*>();
                ASSERT_NE(ring_widget, nullptr);
                ASSERT_TRUE(wait_for([&] { return ring_widget->isVisible() && ring_widget->target() == stops[i]; }))
                    << name_of(stops[i]);
                const QImage picture = host->window().grab().toImage();
                const QRect around = ring_widget->geometry();
                // Some side of the ring shows in the ring's colour (the others may be cut by a scrolled area).
                int ringed = 0;
                for (const QPoint at : {QPoint(around.center().x(), around.top()), QPoint(around.center().x(), around.bottom()),
                                        QPoint(around.left(), around.center().y()), QPoint(around.right(), around.center().y())}) {
                    if (test::contrast_of(picture.pixelColor(at), ring) < 1.1) ++ringed;
                }
                EXPECT_GE(ringed, 1) << name_of(stops[i]);
            }
            if (mode == RequestKind::Http) {
                const auto bar = std::ranges::find_if(stops, [](QWidget* w) { return w->objectName() == "tabBar"; });
                ASSERT_NE(bar, stops.end());
                ASSERT_NE(bar + 1, stops.end());
                EXPECT_EQ((*(bar + 1))->objectName(), "methodPicker") << "after the tab bar: " << name_of(*(bar + 1));
                for (const char* name : {"historyList", "collectionsTree", "urlInput", "environmentPickList"}) {
                    EXPECT_NE(std::ranges::find(names, std::string(name)), names.end()) << name;
                }
            }
        }
        ASSERT_TRUE(test::save_screenshot(host->window(), std::string("keyboard_ring_") + (dark ? "dark" : "light")));
        host.reset();
    }
}

// 2. The collections tree from the keyboard: Tab reaches it, Right opens a collection, the arrows move, Enter opens
// a saved request, F2 renames, Delete asks and deletes, Escape takes the question back, the Menu key and Shift+F10
// open the row's menu.
TEST_F(KeyboardOnly, CollectionsTreeAnswersTheKeyboard) {
    std::int32_t collection = 0;
    start_on_file(true, [&](Database& db) {
        auto made = create_collection(db, "Payments");
        ASSERT_TRUE(made);
        collection = made->front().id;
        for (const char* name : {"List payments", "Refund one"}) {
            NewSavedRequest request;
            request.collection_id = collection;
            request.name = name;
            request.method = "GET";
            request.url = std::string("http://127.0.0.1:9/") + (name[0] == 'L' ? "payments" : "refunds");
            ASSERT_TRUE(insert_request(db, request));
        }
    });
    press(Qt::Key_Tab);
    ASSERT_TRUE(tab_to("collectionsButton"));
    press(Qt::Key_Space);
    auto* panel = find<gui::CollectionsSidebarView>("collectionsSidebar");
    ASSERT_TRUE(panel && panel->isVisible());
    ASSERT_TRUE(tab_to("collectionsTree"));
    QListView* tree = panel->tree();
    EXPECT_EQ(tree->currentIndex().row(), 0);
    // The current row is ringed in the tree itself.
    {
        const QImage rows = tree->viewport()->grab().toImage();
        const QRect row = panel->row_rect(0).adjusted(0, 1, 0, -1);
        EXPECT_LT(test::contrast_of(rows.pixelColor(row.center().x(), row.top()), gui::focus_ring_color(tree->palette())), 1.1);
    }

    press(Qt::Key_Right);
    ASSERT_TRUE(host->state().collections_sidebar.expanded_collections.contains(collection));
    const int first = panel->row_of(SidebarRowKind::Request, host->state().collections_sidebar.requests[0].id);
    ASSERT_GT(first, 0);
    while (tree->currentIndex().row() < first) press(Qt::Key_Down);
    press(Qt::Key_Return);
    ASSERT_EQ(host->state().tabs.size(), 2u);
    EXPECT_EQ(host->state().tabs[1].document.url, "http://127.0.0.1:9/payments");
    EXPECT_EQ(focused(), tree) << "opening from the tree leaves the keyboard there, for the next one";

    // F2: the name's input takes the keyboard; Enter renames and gives the keyboard back to the tree.
    press(Qt::Key_F2);
    ASSERT_TRUE(qobject_cast<QLineEdit*>(focused())) << name_of(focused());
    press(Qt::Key_A, Qt::ControlModifier);
    type(QStringLiteral("All payments"));
    press(Qt::Key_Return);
    EXPECT_EQ(stored("SELECT name FROM collection_requests ORDER BY id"),
              (std::vector<std::string>{"All payments", "Refund one"}));
    EXPECT_EQ(focused(), tree);

    // Delete asks on the row; Escape takes it back; Delete twice deletes.
    const std::int32_t id = host->state().collections_sidebar.requests[0].id;
    tree->setCurrentIndex(tree->model()->index(panel->row_of(SidebarRowKind::Request, id), 0));
    press(Qt::Key_Delete);
    EXPECT_EQ(host->state().collections_sidebar.deleting_request, id);
    press(Qt::Key_Escape);
    EXPECT_FALSE(host->state().collections_sidebar.deleting_request.has_value());
    EXPECT_EQ(stored("SELECT name FROM collection_requests ORDER BY id").size(), 2u);
    press(Qt::Key_Delete);
    press(Qt::Key_Delete);
    EXPECT_EQ(stored("SELECT name FROM collection_requests ORDER BY id"), (std::vector<std::string>{"Refund one"}));
    EXPECT_EQ(focused(), tree);

    // The Menu key, then Shift+F10, open the current row's menu; Escape closes it.
    tree->setCurrentIndex(tree->model()->index(0, 0));
    for (const auto& [key, modifiers] : {std::pair{Qt::Key_Menu, Qt::KeyboardModifiers{}},
                                         std::pair{Qt::Key_F10, Qt::KeyboardModifiers{Qt::ShiftModifier}}}) {
        press(key, modifiers);
        ASSERT_TRUE(wait_for([] { return test::open_menu() != nullptr; }, std::chrono::milliseconds(2000)));
        EXPECT_EQ(test::menu_texts(), (QStringList{"New Folder", "Rename", "Export", "Delete"}));
        test::open_menu()->close();
        test::settle_events();
        EXPECT_EQ(test::open_menu(), nullptr) << "one menu per key";
    }
}

// 2 and 7. The history list from the keyboard: Tab reaches it, the arrows move between rows, Enter opens an
// entry, Right moves on to its eye and its x, Enter shows the details or asks the deletion, which Enter confirms;
// Delete asks too and Escape takes it back. A row's parts show their tooltips: the whole URL, the eye's and the x's.
TEST_F(KeyboardOnly, HistoryListAnswersTheKeyboard) {
    start_on_file(false, [](Database& db) {
        ASSERT_TRUE(insert_history(db, "GET", "http://127.0.0.1:8080/api/users/42/orders?page=2", 200, 3,
                                   std::nullopt, std::nullopt));
        ASSERT_TRUE(insert_history(db, "POST", "http://127.0.0.1:8080/api/users/42/invoices", 201, 4,
                                   std::nullopt, std::nullopt));
    });
    press(Qt::Key_Tab);
    ASSERT_TRUE(tab_to("historyButton"));
    press(Qt::Key_Space);
    ASSERT_TRUE(tab_to("historyList"));
    auto* list = find<QListView>("historyList");
    auto* rows = static_cast<gui::HistoryRowsModel*>(list->model());
    EXPECT_EQ(list->currentIndex().row(), 0);
    const std::int32_t newest = rows->row_at(0)->id;
    const std::int32_t older = rows->row_at(1)->id;

    // At the default size the rows read apart: each shows the end of its path.
    const auto texts = [&](int row) {
        const QRect rect = list->visualRect(rows->index(row)).adjusted(0, 1, 0, -1);
        return gui::history_row_texts(gui::history_row_geometry(rect, *rows->row_at(row), list->font()).open,
                                      *rows->row_at(row), list->font());
    };
    EXPECT_TRUE(texts(0)[1].text.endsWith(QStringLiteral("voices"))) << texts(0)[1].text.toStdString();
    EXPECT_TRUE(texts(1)[1].text.endsWith(QStringLiteral("page=2"))) << texts(1)[1].text.toStdString();

    press(Qt::Key_Return);
    ASSERT_EQ(host->state().tabs.size(), 2u);
    EXPECT_EQ(host->state().tabs[1].document.url, "http://127.0.0.1:8080/api/users/42/invoices");
    EXPECT_EQ(focused(), list);

    press(Qt::Key_Down);
    EXPECT_EQ(list->currentIndex().row(), 1);
    press(Qt::Key_Right);
    press(Qt::Key_Return);
    ASSERT_TRUE(host->state().history_panel.details_entry.has_value());
    EXPECT_EQ(host->state().history_panel.details_entry->id, older);
    press(Qt::Key_Right);
    press(Qt::Key_Return);
    EXPECT_EQ(host->state().history_panel.deleting_entry, older);
    press(Qt::Key_Return);
    EXPECT_EQ(stored("SELECT id FROM request_history ORDER BY id"), (std::vector<std::string>{std::to_string(newest)}));

    // Delete asks on the row left; Escape takes it back, and nothing is deleted.
    list->setFocus();
    press(Qt::Key_Delete);
    EXPECT_EQ(host->state().history_panel.deleting_entry, newest);
    press(Qt::Key_Escape);
    EXPECT_FALSE(host->state().history_panel.deleting_entry.has_value());
    EXPECT_EQ(stored("SELECT id FROM request_history ORDER BY id").size(), 1u);

    // Tooltips on hover.
    const QRect rect = list->visualRect(rows->index(0)).adjusted(0, 1, 0, -1);
    const auto parts = gui::history_row_parts(rect, *rows->row_at(0), list->font());
    const QString expected[] = {QStringLiteral("http://127.0.0.1:8080/api/users/42/invoices"),
                                QStringLiteral("Show Details"), QStringLiteral("Delete")};
    for (std::size_t i = 0; i < 3; ++i) {
        QTest::mouseMove(list->viewport(), parts[i].rect.center());
        EXPECT_TRUE(wait_for([&] { return QToolTip::isVisible() && QToolTip::text() == expected[i]; }))
            << expected[i].toStdString() << " (shown: " << QToolTip::text().toStdString() << ')';
        QToolTip::hideText();
    }
}

// 3. Enter in "New Environment Name" creates the environment, as Enter in "New collection..." creates one.
TEST_F(KeyboardOnly, EnterInTheNewEnvironmentNameCreatesIt) {
    start_on_file(true);
    ASSERT_TRUE(tab_to("manageEnvironmentsButton"));
    press(Qt::Key_Space);
    ASSERT_TRUE(tab_to("newEnvironmentNameInput"));
    type(QStringLiteral("Staging"));
    press(Qt::Key_Return);
    EXPECT_EQ(stored("SELECT name FROM environments ORDER BY id"), (std::vector<std::string>{"Staging"}));
}

// 3. Ctrl+T opens a tab with the keyboard in its URL, its text selected: typing replaces it.
TEST_F(KeyboardOnly, CtrlTPutsTheKeyboardInTheNewTabsUrl) {
    start_on_file(true);
    press(Qt::Key_T, Qt::ControlModifier);
    ASSERT_EQ(host->state().tabs.size(), 2u);
    ASSERT_NE(focused(), nullptr);
    EXPECT_EQ(focused()->objectName(), "urlInput");
    EXPECT_TRUE(focused()->isVisible());
    type(QStringLiteral("http://127.0.0.1:9/x"));
    EXPECT_EQ(host->state().tabs[1].document.url, "http://127.0.0.1:9/x");
}

// 3. In the body and script editors Tab types a tab; Ctrl+Tab leaves the editor for the next control, and
// Ctrl+Shift+Tab for the one before.
TEST_F(KeyboardOnly, CtrlTabLeavesTheEditors) {
    start_on_file(true);
    auto* body = find<QPlainTextEdit>("bodyEditor");
    ASSERT_TRUE(body && body->isVisible());
    body->setFocus(Qt::MouseFocusReason);
    press(Qt::Key_Tab);
    EXPECT_EQ(focused(), body);
    EXPECT_EQ(host->state().tabs[0].document.body.body_editor.text, "\t");
    press(Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_NE(focused(), body);
    EXPECT_TRUE(focused() && focused()->isVisible());
    body->setFocus(Qt::MouseFocusReason);
    press(Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_NE(focused(), body);

    host->dispatch(message::HttpTab{host->state().tabs[0].id, http_msg::RequestTabSelected{RequestTab::Scripts}});
    test::settle_events();
    QPlainTextEdit* script = nullptr;
    for (auto* editor : host->window().findChildren<QPlainTextEdit*>()) {
        if (editor->isVisible() && (editor->objectName() == "preRequestEditor" || editor->objectName() == "postResponseEditor")) script = editor;
    }
    ASSERT_NE(script, nullptr);
    script->setFocus(Qt::MouseFocusReason);
    press(Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_NE(focused(), script);
}

// The widget of that name on screen, if one is.
QWidget* on_screen(QWidget& window, const char* name) {
    for (QWidget* widget : window.findChildren<QWidget*>(QString::fromLatin1(name))) {
        if (widget->isVisible()) return widget;
    }
    return nullptr;
}

// Tab goes on from the request and its response into the open side panels, as they stand on screen, and from the
// last of them round to the header: in the request the body comes before the response, in the history panel the
// filters before the list, in the collections panel its header's buttons before the new collection's name and
// the tree. Ctrl+Tab out of the body editor goes on along the same way.
TEST_F(KeyboardOnly, TabGoesOnThroughEveryRegionInScreenOrder) {
    test::CaptureServer server;
    start_on_file(true, [](Database& db) {
        ASSERT_TRUE(create_collection(db, "Payments"));
        ASSERT_TRUE(insert_history(db, "GET", "http://127.0.0.1:9/a", 200, 3, std::nullopt, std::nullopt));
    });
    ASSERT_TRUE(test::click(find<QWidget>("historyButton")));
    ASSERT_TRUE(test::click(find<QWidget>("collectionsButton")));
    auto* url = shown<QLineEdit>("urlInput");
    ASSERT_TRUE(test::type_into(url, QString::fromStdString(server.url("/a"))));
    press(Qt::Key_Return);
    ASSERT_TRUE(wait_for([&] { return on_screen(host->window(), "copyResponseButton") != nullptr; }));
    ASSERT_EQ(focused(), url);

    const std::vector<std::string> stops = stops_from_here(*this);
    EXPECT_TRUE(in_order(stops, {"bodyModePicker", "bodyEditor", "copyResponseButton", "historySearch", "historyFilterGET",
                                 "historyList", "createCollectionButton", "importPostmanButton", "importOpenApiButton",
                                 "newCollectionInput", "collectionsTree", "newTabButton", "methodPicker", "urlInput"}));
    EXPECT_EQ(stops.back(), "urlInput") << "the walk comes round";
}

// In the multipart body Tab goes along each row (its kind, name, value and x), then to the next row, and after the
// last row to "+ Add Field", which sits under it.
TEST_F(KeyboardOnly, TabGoesAlongTheMultipartRowsToAddField) {
    start_on_file(true);
    ASSERT_TRUE(test::choose(shown<QComboBox>("bodyModePicker"), QStringLiteral("Multipart/Form-Data")));
    ASSERT_TRUE(test::click(on_screen(host->window(), "addFieldButton")));
    QList<QWidget*> rows;
    ASSERT_TRUE(wait_for([&] {
        rows = host->window().findChildren<QWidget*>(QStringLiteral("multipartRow"));
        rows.removeIf([](QWidget* row) { return !row->isVisible(); });
        return rows.size() == 2;
    }));
    ASSERT_TRUE(test::click(rows[0]->findChild<QLineEdit*>(QStringLiteral("multipartName"))));
    const std::vector<std::string> stops = stops_from_here(*this);
    ASSERT_GE(stops.size(), 7u);
    EXPECT_EQ(std::vector<std::string>(stops.begin(), stops.begin() + 7),
              (std::vector<std::string>{"multipartValue", "removeFieldButton", "multipartKind", "multipartName",
                                        "multipartValue", "removeFieldButton", "addFieldButton"}));
}

// In the environment manager Tab goes through the variables' rows, one added with Add Variable among them, before
// the buttons under them, and through those buttons as they stand: Save, Delete, Load, Export.
TEST_F(KeyboardOnly, EnvironmentManagerTabFollowsItsRowsAndButtons) {
    start_on_file(true);
    ASSERT_TRUE(create_environment_with_keys(QStringLiteral("Staging")));
    ASSERT_EQ(stored("SELECT name FROM environments ORDER BY id"), (std::vector<std::string>{"Staging"}));
    for (int i = 0; i < 2; ++i) ASSERT_TRUE(test::click(on_screen(host->window(), "addRowButton")));
    ASSERT_TRUE(test::click(find<QWidget>("environmentNameInput")));
    const std::vector<std::string> stops = stops_from_here(*this);
    EXPECT_TRUE(in_order(stops, {"defaultEndpointInput", "keyInput", "valueInput", "keyInput", "valueInput",
                                 "addRowButton", "saveEnvironmentButton", "deleteEnvironmentButton", "loadEnvButton",
                                 "exportEnvButton", "newEnvironmentNameInput", "createEnvironmentButton",
                                 "closeEnvironmentManagerButton"}));
    EXPECT_EQ(std::ranges::count(stops, std::string("keyInput")), 2) << ::testing::PrintToString(stops);
}

// Ctrl+T leaves the keyboard in the new tab's URL wherever it was: on a history row's eye, or in a blank part of
// the collections panel. What is typed next is the new tab's URL.
TEST_F(KeyboardOnly, CtrlTPutsTheKeyboardInTheNewUrlFromAnywhere) {
    start_on_file(true, [](Database& db) {
        ASSERT_TRUE(create_collection(db, "Payments"));
        ASSERT_TRUE(insert_history(db, "GET", "http://127.0.0.1:9/a", 200, 3, std::nullopt, std::nullopt));
    });
    ASSERT_TRUE(test::click(find<QWidget>("historyButton")));
    ASSERT_TRUE(test::click(find<QWidget>("collectionsButton")));
    const std::vector<std::pair<const char*, std::function<void()>>> places = {
        {"a history row's eye",
         [&] {
             ASSERT_TRUE(tab_to("historyList"));
             press(Qt::Key_Right);
         }},
        {"a blank part of the collections panel",
         [&] {
             QWidget* rows = find<gui::CollectionsSidebarView>("collectionsSidebar")->tree()->viewport();
             QTest::mouseClick(rows, Qt::LeftButton, {}, QPoint(10, rows->height() - 5));
             test::settle_events();
         }},
    };
    for (const auto& [where, place] : places) {
        place();
        const std::size_t tabs = host->state().tabs.size();
        press(Qt::Key_T, Qt::ControlModifier);
        ASSERT_EQ(host->state().tabs.size(), tabs + 1) << where;
        EXPECT_EQ(name_of(focused()), name_of(shown<QLineEdit>("urlInput"))) << where;
        type(QStringLiteral("http://127.0.0.1:9/typed"));
        EXPECT_EQ(host->state().tabs.back().document.url, "http://127.0.0.1:9/typed") << where;
    }
}

// The window opens with the keyboard in the first tab's URL, ringed: what is typed first is the URL.
TEST_F(KeyboardOnly, StartsWithTheKeyboardInTheUrl) {
    start_on_file(true);
    ASSERT_NE(focused(), nullptr);
    EXPECT_EQ(focused()->objectName(), "urlInput");
    auto* ring = host->window().findChild<gui::FocusRing*>();
    ASSERT_NE(ring, nullptr);
    EXPECT_TRUE(wait_for([&] { return ring->isVisible() && ring->target() == focused(); }));
    type(QStringLiteral("http://127.0.0.1:9/first"));
    EXPECT_EQ(host->state().tabs[0].document.url, "http://127.0.0.1:9/first");
    EXPECT_EQ(host->state().tabs.size(), 1u);
}

// Escape closes the code snippets, as it closes every other side view, and gives the keyboard to the button that
// opened them.
TEST_F(KeyboardOnly, EscapeClosesTheCodeSnippets) {
    start_on_file(true);
    ASSERT_TRUE(tab_to("codeButton"));
    press(Qt::Key_Space);
    ASSERT_TRUE(host->state().tabs[0].show_code);
    ASSERT_TRUE(tab_to("snippetLanguagePicker"));
    press(Qt::Key_Escape);
    EXPECT_FALSE(host->state().tabs[0].show_code);
    EXPECT_EQ(on_screen(host->window(), "codePanel"), nullptr);
    EXPECT_EQ(name_of(focused()), name_of(shown<QWidget>("codeButton")));
}

// Enter in the WebSocket URL connects, and Enter in the GraphQL endpoint sends, as Enter in the HTTP URL sends.
TEST_F(KeyboardOnly, EnterInEachModesAddressConnectsOrSends) {
    test::WsPeer peer;
    test::CaptureServer server;
    start_on_file(true);
    ASSERT_TRUE(test::choose_with_keys(find<QComboBox>("modePickList"), 1));
    ASSERT_TRUE(test::type_into(shown<QLineEdit>("websocketUrl"), QString::fromStdString(peer.url("/keys"))));
    press(Qt::Key_Return);
    EXPECT_TRUE(peer.wait_for_line("CONNECTED /keys")) << peer.output();

    ASSERT_TRUE(test::choose_with_keys(find<QComboBox>("modePickList"), 2));
    ASSERT_TRUE(test::type_into(shown<QLineEdit>("graphqlEndpointInput"), QString::fromStdString(server.url("/graphql"))));
    press(Qt::Key_Enter, Qt::KeypadModifier);
    ASSERT_TRUE(wait_for([&] { return !server.requests().empty(); }));
    EXPECT_EQ(server.requests().front().method, "POST");
    EXPECT_EQ(server.requests().front().target, "/graphql");
}

// Enter, and the keypad's Enter, on a button that has the keyboard click it, as Space does.
TEST_F(KeyboardOnly, EnterClicksTheFocusedButton) {
    start_on_file(true);
    for (const auto& [key, modifiers] : {std::pair{Qt::Key_Return, Qt::KeyboardModifiers{}},
                                         std::pair{Qt::Key_Enter, Qt::KeyboardModifiers{Qt::KeypadModifier}}}) {
        ASSERT_TRUE(tab_to("historyButton"));
        press(key, modifiers);
        EXPECT_NE(on_screen(host->window(), "historyPanel"), nullptr) << key;
        press(key, modifiers);
        EXPECT_EQ(on_screen(host->window(), "historyPanel"), nullptr) << key;
    }
}

// A "Delete?" left open in the environment manager goes when the manager closes: reopened, it shows " Delete".
TEST_F(KeyboardOnly, ClosingTheEnvironmentManagerDropsItsQuestion) {
    start_on_file(true);
    ASSERT_TRUE(create_environment_with_keys(QStringLiteral("Staging")));
    ASSERT_TRUE(tab_to("deleteEnvironmentButton"));
    press(Qt::Key_Space);
    ASSERT_NE(on_screen(host->window(), "confirmDeleteEnvironment"), nullptr);
    press(Qt::Key_Escape);
    ASSERT_FALSE(host->state().show_environment_manager);
    press(Qt::Key_E, Qt::ControlModifier);
    ASSERT_TRUE(host->state().show_environment_manager);
    EXPECT_NE(on_screen(host->window(), "deleteEnvironmentButton"), nullptr);
    EXPECT_EQ(on_screen(host->window(), "confirmDeleteEnvironment"), nullptr);
    EXPECT_EQ(stored("SELECT name FROM environments ORDER BY id"), (std::vector<std::string>{"Staging"}));
}

// F2 then Escape in the collections tree leaves the renamed row current, with the keyboard in the tree.
TEST_F(KeyboardOnly, EscapeFromARenameLeavesTheRowCurrent) {
    std::int32_t collection = 0;
    start_on_file(true, [&](Database& db) {
        auto made = create_collection(db, "Payments");
        ASSERT_TRUE(made);
        collection = made->front().id;
        NewSavedRequest request;
        request.collection_id = collection;
        request.name = "List payments";
        request.method = "GET";
        request.url = "http://127.0.0.1:9/payments";
        ASSERT_TRUE(insert_request(db, request));
    });
    ASSERT_TRUE(tab_to("collectionsButton"));
    press(Qt::Key_Space);
    ASSERT_TRUE(tab_to("collectionsTree"));
    auto* panel = find<gui::CollectionsSidebarView>("collectionsSidebar");
    QListView* tree = panel->tree();
    press(Qt::Key_Right);
    const int row = panel->row_of(SidebarRowKind::Request, host->state().collections_sidebar.requests[0].id);
    ASSERT_GT(row, 0);
    while (tree->currentIndex().row() < row) press(Qt::Key_Down);
    press(Qt::Key_F2);
    ASSERT_TRUE(qobject_cast<QLineEdit*>(focused())) << name_of(focused());
    press(Qt::Key_Escape);
    EXPECT_EQ(focused(), tree);
    EXPECT_EQ(tree->currentIndex().row(), row);
    EXPECT_EQ(stored("SELECT name FROM collection_requests"), (std::vector<std::string>{"List payments"}));
}

}  // namespace
}  // namespace brimlet
