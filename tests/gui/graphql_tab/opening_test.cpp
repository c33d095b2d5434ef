// Opening a saved GraphQL request or a GraphQL history entry on the real window while the tab holds an edited
// query: the tab asks first, keeps everything when the user keeps editing, and on Replace shows the opened request
// without the replaced one's response. A tab that holds what was last opened is replaced at once.
#include <QApplication>

#include "graphql_window.hpp"
#include "gui/history_panel.hpp"
#include "storage/collections.hpp"
#include "storage/history.hpp"
#include "support/http_server.hpp"
#include "ui/handlers/graphql_saves.hpp"

namespace brimlet::gui::graphql_tab {
namespace {

// Seeds a database file with one saved request and one history entry before the window starts,
// then opens them by clicking in the sidebar or the history panel. Each of the three sources has
// its own query text and endpoint, so what is on screen tells which of them is open. The loopback
// server gives the same answer to each send, and only the edited query is sent, so a visible
// response belongs to that query. Tests call edit_and_send first, open something over it, then
// read question(), query_on_screen() and response_on_screen().
struct Opening : testing::GraphQLWindow {
    test::LoopbackHttpServer server;
    std::int32_t collection = 0;
    std::int32_t saved = 0;

    void SetUp() override {
        test::HostFixture::SetUp();
        server.server().Post("/graphql", [](const httplib::Request&, httplib::Response& response) {
            response.set_content(R"({"data":{"old":true}})", "application/json");
        });
        server.start();
        // This runs before start_on_file reloads the collections and the history into the state,
        // which is why the rows are listed when the window opens. A failed ASSERT in here leaves
        // only the lambda; SetUp goes on, and GoogleTest then skips the test body because of the
        // recorded failure.
        start_on_file([&](Database& db) {
            auto created = create_collection(db, "Saved");
            ASSERT_TRUE(created);
            collection = created->front().id;
            GraphQLView stored = new_graphql_view();
            // No test sends to this address; it is only compared with the endpoint field after
            // Replace.
            stored.endpoint = "http://127.0.0.1:9/saved";
            stored.query_editor = text_editor_with_text("{ saved }");
            auto inserted = insert_request(db, graphql_saved_request(stored, collection, std::nullopt));
            ASSERT_TRUE(inserted);
            saved = inserted->id;
            // The stored body is the request's JSON, so opening the entry has to take "{ from
            // history }" out of its "query" member, while the endpoint comes from the entry's URL.
            ASSERT_TRUE(insert_history(db, "GRAPHQL", "http://127.0.0.1:9/history", 200, 5,
                                       std::string(R"({"query":"{ from history }"})"), std::nullopt));
        });
        ASSERT_TRUE(choose_graphql_mode());
    }

    // An edited query, sent, with its answer on screen.
    void edit_and_send(const QString& query) {
        ASSERT_TRUE(test::type_into(in_tab<QLineEdit>("graphqlEndpointInput"), QString::fromStdString(server.url("/graphql"))));
        ASSERT_TRUE(test::type_into(in_tab<CodeEditor>("graphqlQueryEditor"), query));
        ASSERT_TRUE(send_and_wait());
        // The server sends "old":true without a space; the space searched for here comes from the
        // indented form the response editor shows.
        ASSERT_NE(response_text().find("\"old\": true"), std::string::npos);
    }

    // The widget has to exist even while nothing is asked, since in_tab records a failure for a
    // missing one. Tests therefore check isVisible(), not the pointer.
    QWidget* question() { return in_tab<QWidget>("graphqlOpenQuestion"); }
    QString query_on_screen() { return in_tab<CodeEditor>("graphqlQueryEditor")->toPlainText(); }
    // Looks the editor up without in_tab, because the editor is built only with the first response
    // and its absence is a valid "no" here. A hidden editor counts as no response too.
    bool response_on_screen() {
        auto* editor = find<QWidget>("graphqlArea")->findChild<CodeEditor*>(QStringLiteral("responseEditor"));
        return editor && editor->isVisible();
    }

