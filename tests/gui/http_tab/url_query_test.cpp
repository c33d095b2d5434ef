// The URL bar and the parameter table are one query: what the bar and the table show is what the request line
// carries, whichever of the two the user edits.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabBar>
#include <QUrl>

#include "gui/gui_fixture.hpp"
#include "gui/kit/glyph_button.hpp"
#include "gui/kit/key_value_table_widget.hpp"
#include "gui/real_input.hpp"
#include "support/capture_server.hpp"

namespace brimlet {
namespace {

struct UrlAndParams : test::HostFixture {
    test::CaptureServer first;
    test::CaptureServer second;

    void SetUp() override {
        HostFixture::SetUp();
        // An environment to choose for URLs with placeholders; none is chosen at start.
        BootedApp app = test::boot_in_memory(secrets.store);
        app.state.environments = {test::environment(1, "local", {{"baseUrl", first.url("")}, {"userId", "42"}})};
        start(std::move(app));
        host->window().resize(1024, 768);
    }

    QLineEdit* url_input() { return shown<QLineEdit>("urlInput"); }
    ::testing::AssertionResult choose_environment() {
        return test::choose(find<QComboBox>("environmentPickList"), QStringLiteral("local"));
    }
    // The inputs of the Params page's rows that are on screen, in order.
    std::vector<QWidget*> row_lines() {
        open_params();
        std::vector<QWidget*> lines;
        for (QWidget* line : shown<QWidget>("paramsTable")->findChildren<QWidget*>(QStringLiteral("keyValueLine"))) {
            if (line->isVisible()) lines.push_back(line);
        }
        return lines;
    }
    void open_params() { ASSERT_TRUE(test::choose_tab(shown<QTabBar>("requestTabs"), QStringLiteral("Params"))); }
    // The rows of the Params page as "key=value", in order, read from its inputs.
    std::vector<std::string> shown_rows() {
        open_params();
        std::vector<std::string> rows;
        for (QWidget* line : row_lines()) {
            auto* key = line->findChild<QLineEdit*>(QStringLiteral("keyInput"));
            auto* value = line->findChild<QLineEdit*>(QStringLiteral("valueInput"));
            rows.push_back((key->text() + QLatin1Char('=') + value->text()).toStdString());
        }
        return rows;
    }
    // Sends and returns the request line's target as the server saw it.
    std::string sent_to(test::CaptureServer& server) {
        const std::size_t before = server.requests().size();
        EXPECT_TRUE(test::click(shown<gui::GlyphButton>("sendButton")));
        if (!test::wait_for([&] { return server.requests().size() > before; }, std::chrono::seconds(10))) {
            ADD_FAILURE() << "nothing arrived";
            return {};
        }
        EXPECT_TRUE(test::wait_for([&] { return shown<QLabel>("responseStatus")->text() == QStringLiteral("  200  "); }));
        return server.requests().back().target;
    }
    // The path and query that the URL bar shows.
    std::string bar_target() {
        const QUrl url(url_input()->text());
        return url.path(QUrl::FullyEncoded).toStdString() +
               (url.hasQuery() ? "?" + url.query(QUrl::FullyEncoded).toStdString() : std::string());
    }
};

TEST_F(UrlAndParams, AQueryTypedAwayTakesItsRowsWithIt) {
    ASSERT_TRUE(test::type_into(url_input(),
                                QString::fromStdString(first.url("/a?token=SECRET1&page=2"))));
    EXPECT_EQ(shown_rows(), (std::vector<std::string>{"token=SECRET1", "page=2"}));
    // Select all, type another host's URL without a query, send.
    ASSERT_TRUE(test::type_into(url_input(), QString::fromStdString(second.url("/b"))));
    EXPECT_EQ(shown_rows(), std::vector<std::string>{});
    EXPECT_EQ(sent_to(second), "/b");
    EXPECT_EQ(bar_target(), "/b");
    EXPECT_TRUE(first.requests().empty());
}

TEST_F(UrlAndParams, TheRequestLineIsTheBarAndTheRowsShown) {
    ASSERT_TRUE(test::type_into(url_input(), QString::fromStdString(first.url("/items?q=a&page=2"))));
    EXPECT_EQ(sent_to(first), "/items?q=a&page=2");
    EXPECT_EQ(bar_target(), "/items?q=a&page=2");

    // An edit in the table rewrites the bar's query.
    open_params();
    auto* table = shown<QWidget>("paramsTable");
    auto lines = table->findChildren<QWidget*>(QStringLiteral("keyValueLine"));
    ASSERT_EQ(lines.size(), 2);
    ASSERT_TRUE(test::type_into(lines[0]->findChild<QLineEdit*>(QStringLiteral("valueInput")), QStringLiteral("b c")));
    EXPECT_EQ(url_input()->text().toStdString(), first.url("/items?q=b%20c&page=2"));
    EXPECT_EQ(sent_to(first), "/items?q=b%20c&page=2");

    // A row without a key is not sent, and the bar leaves it out.
    ASSERT_TRUE(test::type_into(lines[1]->findChild<QLineEdit*>(QStringLiteral("keyInput")), QString()));
    EXPECT_EQ(url_input()->text().toStdString(), first.url("/items?q=b%20c"));
    EXPECT_EQ(shown_rows(), (std::vector<std::string>{"q=b c", "=2"}));
    EXPECT_EQ(sent_to(first), "/items?q=b%20c");

    // Typing in the bar's path keeps the rows that say its query, the keyless one included.
    url_input()->setFocus();
    url_input()->setCursorPosition(static_cast<int>(first.url("/items").size()));
    QTest::keyClicks(url_input(), "2");
    settle();
    EXPECT_EQ(url_input()->text().toStdString(), first.url("/items2?q=b%20c"));
    EXPECT_EQ(shown_rows(), (std::vector<std::string>{"q=b c", "=2"}));
    EXPECT_EQ(sent_to(first), "/items2?q=b%20c");

    // A query typed into the bar becomes the rows.
    ASSERT_TRUE(test::type_into(url_input(), QString::fromStdString(first.url("/items?x=1"))));
    EXPECT_EQ(shown_rows(), std::vector<std::string>{"x=1"});
    EXPECT_EQ(sent_to(first), "/items?x=1");
    EXPECT_EQ(bar_target(), "/items?x=1");
}

// A typed query goes out as typed: a key without "=" stays bare, and characters a query may hold are not escaped.
TEST_F(UrlAndParams, ATypedQueryGoesOutAsTyped) {
    struct Case {
        const char* typed;
        std::vector<std::string> rows;
    };
    const Case cases[] = {
        {"/u?flag", {"flag="}},
        {"/u?to=http://x", {"to=http://x"}},
        {"/u?flag&to=http://x/y?z=1&q=a+b&e=%2F", {"flag=", "to=http://x/y?z=1", "q=a b", "e=/"}},
        {"/u?a=1&&b=2&", {"a=1", "b=2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        ASSERT_TRUE(test::type_into(url_input(), QString::fromStdString(first.url(c.typed))));
        EXPECT_EQ(shown_rows(), c.rows);
        EXPECT_EQ(sent_to(first), c.typed);
        EXPECT_EQ(url_input()->text().toStdString(), first.url(c.typed));
    }

    // An edit in the table rewrites its own piece; the pieces typed before stay as they were typed.
    ASSERT_TRUE(test::type_into(url_input(), QString::fromStdString(first.url("/u?flag&to=http://x&page=1"))));
    open_params();
    auto lines = shown<QWidget>("paramsTable")->findChildren<QWidget*>(QStringLiteral("keyValueLine"));
    ASSERT_GE(lines.size(), 3);
    ASSERT_TRUE(test::type_into(lines[2]->findChild<QLineEdit*>(QStringLiteral("valueInput")), QStringLiteral("2/3")));
    EXPECT_EQ(url_input()->text().toStdString(), first.url("/u?flag&to=http://x&page=2%2F3"));
    EXPECT_EQ(sent_to(first), "/u?flag&to=http://x&page=2%2F3");
}

// A URL that starts with a placeholder holds its query like any other: the rows are its pairs, and a query typed
// away is not sent under the new URL.
TEST_F(UrlAndParams, AQueryTypedAwayIsNotSentUnderAPlaceholderUrl) {
    ASSERT_TRUE(choose_environment());
    ASSERT_TRUE(test::type_into(url_input(), QString::fromStdString(first.url("/a?x=1"))));
    EXPECT_EQ(shown_rows(), std::vector<std::string>{"x=1"});
    ASSERT_TRUE(test::type_into(url_input(), QStringLiteral("{{baseUrl}}/users")));
    EXPECT_EQ(shown_rows(), std::vector<std::string>{});
    EXPECT_EQ(sent_to(first), "/users");
    EXPECT_EQ(url_input()->text(), QStringLiteral("{{baseUrl}}/users"));
}

// A placeholder in the query is a row's value; the bar and the rows stay one query whichever is edited, and what
// goes out is that query with the variables' values.
TEST_F(UrlAndParams, APlaceholderQueryIsTheRowsAndTheBar) {
    ASSERT_TRUE(choose_environment());
    ASSERT_TRUE(test::type_into(url_input(), QStringLiteral("{{baseUrl}}/users?id={{userId}}&q=a+b")));
    EXPECT_EQ(shown_rows(), (std::vector<std::string>{"id={{userId}}", "q=a b"}));
    EXPECT_EQ(sent_to(first), "/users?id=42&q=a+b");

    // An edited row is written into the bar, its placeholders as typed.
    std::vector<QWidget*> lines = row_lines();
    ASSERT_EQ(lines.size(), 2u);
    ASSERT_TRUE(test::type_into(lines[1]->findChild<QLineEdit*>(QStringLiteral("valueInput")), QStringLiteral("c d")));
    EXPECT_EQ(url_input()->text(), QStringLiteral("{{baseUrl}}/users?id={{userId}}&q=c%20d"));
    EXPECT_EQ(sent_to(first), "/users?id=42&q=c%20d");

    // A row removed leaves the bar and the request.
    ASSERT_TRUE(test::click(row_lines()[0]->findChild<QWidget*>(QStringLiteral("removeButton"))));
    EXPECT_EQ(shown_rows(), std::vector<std::string>{"q=c d"});
    EXPECT_EQ(url_input()->text(), QStringLiteral("{{baseUrl}}/users?q=c%20d"));
    EXPECT_EQ(sent_to(first), "/users?q=c%20d");

    // A row added to a placeholder URL without a query shows in the bar.
    ASSERT_TRUE(test::type_into(url_input(), QStringLiteral("{{baseUrl}}/items")));
    EXPECT_EQ(shown_rows(), std::vector<std::string>{});
    ASSERT_TRUE(test::click(shown<QWidget>("paramsTable")->findChild<QWidget*>(QStringLiteral("addRowButton"))));
    lines = row_lines();
    ASSERT_EQ(lines.size(), 1u);
    ASSERT_TRUE(test::type_into(lines[0]->findChild<QLineEdit*>(QStringLiteral("keyInput")), QStringLiteral("who")));
    ASSERT_TRUE(test::type_into(lines[0]->findChild<QLineEdit*>(QStringLiteral("valueInput")), QStringLiteral("{{userId}}")));
    EXPECT_EQ(url_input()->text(), QStringLiteral("{{baseUrl}}/items?who={{userId}}"));
    EXPECT_EQ(sent_to(first), "/items?who=42");
}

}  // namespace
}  // namespace brimlet
