// The scripts typed into a tab's Scripts page are the ones a send runs, in a new tab and in one opened from a
// collection, and the ones Save Request stores; scripts that do not read send nothing.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include "gui/collections/collections_sidebar_view.hpp"
#include "gui/gui_fixture.hpp"
#include "gui/kit/glyph_button.hpp"
#include "gui/real_input.hpp"
#include "storage/database.hpp"
#include "support/capture_server.hpp"
#include "support/temp_dir.hpp"

namespace brimlet {
namespace {

constexpr const char* set_header_script = R"([{"action": "set_header", "key": "X-Script", "value": "%1"}])";

std::string header_of(const test::CapturedRequest& request, std::string_view name) {
    for (const auto& [key, value] : request.headers) {
        if (QString::fromStdString(key).compare(QString::fromUtf8(name.data(), qsizetype(name.size())), Qt::CaseInsensitive) == 0) {
            return value;
        }
    }
    std::string all = "(none of";
    for (const auto& [key, value] : request.headers) all += " " + key + ": " + value + ";";
    return all + ")";
}

struct TypedScripts : test::HostFixture {
    test::TempDir data;
    test::CaptureServer server;

    void SetUp() override {
        HostFixture::SetUp();
        start(test::boot_on_file(data.path, secrets.store));
        host->window().resize(1024, 768);
    }

    void open_request_page(const QString& label) { ASSERT_TRUE(test::choose_tab(shown<QTabBar>("requestTabs"), label)); }
    // Pastes the text over what the script editor shows, as a user pastes a script.
    void write_script(const char* editor, const QString& text) {
        open_request_page(QStringLiteral("Scripts"));
        ASSERT_TRUE(test::click(shown<QPushButton>(std::string_view(editor) == "preRequestEditor" ? "preRequestButton"
                                                                                                  : "postResponseButton")));
        auto* input = shown<QPlainTextEdit>(editor);
        ASSERT_TRUE(input);
        if (text.isEmpty()) {
            ASSERT_TRUE(test::type_into(input, text));
        } else {
            ASSERT_TRUE(test::paste_into(input, text));
        }
        ASSERT_EQ(input->toPlainText(), text);
    }
    void send() { ASSERT_TRUE(test::click(shown<gui::GlyphButton>("sendButton"))); }
    // Waits until the server has the given number of requests.
    bool received(std::size_t count) {
        return test::wait_for([&] { return server.requests().size() >= count; }, std::chrono::seconds(10));
    }
    const HttpRequestView& tab() { return host->state().tabs.at(host->state().active_tab); }
    bool shows_status(const QString& text) {
        return test::wait_for([&] { return shown<QLabel>("responseStatus")->text() == text; });
    }

