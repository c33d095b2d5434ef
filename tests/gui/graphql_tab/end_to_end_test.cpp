// The GraphQL mode on the real window against graphql-js served by graphql-http on loopback: type a query, send,
// read the body; fetch the schema, open a type, insert one of its fields into the query and send again.
#include <QComboBox>
#include <QLineEdit>
#include <QListView>
#include <QTabBar>

#include "graphql_fixture.hpp"
#include "gui/gui_fixture.hpp"
#include "support/graphql_peer.hpp"

namespace brimlet::gui::graphql_tab {
namespace {

struct GraphQLOnScreen : test::HostFixture {
    static inline std::unique_ptr<test::GraphQLPeer> peer;
    static inline std::string start_failure;
    static void SetUpTestSuite() {
        try {
            peer = std::make_unique<test::GraphQLPeer>("sample");
        } catch (const std::exception& error) {
            start_failure = error.what();
        }
    }
    static void TearDownTestSuite() { peer.reset(); }

    void SetUp() override {
        test::HostFixture::SetUp();
        ASSERT_TRUE(peer) << start_failure;
        start();
    }

    template <typename W>
    W* in_tab(const char* name) {
        auto* area = find<QWidget>("graphqlArea");
        W* widget = area ? area->findChild<W*>(QString::fromLatin1(name)) : nullptr;
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }

    // Processes events until the condition holds or ten seconds have passed.
    static bool wait_until(const std::function<bool()>& condition) {
        for (int i = 0; i < 1000; ++i) {
            if (condition()) return true;
            QTest::qWait(10);
        }
        return condition();
    }

    static void replace_text(QWidget* input, const QString& text) {
        input->setFocus();
        QTest::keyClick(input, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(input, Qt::Key_Delete);
        QTest::keyClicks(input, text);
    }

    // Empty until the first response has built the response editor.
    std::string response_text() {
        auto* area = find<QWidget>("graphqlArea");
        auto* editor = area ? area->findChild<CodeEditor*>(QStringLiteral("responseEditor")) : nullptr;
        return editor ? editor->toPlainText().toStdString() : std::string();
    }

    void click_tab(QTabBar* bar, int index) {
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
    }
};

// Clicks the field link whose name is `name` in the details.
bool click_field_named(QTextBrowser* details, const QString& name) {
    for (QTextBlock block = details->document()->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (fragment.charFormat().anchorHref().startsWith(QStringLiteral("field:")) && fragment.text() == name) {
                return testing::click_field_link(details, fragment.charFormat().anchorHref().mid(6).toInt());
            }
        }
    }
    return false;
}

TEST_F(GraphQLOnScreen, QuerySchemaInsertionAndQueryAgain) {
    auto* mode = find<QComboBox>("modePickList");
    ASSERT_TRUE(mode);
    Q_EMIT mode->activated(2);
    settle();
    ASSERT_EQ(host->app().mode, RequestKind::GraphQL);

    replace_text(in_tab<QLineEdit>("graphqlEndpointInput"), QString::fromStdString(peer->url()));
    EXPECT_EQ(host->app().graphql_view.endpoint, peer->url());
    replace_text(in_tab<CodeEditor>("graphqlQueryEditor"), QStringLiteral("{ hello(name: \"Ada\") }"));
    EXPECT_EQ(host->app().graphql_view.query_editor.text, "{ hello(name: \"Ada\") }");

    in_tab<QPushButton>("graphqlSendButton")->click();
    ASSERT_TRUE(wait_until([&] { return response_text().find("Hello, Ada!") != std::string::npos; }))
        << response_text();
    EXPECT_EQ(in_tab<QLabel>("responseStatus")->text(), QStringLiteral("  200  "));
    EXPECT_TRUE(in_tab<QLabel>("responseDuration")->text().endsWith(QStringLiteral("ms")));

    click_tab(in_tab<QTabBar>("graphqlRequestTabs"), 4);
    ASSERT_EQ(host->app().graphql_view.request_tab, GraphQLRequestTab::Schema);
    in_tab<QPushButton>("fetchSchemaButton")->click();
    auto* types = in_tab<QListView>("schemaTypeList");
    ASSERT_TRUE(wait_until([&] { return types->model()->rowCount() > 0; }))
        << host->app().graphql_view.notice.value_or("");
    auto* model = static_cast<TypeListModel*>(types->model());
    int query_row = -1;
    for (int row = 0; row < model->rowCount(); ++row) {
        if (model->name_at(row) == "Query") query_row = row;
    }
    ASSERT_GE(query_row, 0);
    types->scrollTo(model->index(query_row));
    QTest::mouseClick(types->viewport(), Qt::LeftButton, {}, types->visualRect(model->index(query_row)).center());
    settle();
    ASSERT_EQ(host->app().graphql_view.selected_type, std::optional<std::string>("Query"));
    auto* details = in_tab<QTextBrowser>("schemaDetails");
    ASSERT_TRUE(details->toPlainText().contains(QStringLiteral("Fields (")));

    ASSERT_TRUE(click_field_named(details, QStringLiteral("oldHello")));
    settle();
    EXPECT_EQ(host->app().graphql_view.query_editor.text, "{ hello(name: \"Ada\")   oldHello\n}");

    click_tab(in_tab<QTabBar>("graphqlRequestTabs"), 0);
    EXPECT_EQ(in_tab<CodeEditor>("graphqlQueryEditor")->toPlainText(), QStringLiteral("{ hello(name: \"Ada\")   oldHello\n}"));
    in_tab<QPushButton>("graphqlSendButton")->click();
    ASSERT_TRUE(wait_until([&] { return response_text().find("Hello from the past") != std::string::npos; }))
        << response_text();
    EXPECT_NE(response_text().find("Hello, Ada!"), std::string::npos);

    // The whole window in the GraphQL mode, in both themes, for a look by eye.
    for (bool dark : {true, false}) {
        if (host->app().dark_mode != dark) host->dispatch(shell_message::ToggleTheme{});
        QTest::qWait(50);  // the restyling after a theme switch runs on a later turn of the loop
        ASSERT_TRUE(test::save_screenshot(host->window(), dark ? "graphql_window_dark" : "graphql_window_light"));
    }
}

}  // namespace
}  // namespace brimlet::gui::graphql_tab
