// The history panel in the real window, driven as a user drives it: filter chips and the search turned on and
// off, the export dialog, opening entries of every kind.

#include <fstream>
#include <sstream>

#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabBar>

#include "gui/history_panel.hpp"
#include "gui/qt_platform.hpp"
#include "gui_fixture.hpp"
#include "history_input.hpp"
#include "look.hpp"
#include "real_input.hpp"
#include "data/json_forms.hpp"
#include "storage/history.hpp"
#include "support/temp_dir.hpp"
#include "ui/handlers/history.hpp"

namespace brimlet {
namespace {

using test::click;
using test::type_into;
using test::wait_for;

struct HistoryWindow : test::HostFixture {
    // Boots with these rows stored (oldest first) and the history panel opened with its button.
    void start_with(const std::vector<std::pair<std::string, std::string>>& rows, BootedApp app) {
        for (const auto& [method, url] : rows) {
            ASSERT_TRUE(insert_history(app.services.db, method, url, 200, 12, std::nullopt, std::nullopt));
        }
        reload_history_entries(app.state, app.services);
        start(std::move(app));
        ASSERT_TRUE(click(find<QPushButton>("historyButton")));
        ASSERT_TRUE(panel() && panel()->isVisible());
    }
    void start_with(const std::vector<std::pair<std::string, std::string>>& rows) {
        start_with(rows, test::boot_in_memory(secrets.store));
    }
    gui::HistoryPanelView* panel() { return find<gui::HistoryPanelView>("historyPanel"); }
    QListView* list() { return find<QListView>("historyList"); }
    // The URLs of the rows on screen, top to bottom.
    std::vector<std::string> shown_urls() {
        std::vector<std::string> urls;
        auto* rows = static_cast<gui::HistoryRowsModel*>(list()->model());
        if (!list()->isVisible()) return urls;
        for (int i = 0; i < rows->rowCount(); ++i) urls.push_back(rows->row_at(i)->url);
        return urls;
    }
    void expect_filter_controls_stay() {
        for (const char* chip : {"historyFilterGET", "historyFilterPUT", "historyFilterOPTIONS"}) {
            EXPECT_TRUE(find<QPushButton>(chip)->isVisible()) << chip;
        }
        EXPECT_TRUE(find<QLineEdit>("historySearch")->isVisible());
        EXPECT_TRUE(find<QPushButton>("historyClearButton")->isEnabled());
        EXPECT_TRUE(find<QPushButton>("historyExportButton")->isEnabled());
        EXPECT_FALSE(find<QLabel>("historyEmptyText")->isVisible());
    }
    ::testing::AssertionResult open_row(const std::string& url) { return test::open_history_row(list(), url); }
    QString shown_area() { return find<QStackedWidget>("workArea")->currentWidget()->objectName(); }
    QString no_results() {
        auto* label = find<QLabel>("historyNoResults");
        return label->isVisible() ? label->text() : QString();
    }
};

TEST_F(HistoryWindow, FiltersTurnOnAndOffWithChipsAndSearch) {
    start_with({{"GET", "https://h/users"}, {"POST", "https://h/users"}, {"GET", "https://h/orders"}});
    EXPECT_EQ(shown_urls().size(), 3u);
    EXPECT_EQ(find<QLabel>("historyCount")->text(), QStringLiteral("3/3"));

    // A chip with matches narrows the list; the same chip again turns it off.
    ASSERT_TRUE(click(find<QPushButton>("historyFilterGET")));
    EXPECT_EQ(shown_urls(), (std::vector<std::string>{"https://h/orders", "https://h/users"}));
    ASSERT_TRUE(click(find<QPushButton>("historyFilterGET")));
    EXPECT_EQ(shown_urls().size(), 3u);

    // A chip that matches nothing says so and can be turned off again.
    ASSERT_TRUE(click(find<QPushButton>("historyFilterPUT")));
    EXPECT_TRUE(shown_urls().empty());
    EXPECT_EQ(no_results(), QStringLiteral("No PUT requests"));
    EXPECT_EQ(find<QLabel>("historyCount")->text(), QStringLiteral("0/0"));
    expect_filter_controls_stay();
    ASSERT_TRUE(click(find<QPushButton>("historyFilterPUT")));
    EXPECT_EQ(shown_urls().size(), 3u);
    EXPECT_TRUE(no_results().isEmpty());

    // Another chip replaces the one that is on.
    ASSERT_TRUE(click(find<QPushButton>("historyFilterPUT")));
    ASSERT_TRUE(click(find<QPushButton>("historyFilterPOST")));
    EXPECT_EQ(shown_urls(), (std::vector<std::string>{"https://h/users"}));
    ASSERT_TRUE(click(find<QPushButton>("historyFilterPOST")));

    // A search with no match, then cleared.
    auto* search = find<QLineEdit>("historySearch");
    ASSERT_TRUE(type_into(search, QStringLiteral("zzz")));
    EXPECT_TRUE(shown_urls().empty());
    EXPECT_EQ(no_results(), QStringLiteral("No results for \"zzz\""));
    expect_filter_controls_stay();
    ASSERT_TRUE(type_into(search, QString()));
    EXPECT_EQ(shown_urls().size(), 3u);

    // Search and chip together, each undone on its own.
    ASSERT_TRUE(type_into(search, QStringLiteral("orders")));
    EXPECT_EQ(shown_urls(), (std::vector<std::string>{"https://h/orders"}));
    ASSERT_TRUE(click(find<QPushButton>("historyFilterPOST")));
    EXPECT_EQ(no_results(), QStringLiteral("No results for \"orders\""));
    expect_filter_controls_stay();
    ASSERT_TRUE(click(find<QPushButton>("historyFilterPOST")));
    EXPECT_EQ(shown_urls(), (std::vector<std::string>{"https://h/orders"}));
    ASSERT_TRUE(type_into(search, QString()));
    EXPECT_EQ(shown_urls().size(), 3u);
    EXPECT_EQ(find<QLabel>("historyCount")->text(), QStringLiteral("3/3"));
}

TEST_F(HistoryWindow, AnEmptyHistoryStillSaysSo) {
    start_with({});
    EXPECT_TRUE(find<QLabel>("historyEmptyText")->isVisible());
    EXPECT_FALSE(find<QPushButton>("historyFilterGET")->isVisible());
    EXPECT_FALSE(find<QPushButton>("historyExportButton")->isEnabled());
    // A search in an empty history offers its way back.
    ASSERT_TRUE(type_into(find<QLineEdit>("historySearch"), QStringLiteral("a")));
    EXPECT_EQ(no_results(), QStringLiteral("No results for \"a\""));
    ASSERT_TRUE(type_into(find<QLineEdit>("historySearch"), QString()));
    EXPECT_TRUE(find<QLabel>("historyEmptyText")->isVisible());
}

TEST_F(HistoryWindow, SearchFindsOtherCasesOfEveryAlphabet) {
    start_with({{"GET", "https://h/CAF\xc3\x89"}, {"GET", "https://h/cafe"}, {"GET", "https://h/\xce\xa3\xce\x9f\xce\xa6"}});
    auto* search = find<QLineEdit>("historySearch");
    // Letters beyond ASCII come from the clipboard here, as a keyboard layout would type them.
    ASSERT_TRUE(test::paste_into(search, QString::fromUtf8("café")));
    EXPECT_EQ(shown_urls(), (std::vector<std::string>{"https://h/CAF\xc3\x89"}));
    ASSERT_TRUE(test::paste_into(search, QString::fromUtf8("σοφ")));
    EXPECT_EQ(shown_urls(), (std::vector<std::string>{"https://h/\xce\xa3\xce\x9f\xce\xa6"}));
}

// A pasted text beyond what SQLite takes as a LIKE pattern is still looked for, without an error; Escape empties
// the search and every entry shows again.
TEST_F(HistoryWindow, ALongPastedSearchFindsItsEntryAndEscapeClearsIt) {
    const std::string long_text(100'000, 'q');
    BootedApp app = test::boot_in_memory(secrets.store);
    ASSERT_TRUE(insert_history(app.services.db, "POST", "https://h/long", 200, 12,
                               "{\"body\":\"" + long_text + "\"}", std::nullopt));
    start_with({{"GET", "https://h/a"}, {"GET", "https://h/b"}}, std::move(app));
    ASSERT_EQ(shown_urls().size(), 3u);

    auto* search = find<QLineEdit>("historySearch");
    ASSERT_TRUE(test::paste_into(search, QString::fromStdString(long_text)));
    ASSERT_EQ(host->state().history_panel.search_query.size(), long_text.size());
    EXPECT_EQ(shown_urls(), std::vector<std::string>{"https://h/long"});
    ASSERT_TRUE(test::paste_into(search, QString::fromStdString(long_text + "x")));
    EXPECT_TRUE(shown_urls().empty());
    EXPECT_TRUE(no_results().startsWith(QStringLiteral("No results for \"qqq")));
    EXPECT_TRUE(test::save_screenshot(host->window(), "history_long_search"));
    for (const auto& toast : host->state().toasts.items) EXPECT_EQ(toast.text.find("Failed"), std::string::npos) << toast.text;

    test::press_key(search, Qt::Key_Escape);
    EXPECT_TRUE(search->text().isEmpty());
    EXPECT_TRUE(host->state().history_panel.search_query.empty());
    EXPECT_EQ(shown_urls().size(), 3u);
    EXPECT_TRUE(search->hasFocus());
}

// The file type chosen in the save dialog decides the format; a name typed without an extension gets the type's.
TEST_F(HistoryWindow, ExportTakesTheFormatOfTheChosenFileType) {
    test::TempDir folder;
    BootedApp app = test::boot_in_memory(secrets.store);
    app.services.platform = gui::qt_platform();
    start_with({{"GET", "https://h/a"}, {"POST", "https://h/b"}}, std::move(app));
    struct Case {
        const char* type;
        const char* typed;
        const char* file;
        const char* toast;
        const char* starts_with;
    };
    for (const Case& c : {Case{"CSV (*.csv)", "plain", "plain.csv", "Exported 2 entries to CSV", "id,method,url"},
                          Case{"JSON (*.json)", "other", "other.json", "Exported 2 entries to JSON", "[\n  {"},
                          Case{"CSV (*.csv)", "named.json", "named.json", "Exported 2 entries to JSON", "[\n  {"}}) {
        // Only a toast made by this export counts; earlier ones may still be on screen.
        const ToastClock::time_point started = ToastClock::now();
        ASSERT_TRUE(click(find<QPushButton>("historyExportButton")));
        QFileDialog* dialog = test::wait_for_file_dialog();
        ASSERT_TRUE(dialog);
        dialog->setDirectory(QString::fromStdString(folder.path.string()));
        auto* types = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
        ASSERT_TRUE(types);
        ASSERT_TRUE(test::choose(types, QString::fromLatin1(c.type)));
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_TRUE(name);
        ASSERT_TRUE(type_into(name, QString::fromLatin1(c.typed)));
        test::press_key(name, Qt::Key_Return);
        const auto path = folder.path / c.file;
        std::optional<std::string> exported;
        ASSERT_TRUE(wait_for([&] {
            for (const auto& toast : host->state().toasts.items) {
                if (toast.created_at >= started && toast.text.starts_with("Exported")) exported = toast.text;
            }
            return exported.has_value();
        })) << c.typed;
        EXPECT_EQ(*exported, c.toast);
        std::ifstream file(path);
        ASSERT_TRUE(file) << path;
        std::stringstream text;
        text << file.rdbuf();
        EXPECT_TRUE(text.str().starts_with(c.starts_with)) << text.str();
    }
}

// In a window of the program's size the details give the headers 120 and the body 200, beside rows still listed.
TEST_F(HistoryWindow, DetailsGiveHeadersAndBodyTheirHeightsAtProgramSize) {
    BootedApp app = test::boot_in_memory(secrets.store);
    HttpResponse response;
    response.status = 200;
    for (int i = 0; i < 20; ++i) response.headers.emplace_back("X-Header-" + std::to_string(i), "value " + std::to_string(i));
    for (int i = 0; i < 80; ++i) response.body += "line " + std::to_string(i) + " of the body\n";
    response.size = response.body.size();
    ASSERT_TRUE(insert_history(app.services.db, "GET", "https://h/detailed", 200, 9, std::nullopt,
                               serialize_http_response(response)));
    start_with({{"GET", "https://h/one"}, {"GET", "https://h/two"}}, std::move(app));
    host->window().resize(1024, 768);
    test::settle_events();

    ASSERT_TRUE(test::click_history_row(list(), "https://h/detailed", &gui::HistoryRowGeometry::details));
    ASSERT_TRUE(find<QWidget>("historyDetails")->isVisible());
    test::settle_events();
    auto* headers = find<QWidget>("historyDetailsHeadersArea");
    auto* body = find<QWidget>("historyDetailsBody");
    ASSERT_TRUE(headers && body);
    EXPECT_EQ(headers->height(), 120);
    EXPECT_EQ(body->height(), 200);
    EXPECT_TRUE(test::wholly_visible(headers));
    EXPECT_TRUE(test::wholly_visible(find<QWidget>("historyDetailsClose")));
    // A row of the list stays in view; the rest of the body shows when the details scroll.
    EXPECT_GE(list()->viewport()->height(), list()->sizeHintForRow(0));
    EXPECT_GE(body->visibleRegion().boundingRect().height(), 150);
    EXPECT_TRUE(test::save_screenshot(host->window(), "history_details_program_size"));

    // In a taller window all of it shows.
    host->window().resize(1024, 860);
    test::settle_events();
    EXPECT_TRUE(test::wholly_visible(headers));
    EXPECT_TRUE(test::wholly_visible(body));
    EXPECT_GE(list()->viewport()->height(), list()->sizeHintForRow(0));
}

// Each kind of entry opens where it is edited, with what was stored, and the mode follows it.
TEST_F(HistoryWindow, EachKindOfEntryOpensInItsOwnView) {
    BootedApp app = test::boot_in_memory(secrets.store);
    ASSERT_TRUE(insert_history(app.services.db, "GRAPHQL", "https://g.test/graphql", 200, 5,
                               std::string(R"({"query":"query Q { me { id } }","variables":{"n":1},"operationName":"Q"})"),
                               std::string("{\"data\":{}}")));
    ASSERT_TRUE(insert_history(app.services.db, "WS", "ws://127.0.0.1:9/chat", std::nullopt, 5,
                               std::string(R"({"headers":[["X-Room","7"]],"subprotocol":"chat.v1","url":"ws://127.0.0.1:9/chat"})"),
                               std::string("[]")));
    start_with({{"GET", "https://h/plain"}}, std::move(app));
    const std::size_t tabs = host->state().tabs.size();

    ASSERT_TRUE(open_row("https://g.test/graphql"));
    EXPECT_EQ(shown_area(), QStringLiteral("graphqlArea"));
    EXPECT_EQ(find<QComboBox>("modePickList")->currentText(), QStringLiteral("GraphQL"));
    EXPECT_EQ(find<QLineEdit>("graphqlEndpointInput")->text(), QStringLiteral("https://g.test/graphql"));
    EXPECT_EQ(find<QPlainTextEdit>("graphqlQueryEditor")->toPlainText(), QStringLiteral("query Q { me { id } }"));
    EXPECT_EQ(host->state().graphql_view.variables_editor.text, "{\n  \"n\": 1\n}");  // on the Variables page
    EXPECT_EQ(find<QLineEdit>("graphqlOperationInput")->text(), QStringLiteral("Q"));

    ASSERT_TRUE(open_row("ws://127.0.0.1:9/chat"));
    EXPECT_EQ(shown_area(), QStringLiteral("websocketArea"));
    EXPECT_EQ(find<QComboBox>("modePickList")->currentText(), QStringLiteral("WebSocket"));
    EXPECT_EQ(find<QLineEdit>("websocketUrl")->text(), QStringLiteral("ws://127.0.0.1:9/chat"));
    EXPECT_EQ(find<QLineEdit>("subprotocol")->text(), QStringLiteral("chat.v1"));
    EXPECT_EQ(host->state().websocket_view.headers, (std::vector<std::pair<std::string, std::string>>{{"X-Room", "7"}}));
    EXPECT_EQ(host->state().tabs.size(), tabs);  // no hidden HTTP tab was added

    ASSERT_TRUE(open_row("https://h/plain"));
    EXPECT_EQ(shown_area(), QStringLiteral("httpArea"));
    EXPECT_EQ(host->state().tabs.size(), tabs + 1);
    EXPECT_EQ(find<QTabBar>("tabBar")->currentIndex(), static_cast<int>(tabs));
}

}  // namespace
}  // namespace brimlet
