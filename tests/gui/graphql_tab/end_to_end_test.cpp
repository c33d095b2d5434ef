// The GraphQL mode on the real window against graphql-js served by graphql-http on loopback, driven by mouse and
// keyboard: pick the mode, type a query, send, read the body; fetch the schema, search it, open a type, insert one
// of its fields (arguments as declared variables, a selection of its leaf fields), give the variable a value and
// send the query the server then accepts.
#include "graphql_window.hpp"

namespace brimlet::gui::graphql_tab {
namespace {

using test::click;
using test::type_into;

using GraphQLOnScreen = testing::GraphQLPeerWindow;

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

TEST_F(GraphQLOnScreen, FetchTheSchemaSearchItInsertAFieldAndTheServerAcceptsTheQuery) {
    ASSERT_TRUE(test::choose(find<QComboBox>("modePickList"), QStringLiteral("GraphQL")));
    ASSERT_EQ(host->state().mode, RequestKind::GraphQL);

    ASSERT_TRUE(type_into(in_tab<QLineEdit>("graphqlEndpointInput"), QString::fromStdString(peer->url())));
    EXPECT_EQ(host->state().graphql_view.endpoint, peer->url());
    ASSERT_TRUE(type_into(in_tab<CodeEditor>("graphqlQueryEditor"), QStringLiteral("{ hello(name: \"Ada\") }")));
    EXPECT_EQ(host->state().graphql_view.query_editor.text, "{ hello(name: \"Ada\") }");

    ASSERT_TRUE(click(in_tab<QPushButton>("graphqlSendButton")));
    ASSERT_TRUE(test::wait_for([&] { return response_text().find("Hello, Ada!") != std::string::npos; },
                               std::chrono::seconds(10)))
        << response_text();
    EXPECT_EQ(in_tab<QLabel>("responseStatus")->text(), QStringLiteral("  200  "));

    // The schema, searched down to the query root.
    ASSERT_TRUE(click_tab("graphqlRequestTabs", 4));
    ASSERT_EQ(host->state().graphql_view.request_tab, GraphQLRequestTab::Schema);
    ASSERT_TRUE(click(in_tab<QPushButton>("fetchSchemaButton")));
    auto* types = in_tab<QListView>("schemaTypeList");
    ASSERT_TRUE(test::wait_for([&] { return types->isVisible() && types->model()->rowCount() > 0; },
                               std::chrono::seconds(10)))
        << in_tab<QLabel>("responseNotice")->text().toStdString();
    ASSERT_TRUE(type_into(in_tab<QLineEdit>("schemaSearchInput"), QStringLiteral("QUE")));
    ASSERT_TRUE(test::wait_for([&] { return types->model()->rowCount() == 1; }));
    ASSERT_TRUE(click_type(types, "Query"));
    ASSERT_EQ(host->state().graphql_view.selected_type, std::optional<std::string>("Query"));
    auto* details = in_tab<QTextBrowser>("schemaDetails");
    ASSERT_TRUE(details->toPlainText().contains(QStringLiteral("country: Country")));

    // country(code: ID!) returns an object: its argument becomes a declared variable, its leaf fields its selection.
    ASSERT_TRUE(click_field_named(details, QStringLiteral("country")));
    test::settle_events();
    const std::string expected =
        "query ($code: ID!) { hello(name: \"Ada\")\n"
        "  country(code: $code) {\n    id\n    code\n    name\n    continent\n  }\n}";
    EXPECT_EQ(host->state().graphql_view.query_editor.text, expected);
    ASSERT_TRUE(click_tab("graphqlRequestTabs", 0));
    EXPECT_EQ(in_tab<CodeEditor>("graphqlQueryEditor")->toPlainText().toStdString(), expected);

    ASSERT_TRUE(click_tab("graphqlRequestTabs", 1));
    ASSERT_TRUE(type_into(in_tab<CodeEditor>("graphqlVariablesEditor"), QStringLiteral("{\"code\": \"JP\"}")));
    ASSERT_TRUE(click(in_tab<QPushButton>("graphqlSendButton")));
    ASSERT_TRUE(test::wait_for([&] { return response_text().find("Japan") != std::string::npos; },
                               std::chrono::seconds(10)))
        << response_text();
    const GraphQLView& view = host->state().graphql_view;
    ASSERT_TRUE(view.response);
    EXPECT_TRUE(view.response->errors.empty()) << response_text();
    EXPECT_EQ(view.response_pane.response_status, std::optional<std::uint16_t>(200));
    EXPECT_NE(response_text().find("\"continent\": \"ASIA\""), std::string::npos) << response_text();
    EXPECT_NE(response_text().find("Hello, Ada!"), std::string::npos);

    // The whole window in the GraphQL mode, in both themes, for a look by eye.
    for (bool dark : {true, false}) {
        if (host->state().dark_mode != dark) {
            ASSERT_TRUE(click(find<QPushButton>("themeButton")));
        }
        ASSERT_TRUE(test::run_queued_work());  // the restyling after a theme switch runs on a later turn of the loop
        ASSERT_TRUE(test::save_screenshot(host->window(), dark ? "graphql_window_dark" : "graphql_window_light"));
    }
}

TEST_F(GraphQLOnScreen, AFieldOfAnotherTypeJoinsTheSelectionOfThatType) {
    ASSERT_TRUE(test::choose(find<QComboBox>("modePickList"), QStringLiteral("GraphQL")));
    ASSERT_TRUE(type_into(in_tab<QLineEdit>("graphqlEndpointInput"), QString::fromStdString(peer->url())));
    ASSERT_TRUE(test::paste_into(in_tab<CodeEditor>("graphqlQueryEditor"), QStringLiteral("{\n  countries {\n    code\n  }\n}")));
    ASSERT_TRUE(click_tab("graphqlRequestTabs", 4));
    ASSERT_TRUE(click(in_tab<QPushButton>("fetchSchemaButton")));
    auto* types = in_tab<QListView>("schemaTypeList");
    ASSERT_TRUE(test::wait_for([&] { return types->isVisible() && types->model()->rowCount() > 0; },
                               std::chrono::seconds(10)));
    ASSERT_TRUE(type_into(in_tab<QLineEdit>("schemaSearchInput"), QStringLiteral("coun")));
    ASSERT_TRUE(click_type(types, "Country"));
    auto* details = in_tab<QTextBrowser>("schemaDetails");
    ASSERT_TRUE(click_field_named(details, QStringLiteral("continent")));
    test::settle_events();
    EXPECT_EQ(host->state().graphql_view.query_editor.text, "{\n  countries {\n    code\n    continent\n  }\n}");

    // A type the query selects nowhere: nothing changes, and the status row says why.
    ASSERT_TRUE(type_into(in_tab<QLineEdit>("schemaSearchInput"), QStringLiteral("city")));
    ASSERT_TRUE(click_type(types, "City"));
    ASSERT_TRUE(click_field_named(details, QStringLiteral("name")));
    test::settle_events();
    EXPECT_EQ(host->state().graphql_view.query_editor.text, "{\n  countries {\n    code\n    continent\n  }\n}");
    EXPECT_EQ(in_tab<QLabel>("responseNotice")->text(),
              QStringLiteral("No selection of type City in the query to put name in"));

    ASSERT_TRUE(click(in_tab<QPushButton>("graphqlSendButton")));
    ASSERT_TRUE(test::wait_for([&] { return response_text().find("AUSTRALIA") != std::string::npos; },
                               std::chrono::seconds(10)))
        << response_text();
    EXPECT_TRUE(host->state().graphql_view.response->errors.empty()) << response_text();
}

}  // namespace
}  // namespace brimlet::gui::graphql_tab
