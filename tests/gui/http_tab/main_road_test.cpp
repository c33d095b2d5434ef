// The main road on the real window: type a loopback URL, send, read status, time, size and the pretty JSON body;
// the exchange lands in the database file; search; Copy takes the whole of a large response; cancel a slow response;
// paste a curl command line.
#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>

#include <QClipboard>
#include <QComboBox>
#include <QTest>
#include <fmt/format.h>

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include "gui/app_host.hpp"
#include "gui/qt_platform.hpp"
#include "runtime/runtime.hpp"
#include "storage/database.hpp"
#include "support/fake_secret_store.hpp"
#include "support/http_server.hpp"
#include "support/temp_dir.hpp"
#include "support/wait_until.hpp"
#include "gui/real_input.hpp"
#include "tab_fixture.hpp"
#include "ui/message.hpp"

namespace brimlet::gui::http_tab {
namespace {

using namespace testing;
using namespace std::chrono_literals;

constexpr const char* kTodo = R"({"userId":1,"id":1,"title":"delectus aut autem","completed":false})";
constexpr const char* kPrettyTodo =
    "{\n  \"completed\": false,\n  \"id\": 1,\n  \"title\": \"delectus aut autem\",\n  \"userId\": 1\n}";

// A text body past what the viewer shows, its last line far beyond the cut.
const std::string& large_body() {
    static const std::string body = [] {
        std::string text;
        for (int i = 0; text.size() < 300'000; ++i) text += fmt::format("line {}\n", i);
        return text + "the end";
    }();
    return body;
}

struct MainRoad : ::testing::Test {
    QApplication& qt = application();
    test::TempDir data;
    test::FakeSecretStore secrets = test::make_fake_secret_store();
    test::LoopbackHttpServer server;
    std::atomic<bool> release_slow{false};
    std::atomic<bool> slow_entered{false};
    std::atomic<bool> slow_answered{false};
    std::unique_ptr<AppHost> host;

    void SetUp() override {
        server.server().Get("/todos/1", [](const httplib::Request&, httplib::Response& response) {
            response.set_content(kTodo, "application/json");
        });
        server.server().Post("/echo", [](const httplib::Request& request, httplib::Response& response) {
            response.set_content(request.body, "application/json");
            response.set_header("X-Trace-Seen", request.get_header_value("X-Trace"));
        });
        // Answers after at most five seconds, or as soon as the test lets it go.
        server.server().Get("/slow", [this](const httplib::Request&, httplib::Response& response) {
            slow_entered = true;
            (void)test::wait_until([this] { return release_slow.load(); }, 5s);
            slow_answered = true;
            response.set_content("{}", "application/json");
        });
        server.server().Get("/large", [](const httplib::Request&, httplib::Response& response) {
            response.set_content(large_body(), "text/plain");
        });
        server.start();

        auto database = open_file_database(data.path);
        ASSERT_TRUE(database) << app_error_display(database.error());
        auto app = app_from_database(OpenedDatabase{std::move(*database), true}, secrets.store);
        ASSERT_TRUE(app) << app_error_display(app.error());
        app->services.platform = qt_platform();
        host = std::make_unique<AppHost>(std::make_unique<runtime::Runtime>(), std::move(app->state),
                                         std::move(app->services));
        host->window().show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&host->window()));
    }

    void TearDown() override {
        release_slow = true;
        host.reset();
    }

    // The HTTP tab's widget first: the GraphQL tab shares the response area and its names.
    template <typename W>
    W* widget(const char* name) {
        auto* http = host->window().findChild<QWidget*>(QStringLiteral("httpArea"));
        if (W* found = http ? http->findChild<W*>(QString::fromUtf8(name)) : nullptr) return found;
        return find<W>(&host->window(), name);
    }

    void type_url(const std::string& url) {
        QLineEdit* input = widget<QLineEdit>("urlInput");
        input->setFocus();
        input->selectAll();
        QTest::keyClick(input, Qt::Key_Delete);
        QTest::keyClicks(input, QString::fromStdString(url));
    }

    std::vector<std::pair<std::string, int>> history_rows() {
        SQLite::Database file((data.path / std::string(database_file_name)).string(), SQLite::OPEN_READONLY);
        SQLite::Statement query(file, "SELECT url, status FROM request_history ORDER BY id");
        std::vector<std::pair<std::string, int>> rows;
        while (query.executeStep()) rows.emplace_back(query.getColumn(0).getString(), query.getColumn(1).getInt());
        return rows;
    }

