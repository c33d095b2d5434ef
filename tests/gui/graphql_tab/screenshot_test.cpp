/*
 * Draws the GraphQL tab in prepared states and saves a picture of each in the dark and the light
 * theme. Each test builds a view, changes a few fields between shots and hands it to shoot(),
 * which makes a new tab for each theme, renders the view and checks the named part. No request is
 * sent: answers, errors and the sending state are put into the view directly or through its update
 * function. Changes to a view carry over to the later shots of the same test.
 */
#include <QCoreApplication>

#include "graphql_fixture.hpp"
#include "gui/look.hpp"
#include "ui/views/graphql_view/graphql_view_update.hpp"
#include "ui/views/graphql_view/query_validation.hpp"

namespace brimlet::gui::graphql_tab {
namespace {

using namespace testing;

GraphQLView answered_view() {
    GraphQLView view = new_graphql_view();
    view.endpoint = "http://127.0.0.1:4000/graphql";
    Clipboard clipboard{[](std::string) {}};
    GraphQLResult result;
    // The answer has data and errors together, so both have something to show. The result is
    // dereferenced unchecked, so this text must stay one that the parser accepts.
    result.response = *parse_graphql_response(
        R"({"data":{"countries":[{"code":"NO","name":"Norway","emoji":"🇳🇴"},{"code":"JP","name":"Japan","emoji":"🇯🇵"}]},)"
        R"("errors":[{"message":"Boom","locations":[{"line":3,"column":5}],"path":["countries",0,"name"],"extensions":{"code":"BOOM"}}]})");
    result.headers = {{"Content-Type", "application/json; charset=utf-8"}, {"X-Powered-By", "graphql-http"},
                      {"Date", "Wed, 16 Dec 2026 21:00:00 GMT"}, {"Content-Length", "212"}};
    result.duration = Duration{0, 38'000'000};
    result.status_code = 200;
    result.size = 212;
    // The answer passes through the update function, so the response pane is filled by the same
    // code as for a received one. The fields below are set afterwards, so that this step cannot
    // overwrite them.
    graphql_view_update(view, graphql_msg::ResponseReceived{0, result}, clipboard);
    view.schema = sample_schema();
    view.fetch_generation = 1;
    view.suggestions = {"countries", "country"};
    view.operation_name = "Countries";
    view.validation = Result<void>{};
    view.notice = GraphQLNotice{"Saved to history"};
    return view;
}

// Writes the tab in both themes, for a look by eye, and checks what each picture shows: the theme's ground, every
// label's text, and the part the shot is about (`subject`, by name) on screen within the tab.
void shoot(const GraphQLView& view, const std::string& name, const char* subject) {
    for (bool dark : {true, false}) {
        apply_theme(dark);
        ASSERT_TRUE(brimlet::test::run_queued_work());  // the restyling of the switch, before the view is made
        Sent sent;
        GraphQLTabView tab(sent.sender());
        tab.resize(1024, 768);
        tab.render(view);
        tab.show();
        QCoreApplication::processEvents();
        // The first render meets a tab that is not yet shown; this one runs after the events of
        // showing it, and its own events are handled before the picture is taken.
        tab.render(view);
        QCoreApplication::processEvents();
        ASSERT_TRUE(save_screenshot(tab, name + (dark ? "_dark" : "_light")));
        EXPECT_TRUE(brimlet::test::shows_in_theme(tab, dark)) << name;
        auto* shown = tab.findChild<QWidget*>(QString::fromLatin1(subject));
        ASSERT_NE(shown, nullptr) << subject;
        EXPECT_TRUE(shown->isVisible()) << name << ": " << subject;
        // isVisible() also holds for a widget that is scrolled or clipped out of sight, so the
        // part of it that really shows within the tab is checked as well.
        EXPECT_FALSE(brimlet::test::visible_rect(shown, &tab).isEmpty()) << name << ": " << subject;
    }
}

TEST(GraphQLScreenshots, QueryWithSuggestionsAndAResponse) {
    application();
    GraphQLView view = answered_view();
    view.save_menu_open = true;
    shoot(view, "graphql_tab_query", "graphqlSaveMenu");
    // The same view under the same name: this call is there for the second subject, as shoot()
    // checks one at a time.
    shoot(view, "graphql_tab_query", "graphqlSuggestions");
}

TEST(GraphQLScreenshots, SchemaExplorerWithATypeAndTheResponseHeaders) {
    application();
    GraphQLView view = answered_view();
    view.request_tab = GraphQLRequestTab::Schema;
    view.selected_type = "Query";
    view.response_pane.response_tab = ResponseTab::Headers;
    shoot(view, "graphql_tab_schema", "schemaDetails");
    view.selected_type.reset();
    view.schema_search = "coun";
    shoot(view, "graphql_tab_schema_search", "schemaTypeList");
    view.schema.reset();
    shoot(view, "graphql_tab_schema_empty", "schemaEmpty");
}

TEST(GraphQLScreenshots, OtherRequestPages) {
    application();
    GraphQLView view = new_graphql_view();
    view.endpoint = "http://127.0.0.1:4000/graphql";
    view.auth = auth::Basic{"ada", "secret"};
    view.request_tab = GraphQLRequestTab::Authorization;
    // Two braces are opened and none is closed, so the validation has an error to show. It stays
    // in the view for the two shots that follow.
    view.validation = validate_graphql_query("{ countries {");
    shoot(view, "graphql_tab_auth", "graphqlAuthPage");
    view.request_tab = GraphQLRequestTab::Variables;
    view.variables_editor = text_editor_with_text("{\n  \"code\": \"NO\",\n  \"first\": 10\n}");
    view.response_pane.status = request_status::Error{"Error: HTTP error: Connection refused"};
    shoot(view, "graphql_tab_variables", "graphqlVariablesEditor");
    view.request_tab = GraphQLRequestTab::Headers;
    view.headers.rows = {{"Authorization", "Bearer abc", 0, true}, {"X-Request-Id", "42", 1, false}};
    view.response_pane.status = request_status::Sending{};
    shoot(view, "graphql_tab_headers", "graphqlHeadersTable");
}

}  // namespace
}  // namespace brimlet::gui::graphql_tab