    ::testing::AssertionResult open_history_entry() {
        // The button toggles the panel, so it must be closed on entry. It is closed again after a
        // successful click on the row, but stays open when the entry is not found.
        if (auto result = test::click(find<QPushButton>("historyButton")); !result) return result;
        auto* list = find<QListView>("historyList");
        auto* rows = static_cast<HistoryRowsModel*>(list->model());
        for (int i = 0; i < rows->rowCount(); ++i) {
            if (rows->row_at(i)->url != "http://127.0.0.1:9/history") continue;
            const QRect rect = list->visualRect(rows->index(i, 0));
            // The click goes to the centre of the row's `open` area, not of the whole row. The row
            // is first trimmed by one pixel at top and bottom: a row 40 high starting at y 50
            // becomes 38 high starting at 51. visualRect is in viewport coordinates, hence the
            // click on the viewport. Nothing scrolls here, so the entry must already be in view.
            const auto geometry = history_row_geometry(rect.adjusted(0, 1, 0, -1), *rows->row_at(i), list->font());
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, geometry.open.center());
            test::settle_events();
            return test::click(find<QPushButton>("historyButton"));  // the panel closes again
        }
        return ::testing::AssertionFailure() << "the entry is not listed";
    }
};

// The three steps share one window and build on each other: Keep Editing must leave the query
// edited for the second question, and Replace must leave it unedited for the history entry.
TEST_F(Opening, AnEditedQueryIsReplacedOnlyOnceTheUserAgrees) {
    edit_and_send(QStringLiteral("{ edited }"));

    // Keep Editing: the question goes, and everything stays.
    ASSERT_TRUE(click_sidebar_row(SidebarRowKind::Collection, collection));
    // The request's row is listed once its collection has been opened by the click above;
    // click_sidebar_row fails when there is no such row. Later steps click the request directly,
    // as the collection is open by then.
    ASSERT_TRUE(click_sidebar_row(SidebarRowKind::Request, saved));
    EXPECT_EQ(host->state().mode, RequestKind::GraphQL);
    ASSERT_TRUE(question()->isVisible());
    EXPECT_EQ(in_tab<QLabel>("graphqlOpenQuestionText")->text(),
              QStringLiteral("This query has unsaved changes. Replace it with the opened request?"));
    // While the question stands, the opened request is only pending and the editor still holds the
    // user's text.
    EXPECT_EQ(query_on_screen(), QStringLiteral("{ edited }"));
    ASSERT_TRUE(test::save_screenshot(host->window(), "graphql_open_question"));
    ASSERT_TRUE(test::click(in_tab<QPushButton>("graphqlOpenKeepButton")));
    EXPECT_FALSE(question()->isVisible());
    EXPECT_EQ(query_on_screen(), QStringLiteral("{ edited }"));
    EXPECT_EQ(view().endpoint, server.url("/graphql"));
    EXPECT_TRUE(response_on_screen());

    // Replace: the saved request, and no response beside it.
    ASSERT_TRUE(click_sidebar_row(SidebarRowKind::Request, saved));
    // Keep Editing does not settle the matter for good: opening the same request again asks again.
    ASSERT_TRUE(question()->isVisible());
    ASSERT_TRUE(test::click(in_tab<QPushButton>("graphqlOpenReplaceButton")));
    EXPECT_FALSE(question()->isVisible());
    EXPECT_EQ(query_on_screen(), QStringLiteral("{ saved }"));
    EXPECT_EQ(in_tab<QLineEdit>("graphqlEndpointInput")->text(), QStringLiteral("http://127.0.0.1:9/saved"));
    EXPECT_FALSE(response_on_screen());
    EXPECT_EQ(in_tab<QLabel>("responseHint")->text(), QStringLiteral("Enter query and send request."));
    EXPECT_EQ(in_tab<QLabel>("responseStatus")->text(), QString());
    // The response has to leave the state as well as the screen, or a later render could bring it
    // back.
    EXPECT_FALSE(view().response);

    // Nothing edited since: the history entry replaces it at once.
    ASSERT_TRUE(open_history_entry());
    EXPECT_FALSE(question()->isVisible());
    EXPECT_EQ(query_on_screen(), QStringLiteral("{ from history }"));
    EXPECT_EQ(view().endpoint, "http://127.0.0.1:9/history");
}

// Answering the question leaves the keyboard in the query editor, never in the operation name, whose text the
// next key would replace; Escape answers Keep Editing.
TEST_F(Opening, TheAnswersLeaveTheKeyboardInTheQuery) {
    edit_and_send(QStringLiteral("{ edited }"));
    // A known operation name, so that a key landing in that field would show in the check for "Op"
    // below.
    ASSERT_TRUE(test::type_into(in_tab<QLineEdit>("graphqlOperationInput"), QStringLiteral("Op")));
    // With the panel already open, the sidebar clicks below need no click on its header button.
    ASSERT_TRUE(open_collections());
    auto* editor = in_tab<CodeEditor>("graphqlQueryEditor");
    ASSERT_TRUE(test::click(editor));
    test::press_key(editor, Qt::Key_End, Qt::ControlModifier);

    ASSERT_TRUE(click_sidebar_row(SidebarRowKind::Collection, collection));
    ASSERT_TRUE(click_sidebar_row(SidebarRowKind::Request, saved));
    ASSERT_TRUE(question()->isVisible());
    // The click left the keyboard in the sidebar; back in the query, Escape answers the question.
    ASSERT_TRUE(test::click(editor));
    // A click puts the cursor wherever it lands; Ctrl+End moves it to the end, where the " x"
    // typed later must go.
    test::press_key(editor, Qt::Key_End, Qt::ControlModifier);
    ASSERT_EQ(QApplication::focusWidget(), editor);
    test::press_key(editor, Qt::Key_Escape);
    EXPECT_FALSE(question()->isVisible());
    // Escape must also drop the pending request, not just hide the question.
    EXPECT_FALSE(view().pending_open);
    EXPECT_EQ(query_on_screen(), QStringLiteral("{ edited }"));

    ASSERT_TRUE(click_sidebar_row(SidebarRowKind::Request, saved));
    ASSERT_TRUE(question()->isVisible());
    ASSERT_TRUE(test::click(in_tab<QPushButton>("graphqlOpenKeepButton")));
    // The test does not click the editor after Keep Editing, so the focus can only have been put
    // there by the answer itself.
    ASSERT_EQ(QApplication::focusWidget(), editor);
    // The keys go to whichever widget has the focus, not to `editor` by name, as real typing
    // would. The result "{ edited } x" shows that both the focus and the cursor position survived
    // the question.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral(" x"));
    test::settle_events();
    EXPECT_EQ(view().query_editor.text, "{ edited } x");
    EXPECT_EQ(view().operation_name, "Op");

    ASSERT_TRUE(click_sidebar_row(SidebarRowKind::Request, saved));
    ASSERT_TRUE(question()->isVisible());
    ASSERT_TRUE(test::click(in_tab<QPushButton>("graphqlOpenReplaceButton")));
    EXPECT_EQ(query_on_screen(), QStringLiteral("{ saved }"));
    // The pointer was taken before the replacement, so this also requires the same editor widget
    // to be kept and given the new text.
    ASSERT_EQ(QApplication::focusWidget(), editor);
}

// Unlike the history step of the first test, the query here is edited when the entry is opened, so
// the question must come. open_history_entry also closes the panel after its click, and the
// question has to outlast that.
TEST_F(Opening, AHistoryEntryAsksTooAndReplacesOnAgreement) {
    edit_and_send(QStringLiteral("{ edited }"));
    ASSERT_TRUE(open_history_entry());
    ASSERT_TRUE(question()->isVisible());
    EXPECT_EQ(query_on_screen(), QStringLiteral("{ edited }"));
    EXPECT_TRUE(response_on_screen());
    ASSERT_TRUE(test::click(in_tab<QPushButton>("graphqlOpenReplaceButton")));
    EXPECT_EQ(query_on_screen(), QStringLiteral("{ from history }"));
    EXPECT_FALSE(response_on_screen());
    EXPECT_FALSE(question()->isVisible());
}

}  // namespace
}  // namespace brimlet::gui::graphql_tab