    std::vector<std::string> toast_texts() {
        std::vector<std::string> texts;
        for (const Toast& toast : host->state().toasts.items) texts.push_back(toast.text);
        return texts;
    }
};

TEST_F(MainRoad, SendShowsTheResponseAndRecordsIt) {
    const std::string url = server.url("/todos/1");
    type_url(url);
    EXPECT_EQ(host->state().tabs[0].document.url, url);
    ASSERT_TRUE(test::click(widget<GlyphButton>("sendButton")));
    ASSERT_TRUE(test::wait_for([&] { return widget<QLabel>("responseStatus")->text() == "  200  "; }));

    EXPECT_EQ(widget<QLabel>("responseMethod")->text(), "GET");
    EXPECT_EQ(widget<QLabel>("contentTypeBadge")->text(), "JSON");
    EXPECT_TRUE(widget<QLabel>("responseDuration")->text().endsWith("ms"));
    EXPECT_EQ(widget<QLabel>("responseSize")->text().toStdString(), fmt::format("{} B", std::strlen(kTodo)));
    EXPECT_EQ(widget<CodeEditor>("responseEditor")->toPlainText().toStdString(), kPrettyTodo);
    EXPECT_EQ(widget<GlyphButton>("sendButton")->label_text(), " Send");
    EXPECT_EQ(toast_texts().back().rfind(fmt::format("200 {} - ", url), 0), 0u);
    // Recorded off the UI thread, once the response is on screen.
    EXPECT_TRUE(test::wait_for([&] { return !history_rows().empty(); }));
    EXPECT_EQ(history_rows(), (std::vector<std::pair<std::string, int>>{{url, 200}}));

    // Search: Ctrl+F opens the bar, the typed text is counted in the shown body.
    QTest::keyClick(host->window().windowHandle(), Qt::Key_F, Qt::ControlModifier);
    ASSERT_TRUE(test::wait_for([&] { return widget<QWidget>("searchBar")->isVisible(); }));
    QLineEdit* search = widget<QLineEdit>("searchInput");
    search->setFocus();
    QTest::keyClicks(search, "ID");
    EXPECT_EQ(widget<QLabel>("matchCounter")->text(), "1/2");  // "id" and "userId"
    ASSERT_TRUE(test::click(widget<GlyphButton>("nextMatchButton")));
    EXPECT_EQ(widget<QLabel>("matchCounter")->text(), "2/2");

    // Screenshots of the window with the JSON response, in both themes.
    const auto folder = std::filesystem::path(BRIMLET_TEST_BINARY_DIR).parent_path() / "screenshots";
    std::filesystem::create_directories(folder);
    for (bool dark : {true, false}) {
        if (host->state().dark_mode != dark) host->dispatch(shell_msg::ToggleTheme{});
        ASSERT_TRUE(test::run_queued_work());  // the restyling after a theme switch runs on a later turn of the loop
        const auto file = folder / (dark ? "main_road_json_dark.png" : "main_road_json_light.png");
        ASSERT_TRUE(host->window().grab().save(QString::fromStdString(file.string()))) << file;
        EXPECT_GT(std::filesystem::file_size(file), 1000u);
    }
    QTest::keyClicks(search, "x");
    EXPECT_EQ(widget<QLabel>("matchCounter")->text(), "No matches");
}

// Copy takes the whole of a response the viewer shows only the start of; once the user edits the shown text,
// Copy takes that text.
TEST_F(MainRoad, CopyTakesTheWholeOfALargeResponse) {
    type_url(server.url("/large"));
    ASSERT_TRUE(test::click(widget<GlyphButton>("sendButton")));
    ASSERT_TRUE(test::wait_for([&] { return widget<QLabel>("responseStatus")->text() == "  200  "; }));
    auto* editor = widget<CodeEditor>("responseEditor");
    const std::string shown = editor->toPlainText().toStdString();
    ASSERT_TRUE(shown.ends_with(fmt::format("--- Response truncated ({} bytes total) ---", large_body().size())));

    QGuiApplication::clipboard()->clear();
    ASSERT_TRUE(test::click(widget<GlyphButton>("copyResponseButton")));
    EXPECT_TRUE(QGuiApplication::clipboard()->text().toStdString() == large_body());

    QGuiApplication::clipboard()->clear();
    ASSERT_TRUE(test::right_click(editor->viewport(), QPoint(20, 20)));
    ASSERT_TRUE(test::choose_menu_item(QStringLiteral(" Copy Body")));
    EXPECT_TRUE(QGuiApplication::clipboard()->text().toStdString() == large_body());

    // An edit: what is on screen is what the user copies now.
    ASSERT_TRUE(test::click(editor->viewport()));
    QTest::keyClick(editor, Qt::Key_Home, Qt::ControlModifier);
    QTest::keyClick(editor, Qt::Key_X);
    ASSERT_TRUE(test::wait_for([&] { return host->state().tabs[0].response_pane.response_editor.text.starts_with("xline 0"); }));
    ASSERT_TRUE(test::click(widget<GlyphButton>("copyResponseButton")));
    EXPECT_TRUE(QGuiApplication::clipboard()->text().toStdString() == "x" + shown);
}

TEST_F(MainRoad, CancelDuringASlowResponse) {
    type_url(server.url("/slow"));
    auto* send = widget<GlyphButton>("sendButton");
    ASSERT_TRUE(test::click(send));
    ASSERT_TRUE(test::wait_for([&] { return send->label_text() == " Cancel"; }));
    EXPECT_EQ(widget<QLabel>("sendingText")->text(), "Sending request...");
    ASSERT_TRUE(test::wait_for([&] { return slow_entered.load(); })) << "the request never reached the server";
    ASSERT_TRUE(test::click(send));
    ASSERT_TRUE(test::wait_for([&] { return send->label_text() == " Send"; }));
    EXPECT_EQ(widget<QLabel>("responseHint")->text(), "Enter URL and send request.");
    EXPECT_TRUE(widget<QLabel>("responseHint")->isVisible());
    const auto toasts = toast_texts();
    EXPECT_EQ(std::count(toasts.begin(), toasts.end(), "Request cancelled"), 1);

    // The slow answer, let go now, is neither shown nor recorded.
    release_slow = true;
    ASSERT_TRUE(test::wait_for([&] { return slow_answered.load(); }));
    ASSERT_TRUE(test::run_queued_work());
    EXPECT_TRUE(history_rows().empty());
    EXPECT_TRUE(widget<QLabel>("responseHint")->isVisible());
}

// Enter in the URL field sends; Ctrl+Enter there is the window's send shortcut alone, so one request goes out.
TEST_F(MainRoad, EnterInTheUrlFieldSendsOnce) {
    int sends = 0;
    host->set_observer([&](const Message& message) {
        const std::uint64_t tab = host->state().tabs[0].id;
        sends += message == Message(message::HttpTab{tab, http_msg::Send{}}) ? 1 : 0;
        sends += message == Message(shell_msg::SendCurrent{}) ? 1 : 0;
    });
    const std::string url = server.url("/todos/1");
    type_url(url);
    QTest::keyClick(host->window().windowHandle(), Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(test::wait_for([&] { return !history_rows().empty(); }));
    // A second send would be dispatched by now, with whatever the key queued.
    ASSERT_TRUE(test::run_queued_work());
    EXPECT_EQ(sends, 1);
    EXPECT_EQ(history_rows().size(), 1u);

    QTest::keyClick(host->window().windowHandle(), Qt::Key_Return);
    ASSERT_TRUE(test::wait_for([&] { return history_rows().size() == 2; }));
    ASSERT_TRUE(test::run_queued_work());
    EXPECT_EQ(sends, 2);
}

TEST_F(MainRoad, PastedCurlCommandBecomesTheRequest) {
    const std::string url = server.url("/echo");
    QGuiApplication::clipboard()->setText(QString::fromStdString(
        "curl -X POST '" + url + "' -H 'Content-Type: application/json' -H 'X-Trace: 7' -d '{\"a\":1}'"));
    QLineEdit* input = widget<QLineEdit>("urlInput");
    input->setFocus();
    input->selectAll();
    QTest::keyClick(input, Qt::Key_V, Qt::ControlModifier);

    EXPECT_EQ(input->text().toStdString(), url);
    EXPECT_EQ(widget<QComboBox>("methodPicker")->currentText(), "POST");
    EXPECT_EQ(widget<CodeEditor>("bodyEditor")->toPlainText(), "{\"a\":1}");
    const HttpRequestView& tab = host->state().tabs[0];
    ASSERT_EQ(tab.document.headers.rows.size(), 2u);
    // The Headers page, as a user opens it.
    auto* request_tabs = widget<QTabBar>("requestTabs");
    QTest::mouseClick(request_tabs, Qt::LeftButton, {}, request_tabs->tabRect(1).center());
    auto* headers = widget<QWidget>("headersTable");
    auto keys = headers->findChildren<QLineEdit*>(QStringLiteral("keyInput"));
    auto values = headers->findChildren<QLineEdit*>(QStringLiteral("valueInput"));
    ASSERT_EQ(keys.size(), 2);
    EXPECT_EQ(keys[0]->text(), "Content-Type");
    EXPECT_EQ(values[0]->text(), "application/json");
    EXPECT_EQ(keys[1]->text(), "X-Trace");
    EXPECT_EQ(values[1]->text(), "7");

    ASSERT_TRUE(test::click(widget<GlyphButton>("sendButton")));
    ASSERT_TRUE(test::wait_for([&] { return widget<QLabel>("responseStatus")->text() == "  200  "; }));
    EXPECT_EQ(widget<CodeEditor>("responseEditor")->toPlainText(), "{\n  \"a\": 1\n}");
    EXPECT_TRUE(test::wait_for([&] { return !history_rows().empty(); }));
    EXPECT_EQ(history_rows(), (std::vector<std::pair<std::string, int>>{{url, 200}}));
}

}  // namespace
}  // namespace brimlet::gui::http_tab
