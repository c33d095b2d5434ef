// Completion in the query editor on the real window: with the schema of a graphql-js peer fetched, typed keys
// bring up the suggestions under the editor, a click applies one, typing goes on after it and the peer answers the
// query so completed.
#include <algorithm>

#include <QApplication>

#include "graphql_window.hpp"

namespace brimlet::gui::graphql_tab {
namespace {

struct Completion : testing::GraphQLPeerWindow {

    // The suggestion buttons on screen, whole and not clipped away, in their order.
    std::vector<QPushButton*> suggestion_buttons() {
        std::vector<QPushButton*> shown;
        auto* box = in_tab<QWidget>("graphqlSuggestions");
        if (!box || !box->isVisible()) return shown;
        for (auto* button : box->findChildren<QPushButton*>(QStringLiteral("suggestionButton"))) {
            if (button->isVisible() && button->visibleRegion().boundingRect() == button->rect()) shown.push_back(button);
        }
        std::sort(shown.begin(), shown.end(), [](QWidget* a, QWidget* b) { return a->y() < b->y(); });
        return shown;
    }
    std::vector<std::string> suggestion_texts() {
        std::vector<std::string> texts;
        for (auto* button : suggestion_buttons()) texts.push_back(button->text().toStdString());
        return texts;
    }
};

TEST_F(Completion, TypedKeysShowTheSchemasNamesAndAClickAppliesOne) {
    ASSERT_TRUE(choose_graphql_mode());
    ASSERT_TRUE(test::type_into(in_tab<QLineEdit>("graphqlEndpointInput"), QString::fromStdString(peer->url())));
    ASSERT_TRUE(introspect());

    auto* editor = in_tab<CodeEditor>("graphqlQueryEditor");
    ASSERT_TRUE(test::type_into(editor, QStringLiteral("query { coun")));
    ASSERT_TRUE(test::wait_for([&] { return !suggestion_buttons().empty(); }))
        << "no suggestion box under the editor; the state holds " << view().suggestions.size();
    EXPECT_EQ(suggestion_texts(), (std::vector<std::string>{"countries", "country"}));
    auto* box = in_tab<QWidget>("graphqlSuggestions");
    EXPECT_GE(box->mapTo(editor->window(), QPoint(0, 0)).y(),
              editor->mapTo(editor->window(), QPoint(0, editor->height())).y())
        << "the box stands under the editor";
    ASSERT_TRUE(test::save_screenshot(host->window(), "graphql_suggestions"));

    ASSERT_TRUE(test::click(suggestion_buttons().at(1)));
    EXPECT_EQ(editor->toPlainText(), QStringLiteral("query { country"));
    EXPECT_EQ(view().query_editor.text, "query { country");
    EXPECT_TRUE(suggestion_buttons().empty());

    // Typing goes on where the applied name ends: the keyboard is still the editor's.
    ASSERT_EQ(QApplication::focusWidget(), editor);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("(code: \"JP\") { name } }"));
    test::settle_events();
    EXPECT_EQ(view().query_editor.text, "query { country(code: \"JP\") { name } }");
    ASSERT_TRUE(send_and_wait());
    ASSERT_TRUE(view().response);
    EXPECT_TRUE(view().response->errors.empty()) << response_text();
    EXPECT_NE(response_text().find("\"name\": \"Japan\""), std::string::npos) << response_text();
}

// Escape closes the suggestions and leaves the text as typed; the next key brings them back.
TEST_F(Completion, EscapeClosesTheSuggestions) {
    ASSERT_TRUE(choose_graphql_mode());
    ASSERT_TRUE(test::type_into(in_tab<QLineEdit>("graphqlEndpointInput"), QString::fromStdString(peer->url())));
    ASSERT_TRUE(introspect());
    auto* editor = in_tab<CodeEditor>("graphqlQueryEditor");
    ASSERT_TRUE(test::type_into(editor, QStringLiteral("query { cou")));
    ASSERT_TRUE(test::wait_for([&] { return !suggestion_buttons().empty(); }));
    ASSERT_EQ(QApplication::focusWidget(), editor);
    test::press_key(editor, Qt::Key_Escape);
    EXPECT_TRUE(suggestion_buttons().empty());
    EXPECT_FALSE(in_tab<QWidget>("graphqlSuggestions")->isVisible());
    EXPECT_EQ(view().query_editor.text, "query { cou");
    QTest::keyClicks(editor, QStringLiteral("n"));
    EXPECT_TRUE(test::wait_for([&] { return suggestion_texts() == std::vector<std::string>{"countries", "country"}; }));
}

}  // namespace
}  // namespace brimlet::gui::graphql_tab