    // The first column of each row the query gives, read from the database file with its own reader.
    std::vector<std::string> stored(const char* sql) {
        SQLite::Database file((data.path / std::string(database_file_name)).string(), SQLite::OPEN_READONLY);
        SQLite::Statement query(file, sql);
        std::vector<std::string> texts;
        while (query.executeStep()) texts.push_back(query.getColumn(0).getString());
        return texts;
    }
    std::vector<std::string> history_urls() { return stored("SELECT url FROM request_history ORDER BY id"); }
    std::vector<std::string> stored_scripts() { return stored("SELECT scripts FROM collection_requests ORDER BY id"); }
};

TEST_F(TypedScripts, BothListsOfANewTabRunAsTyped) {
    ASSERT_TRUE(test::type_into(shown<QLineEdit>("urlInput"), QString::fromStdString(server.url("/typed"))));
    write_script("preRequestEditor", QString::fromLatin1(set_header_script).arg("typed"));
    write_script("postResponseEditor", QStringLiteral(R"([{"action": "assert_status", "expected": 201}])"));
    send();
    ASSERT_TRUE(received(1));
    EXPECT_EQ(header_of(server.requests()[0], "X-Script"), "typed");
    // The server answers 200: the typed assertion fails the send, so the exchange is not recorded.
    ASSERT_TRUE(test::wait_for([&] { return std::holds_alternative<request_status::Error>(tab().response_pane.status); }));
    settle();
    auto* error = shown<QLabel>("responseError");
    ASSERT_TRUE(error);
    EXPECT_TRUE(error->text().contains(QStringLiteral("expected status 201, got 200"))) << error->text().toStdString();
    EXPECT_TRUE(history_urls().empty());

    // Emptied, the post-response list holds nothing to fail, and the exchange is recorded.
    write_script("postResponseEditor", QString());
    send();
    ASSERT_TRUE(received(2));
    ASSERT_TRUE(shows_status(QStringLiteral("  200  ")));
    // Recorded once the history has stored it, after the response shows.
    ASSERT_TRUE(test::wait_for([&] { return !host->state().history_panel.entries.empty(); }));
    EXPECT_EQ(history_urls(), std::vector<std::string>{server.url("/typed")});
}

TEST_F(TypedScripts, ScriptsThatDoNotReadSendNothing) {
    ASSERT_TRUE(test::type_into(shown<QLineEdit>("urlInput"), QString::fromStdString(server.url("/first"))));
    struct Case {
        const char* pre_request;
        const char* post_response;
    };
    const Case cases[] = {
        {R"([{"action": "log"})", "[]"},          // the pre-request list is cut short
        {"[]", R"({"action": "log", "message": "x"})"},  // the post-response text is no list
    };
    for (const Case& c : cases) {
        write_script("preRequestEditor", QString::fromLatin1(c.pre_request));
        write_script("postResponseEditor", QString::fromLatin1(c.post_response));
        send();
        ASSERT_FALSE(toast_texts().empty());
        EXPECT_TRUE(toast_texts().back().starts_with("Invalid scripts: Parse error: Invalid script: "))
            << toast_texts().back();
        EXPECT_EQ(host->state().toasts.items.back().kind, ToastKind::Error);
        // The response area says it too: the send ended there.
        EXPECT_EQ(shown<QLabel>("responseError")->text().toStdString(), "Error: " + toast_texts().back());
        EXPECT_EQ(shown<gui::GlyphButton>("sendButton")->label_text(), " Send");
    }

    // Mended, the scripts let the next send through: it is the first request the server sees.
    write_script("postResponseEditor", QStringLiteral("[]"));
    ASSERT_TRUE(test::type_into(shown<QLineEdit>("urlInput"), QString::fromStdString(server.url("/second"))));
    send();
    ASSERT_TRUE(received(1));
    ASSERT_TRUE(shows_status(QStringLiteral("  200  ")));
    ASSERT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(server.requests()[0].target, "/second");
}

TEST_F(TypedScripts, AnEditedScriptOfAnOpenedRequestRunsAndIsSaved) {
    ASSERT_TRUE(test::click(find<QWidget>("collectionsButton")));
    auto* panel = find<gui::CollectionsSidebarView>("collectionsSidebar");
    ASSERT_TRUE(panel && panel->isVisible());
    QTest::keyClicks(find<QLineEdit>("newCollectionInput"), "API");
    ASSERT_TRUE(test::click(find<QPushButton>("createCollectionButton")));
    ASSERT_EQ(host->state().collections_sidebar.collections.size(), 1u);
    const std::int32_t collection = host->state().collections_sidebar.collections[0].id;
    auto click_row = [&](SidebarRowKind kind, std::int32_t id) {
        const int row = panel->row_of(kind, id);
        ASSERT_GE(row, 0);
        QTest::mouseClick(panel->tree()->viewport(), Qt::LeftButton, {}, panel->row_rect(row).center());
        settle();
    };
    click_row(SidebarRowKind::Collection, collection);

    ASSERT_TRUE(test::type_into(shown<QLineEdit>("urlInput"), QString::fromStdString(server.url("/saved"))));
    write_script("preRequestEditor", QString::fromLatin1(set_header_script).arg("stored"));
    ASSERT_TRUE(test::click(find<QPushButton>("saveRequestButton")));
    ASSERT_EQ(stored_scripts().size(), 1u);
    EXPECT_NE(stored_scripts()[0].find(R"("value": "stored")"), std::string::npos) << stored_scripts()[0];

    // Opened as a tab of its own, the request shows its stored script; the edit made there is what runs.
    ASSERT_EQ(host->state().collections_sidebar.requests.size(), 1u);
    click_row(SidebarRowKind::Request, host->state().collections_sidebar.requests[0].id);
    ASSERT_EQ(host->state().tabs.size(), 2u);
    ASSERT_EQ(host->state().active_tab, 1u);
    open_request_page(QStringLiteral("Scripts"));
    EXPECT_TRUE(shown<QPlainTextEdit>("preRequestEditor")->toPlainText().contains(QStringLiteral("\"stored\"")));
    write_script("preRequestEditor", QString::fromLatin1(set_header_script).arg("edited"));
    send();
    ASSERT_TRUE(received(1));
    EXPECT_EQ(server.requests()[0].target, "/saved");
    EXPECT_EQ(header_of(server.requests()[0], "X-Script"), "edited");

    // Saved again, the collection holds what the editor shows.
    ASSERT_TRUE(test::click(find<QPushButton>("saveRequestButton")));
    ASSERT_EQ(stored_scripts().size(), 2u);
    EXPECT_NE(stored_scripts()[1].find(R"("value": "edited")"), std::string::npos) << stored_scripts()[1];
}

}  // namespace
}  // namespace brimlet
