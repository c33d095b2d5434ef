/*
 * Checks what the GraphQL tab shows for a given state, without drawing anything. Each view test
 * starts from a new view, sets fields directly or through a message, and compares the models
 * computed from it: status row, response content, buttons, menus, labels and warnings. Since these
 * models are computed from the view at the time of the call, a test can change one field and ask
 * again. The last two tests need no view: they check the authorization form and the translation of
 * the shared response area's messages into the tab's own.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/views/graphql_view/graphql_tab_view_model.hpp"
#include "ui/views/graphql_view/graphql_view_update.hpp"
#include "ui/views/graphql_view/query_validation.hpp"

namespace brimlet {
namespace {

// Puts the view straight into the finished state without passing through the update function. The
// parsed response itself is left unset, so tests built on this depend only on the pane's fields
// and the headers.
GraphQLView done_view(std::uint16_t status, std::uint64_t size, Duration elapsed) {
    GraphQLView view = new_graphql_view();
    view.response_pane.status = request_status::Done{};
    view.response_pane.response_status = status;
    view.response_pane.response_size = size;
    view.response_pane.response_duration = elapsed;
    view.response_pane.response_editor = text_editor_with_text("{\n  \"data\": {}\n}");
    view.response_headers = {{"X-Trace", "1"}, {"Server", "peer"}};
    return view;
}

TEST(GraphQLTabViewModel, AFreshTabShowsTheHintAndAnEmptyStatusRow) {
    const GraphQLView view = new_graphql_view();
    const StatusRowModel row = graphql_status_row(view);
    EXPECT_EQ(row.method, "GraphQL");
    EXPECT_EQ(row.method_color, graphql_colors::graphql_label);
    EXPECT_EQ(row.method_size, 14);
    // With no response there is no status to print, while duration and size use "N/A". That keeps
    // a missing value apart from a real zero, which the next test expects as "0 B" and "0ms".
    EXPECT_EQ(row.status_text, "");
    EXPECT_EQ(row.duration, "N/A");
    EXPECT_EQ(row.size, "N/A");
    EXPECT_FALSE(row.badge);
    EXPECT_FALSE(row.notice);
    EXPECT_TRUE(row.actions.empty());
    const ResponseContentModel content = graphql_response_content(view);
    EXPECT_EQ(content.kind, ResponseContentKind::Hint);
    EXPECT_EQ(content.text, "Enter query and send request.");
    EXPECT_FALSE(content.detail);
    EXPECT_FALSE(content.search_bar);
    EXPECT_EQ(graphql_timeout_text(view), "30");
}

TEST(GraphQLTabViewModel, StatusRowOfAResponse) {
    struct Case {
        std::uint16_t status;
        std::uint64_t size;
        Duration elapsed;
        std::string size_text;
        std::string time_text;
        ViewColor colour;
    };
    // 1024 bytes are still printed in bytes, and 1536 / 1024 gives 1.5 KB. One second plus
    // 234'500'000 ns is 1234.5 ms, shown as 1234ms because the fraction is dropped and not
    // rounded. Status 600 lies outside the usual classes and gets the neutral grey.
    for (const Case& c : {Case{200, 1024, Duration{1, 234'500'000}, "1024 B", "1234ms", view_colors::green},
                          Case{404, 1536, Duration{0, 5'000'000}, "1.5 KB", "5ms", view_colors::orange},
                          Case{600, 0, Duration{}, "0 B", "0ms", view_colors::grey}}) {
        GraphQLView view = done_view(c.status, c.size, c.elapsed);
        // Wrapping is switched on for one of the three cases, so that both labels of the second
        // action are seen.
        view.response_pane.wrap_response = c.status == 404;
        const StatusRowModel row = graphql_status_row(view);
        EXPECT_EQ(row.status_text, "  " + std::to_string(c.status) + "  ");
        EXPECT_EQ(row.status_color, c.colour);
        EXPECT_EQ(row.size, c.size_text);
        EXPECT_EQ(row.duration, c.time_text);
        // Fatal on purpose, because the lines after it index into the list.
        ASSERT_EQ(row.actions.size(), 2u);
        EXPECT_EQ(row.actions[0].content, (GlyphLabel{"copy", " Copy"}));
        EXPECT_EQ(row.actions[1].content.label, c.status == 404 ? "Wrap ON" : "Wrap OFF");
        EXPECT_EQ(row.actions[1].label_size, 11);
        EXPECT_EQ(graphql_response_content(view).kind, ResponseContentKind::Done);
    }
}

TEST(GraphQLTabViewModel, ErrorsSendingAndTheNotice) {
    GraphQLView view = new_graphql_view();
    view.response_pane.status = request_status::Error{"Error: HTTP error: refused"};
    view.notice = GraphQLNotice{"Schema fetch failed: boom", NoticeTone::Failure};
    const ResponseContentModel content = graphql_response_content(view);
    EXPECT_EQ(content.kind, ResponseContentKind::Error);
    EXPECT_EQ(content.text, "Error: HTTP error: refused");
    const StatusRowModel row = graphql_status_row(view);
    EXPECT_TRUE(row.actions.empty()) << "no copy without a shown response";
    EXPECT_EQ(row.notice, (NoticeText{"Schema fetch failed: boom", view_colors::red}));
    // No tone is given here, and the default tone is the one drawn in green; failures have to ask
    // for theirs.
    view.notice = GraphQLNotice{"Saved to history"};
    EXPECT_EQ(graphql_status_row(view).notice, (NoticeText{"Saved to history", view_colors::green}));
    view.response_pane.status = request_status::Sending{};
    EXPECT_EQ(graphql_response_content(view).text, "Sending request...");
}

// A notice past its readable length shows its start, whole characters, and an ellipsis; the state keeps all of it,
// which CopyNotice hands to the clipboard.
TEST(GraphQLTabViewModel, ALongNoticeIsCutOnScreenAndCopiedWhole) {
    struct Case {
        std::string text;
        std::string shown;
    };
    const std::string at_limit(notice_display_limit, 'a');
    // The first of the two-byte characters is number notice_display_limit and the second is one
    // too many. Counted in bytes the first would already cross the limit, so this case shows that
    // the limit counts characters.
    const std::string accented = std::string(notice_display_limit - 1, 'a') + "\xc3\xa9\xc3\xa9";
    const std::vector<Case> cases = {
        {"short", "short"},
        {at_limit, at_limit},
        {at_limit + "b", at_limit + "…"},
        {accented, std::string(notice_display_limit - 1, 'a') + "\xc3\xa9…"},
        {std::string(5'000'000, 'x'), std::string(notice_display_limit, 'x') + "…"},
    };
    for (const Case& c : cases) {
        GraphQLView view = new_graphql_view();
        view.notice = GraphQLNotice{c.text, NoticeTone::Failure};
        EXPECT_EQ(graphql_status_row(view).notice->text, c.shown) << c.text.size();
        std::string copied;
        // The clipboard is a callback that receives the text. It writes to a local variable by
        // reference, which works because the update calls it before returning, as the next check
        // requires.
        graphql_view_update(view, graphql_msg::CopyNotice{},
                            Clipboard{[&](std::string text) { copied = std::move(text); }});
        EXPECT_EQ(copied, c.text);
    }
}

TEST(GraphQLTabViewModel, ValidationShowsBesideTheOperationAndUnderTheHint) {
    GraphQLView view = new_graphql_view();
    // Validation has three states: never run, passed and failed. Never run shows no indicator at
    // all, which is why the field is an optional around a result.
    EXPECT_FALSE(validation_indicator(view));
    EXPECT_FALSE(operation_label(view));
    view.validation = Result<void>{};
    EXPECT_EQ(validation_indicator(view), (LabelText{"Valid", view_colors::green}));
    // A passed validation adds nothing under the hint; a failed one, further down, appears in both
    // places with the same text and colour.
    EXPECT_FALSE(graphql_response_content(view).detail);
    view.validation = validate_graphql_query("{ a");
    // The star unwraps the optional, and the result inside is then tested for success. The test
    // has to stop here if validation passed, because the next line reads the error, which exists
    // only on failure.
    ASSERT_FALSE(*view.validation);
    const std::string text = app_error_display(view.validation->error());
    EXPECT_EQ(validation_indicator(view), (LabelText{text, view_colors::red}));
    EXPECT_EQ(graphql_response_content(view).detail, (LabelText{text, view_colors::red}));
    view.operation_name = "Countries";
    EXPECT_EQ(operation_label(view), std::optional<std::string>("Op: Countries"));
}

TEST(GraphQLTabViewModel, CredentialsWarningOnlyForExactPlainHttpWithAuth) {
    GraphQLView view = new_graphql_view();
    view.endpoint = "http://127.0.0.1/graphql";
    // A plain http endpoint alone gives no warning, as there are no credentials to send; it
    // appears once auth is set as well.
    EXPECT_FALSE(shows_graphql_credentials_warning(view));
    view.auth = auth::Basic{"u", "p"};
    EXPECT_TRUE(shows_graphql_credentials_warning(view));
    for (const char* endpoint : {"https://127.0.0.1/graphql", "HTTP://127.0.0.1/graphql"}) {
        view.endpoint = endpoint;
        EXPECT_FALSE(shows_graphql_credentials_warning(view)) << endpoint;
    }
}

TEST(GraphQLTabViewModel, ButtonsMenusAndTabs) {
    GraphQLView view = new_graphql_view();
    const std::vector<TopBarButton> buttons = graphql_top_bar_buttons(view);
    ASSERT_EQ(buttons.size(), 4u);
    EXPECT_EQ(buttons[0].content.label, " Send");
    EXPECT_EQ(buttons[0].message, GraphQLMessage(graphql_msg::Send{}));
    EXPECT_EQ(buttons[1].message, GraphQLMessage(graphql_msg::FetchSchema{}));
    EXPECT_EQ(buttons[2].message, GraphQLMessage(graphql_msg::Prettify{}));
    EXPECT_EQ(buttons[3].message, GraphQLMessage(graphql_msg::ToggleSaveMenu{}));
    // While a query runs, Send is its Cancel.
    view.response_pane.status = request_status::Sending{};
    // Only the first button changes while sending. The others keep their place and message, so a
    // schema can still be fetched during a running query.
    const std::vector<TopBarButton> sending = graphql_top_bar_buttons(view);
    EXPECT_EQ(sending[0].content.label, " Cancel");
    EXPECT_EQ(sending[0].content.glyph, "x");
    EXPECT_EQ(sending[0].message, GraphQLMessage(graphql_msg::Cancel{}));
    EXPECT_EQ(sending[1].message, GraphQLMessage(graphql_msg::FetchSchema{}));
    view.response_pane.status = request_status::Idle{};

    // A closed menu is an empty list, so whoever draws it needs no separate check of the open
    // flag.
    EXPECT_TRUE(graphql_save_menu(view).empty());
    view.save_menu_open = true;
    const std::vector<SaveMenuItem> items = graphql_save_menu(view);
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].label, "Save to History");
    // The sidebar's selection decides where, when the item is chosen.
    EXPECT_EQ(items[1].message, GraphQLMessage(graphql_msg::SaveToCollection{}));

    const std::vector<QueryMenuItem> menu = query_context_menu();
    ASSERT_EQ(menu.size(), 2u);
    EXPECT_EQ(menu[0].content, (GlyphLabel{"copy", " Copy Query"}));
    EXPECT_EQ(menu[1].message, GraphQLMessage(graphql_msg::ValidateQuery{}));

    std::vector<std::string_view> labels;
    // The expected list fixes the order as well as the wording, since the labels are collected in
    // the order of the tab array.
    for (GraphQLRequestTab tab : all_graphql_request_tabs) labels.push_back(graphql_request_tab_label(tab));
    EXPECT_EQ(labels, (std::vector<std::string_view>{"Query", "Variables", "Headers", "Authorization", "Schema"}));
}

TEST(GraphQLTabViewModel, AuthorizationFormOfTheGraphQLTab) {
    // OAuth2 is offered in the choice of kinds, but its form consists of two lines of text and has
    // no input fields.
    AuthFormModel oauth = graphql_auth_form_model(auth::OAuth2{default_oauth2_config()});
    EXPECT_EQ(oauth.kind_index, 5u);
    ASSERT_EQ(oauth.parts.size(), 2u);
    EXPECT_EQ(std::get<auth_part::Text>(oauth.parts[0].content).text, "OAuth2 not fully supported for GraphQL yet");
    EXPECT_EQ(std::get<auth_part::Text>(oauth.parts[1].content).text, "Use Bearer token or manually configure");

    AuthFormModel key = graphql_auth_form_model(auth::ApiKey{"X-Key", "secret", ApiKeyLocation::Header});
    // The form is a list of parts of different kinds, so the key's value field is searched for by
    // its identity and not by position. The flag makes the test fail if no such field turns up;
    // without it the loop could pass having checked nothing.
    bool value_seen = false;
    for (const AuthPart& part : key.parts) {
        if (const auto* input = std::get_if<auth_part::Input>(&part.content)) {
            if (input->field == AuthTextField::ApiKeyValue) {
                value_seen = true;
                EXPECT_FALSE(input->masked);
            }
        }
    }
    EXPECT_TRUE(value_seen);
}

TEST(GraphQLTabViewModel, ResponseAreaMessagesBecomeTheTabsOwn) {
    // The shared response area speaks in the HTTP tab's messages. The translation also converts
    // what they carry, here from the HTTP tab's own tab enum to the GraphQL one.
    EXPECT_EQ(graphql_response_message(http_msg::ResponseTabSelected{ResponseTab::Headers}),
              std::optional<GraphQLMessage>(graphql_msg::ResponseTabSelected{GraphQLResponseTab::Headers}));
    EXPECT_EQ(graphql_response_message(http_msg::CopyResponse{}),
              std::optional<GraphQLMessage>(graphql_msg::CopyResponse{}));
    EXPECT_EQ(graphql_response_message(http_msg::CopyResponseBody{}),
              std::optional<GraphQLMessage>(graphql_msg::CopyResponseBody{}));
    EXPECT_EQ(graphql_response_message(http_msg::CopyResponseSelection{}),
              std::optional<GraphQLMessage>(graphql_msg::CopyResponseSelection{}));
    EXPECT_EQ(graphql_response_message(http_msg::ToggleWrap{}),
              std::optional<GraphQLMessage>(graphql_msg::ToggleWrap{}));
    // A selection from 1 to 3 is used so that a translation which dropped or reset the carried
    // action would not compare equal.
    const EditorAction select = editor_action::Select{1, 3};
    EXPECT_EQ(graphql_response_message(http_msg::ResponseEditorAction{select}),
              std::optional<GraphQLMessage>(graphql_msg::ResponseEditorAction{select}));
    EXPECT_EQ(graphql_response_message(http_msg::ToggleSearch{}),
              std::optional<GraphQLMessage>(graphql_msg::ToggleSearch{}));
    EXPECT_EQ(graphql_response_message(http_msg::SearchChanged{"id"}),
              std::optional<GraphQLMessage>(graphql_msg::SearchChanged{"id"}));
    EXPECT_EQ(graphql_response_message(http_msg::NextMatch{}), std::optional<GraphQLMessage>(graphql_msg::NextMatch{}));
    EXPECT_EQ(graphql_response_message(http_msg::PreviousMatch{}),
              std::optional<GraphQLMessage>(graphql_msg::PreviousMatch{}));
    // Messages with no counterpart in this tab translate to an empty optional, so the caller has
    // to check the result before passing it on.
    EXPECT_FALSE(graphql_response_message(http_msg::ToggleImage{}));
    EXPECT_FALSE(graphql_response_message(http_msg::SaveResponse{}));
}

}  // namespace
}  // namespace brimlet
