// Ctrl+F takes the keyboard to the response search, so what is typed next is searched for and never lands in the
// field the shortcut was pressed in; Escape closes the search and gives the keyboard back. In the HTTP and the
// GraphQL tab alike.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

#include "gui/gui_fixture.hpp"
#include "gui/kit/glyph_button.hpp"
#include "gui/real_input.hpp"
#include "support/http_server.hpp"

namespace brimlet {
namespace {

constexpr const char* json_answer = R"({"data":{"jsontoken":"abc","other":"jsontok"}})";

struct SearchFocus : test::HostFixture {
    test::LoopbackHttpServer server;

    void SetUp() override {
        HostFixture::SetUp();
        server.server().Get("/json", [](const httplib::Request&, httplib::Response& response) {
            response.set_content(json_answer, "application/json");
        });
        server.server().Post("/graphql", [](const httplib::Request&, httplib::Response& response) {
            response.set_content(json_answer, "application/json");
        });
        server.start();
        start();
        host->window().resize(1024, 768);
    }

    // Keys as the platform delivers them: to the window, which hands them to the widget with the keyboard.
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
        QTest::keyClick(host->window().windowHandle(), key, modifiers);
        settle();
    }
    void type(const char* text) {
        for (const char* c = text; *c != '\0'; ++c) QTest::keyClick(host->window().windowHandle(), *c);
        settle();
    }
    bool has_keyboard(QWidget* widget) {
        return test::wait_for([&] { return widget->hasFocus(); }, std::chrono::milliseconds(2000));
    }

    // Ctrl+F in `field`, then typing: the search gets the text, the field keeps its own; Escape gives the field the
    // keyboard back.
    void search_from(QLineEdit* field, const std::function<const ResponseSearch&()>& search) {
        ASSERT_TRUE(test::click(field));
        field->setCursorPosition(field->text().size());
        const QString before = field->text();

        press(Qt::Key_F, Qt::ControlModifier);
        auto* input = shown<QLineEdit>("searchInput");
        ASSERT_TRUE(input);
        ASSERT_TRUE(has_keyboard(input));
        type("tok");
        EXPECT_EQ(field->text(), before);
        EXPECT_EQ(input->text(), QStringLiteral("tok"));
        EXPECT_EQ(search().search_text, "tok");
        EXPECT_EQ(shown<QLabel>("matchCounter")->text(), QStringLiteral("1/2"));

        press(Qt::Key_Escape);
        EXPECT_FALSE(search().search_open);
        EXPECT_FALSE(input->isVisible());
        EXPECT_TRUE(has_keyboard(field));
        type("x");
        EXPECT_EQ(field->text(), before + QLatin1Char('x'));

        // Ctrl+F twice: the second closes the search and gives the keyboard back as well.
        press(Qt::Key_F, Qt::ControlModifier);
        ASSERT_TRUE(has_keyboard(input));
        press(Qt::Key_F, Qt::ControlModifier);
        EXPECT_FALSE(search().search_open);
        EXPECT_TRUE(has_keyboard(field));
    }
};

TEST_F(SearchFocus, InTheHttpTab) {
    ASSERT_TRUE(test::type_into(shown<QLineEdit>("urlInput"), QString::fromStdString(server.url("/json"))));
    ASSERT_TRUE(test::click(shown<gui::GlyphButton>("sendButton")));
    ASSERT_TRUE(test::wait_for([&] { return shown<QLabel>("responseStatus")->text() == QStringLiteral("  200  "); },
                               std::chrono::seconds(10)));
    search_from(shown<QLineEdit>("urlInput"), [&]() -> const ResponseSearch& {
        return host->state().tabs[0].response_pane.search;
    });
    EXPECT_EQ(host->state().tabs[0].document.url, server.url("/json") + "x");
}

TEST_F(SearchFocus, InTheGraphQLTab) {
    ASSERT_TRUE(test::choose(find<QComboBox>("modePickList"), QStringLiteral("GraphQL")));
    ASSERT_TRUE(test::type_into(shown<QLineEdit>("graphqlEndpointInput"), QString::fromStdString(server.url("/graphql"))));
    ASSERT_TRUE(test::click(shown<gui::GlyphButton>("graphqlSendButton")));
    ASSERT_TRUE(test::wait_for([&] { return shown<QLabel>("responseStatus")->text() == QStringLiteral("  200  "); },
                               std::chrono::seconds(10)));
    search_from(shown<QLineEdit>("graphqlEndpointInput"), [&]() -> const ResponseSearch& {
        return host->state().graphql_view.response_pane.search;
    });
    EXPECT_EQ(host->state().graphql_view.endpoint, server.url("/graphql") + "x");
    // The HTTP tab's search was left alone.
    EXPECT_FALSE(host->state().tabs[0].response_pane.search.search_open);
}

}  // namespace
}  // namespace brimlet
