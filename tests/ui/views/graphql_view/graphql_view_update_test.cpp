/*
 * Drives the GraphQL tab through its messages and checks the state they leave behind. The fixture
 * holds one view and a recording clipboard; messages go through a single update function that
 * changes the view in place, and nothing is sent over a network. A query's life is Send, which
 * takes a new number, then RequestStarted, which shows it as running, then ResponseReceived with
 * the number it answers; an answer counts only if that number is still current. Schema fetches
 * follow the same pattern. The later tests cover the ordering of schema types and the opening of
 * stored requests.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <fmt/format.h>

#include "graphql_test_schema.hpp"
#include "ui/views/common/response_display.hpp"
#include "ui/views/graphql_view/graphql_tab_view_model.hpp"
#include "ui/views/graphql_view/graphql_view_update.hpp"
#include "ui/views/http_request_view/response_viewer_view_model.hpp"
#include "util/utf8.hpp"

namespace brimlet {
namespace {

// GoogleTest makes a new fixture object for each test, so every test starts with a fresh view, an
// empty copy list and numbering that begins again at 1.
struct ViewUpdate : ::testing::Test {
    GraphQLView view = new_graphql_view();
    std::vector<std::string> copied;
    // Copies are appended and not overwritten, so a test can check their order and also that a
    // message copied nothing. The callback holds a pointer to the fixture, which outlives its own
    // clipboard.
    Clipboard clipboard{[this](std::string text) { copied.push_back(std::move(text)); }};

    void apply(GraphQLMessage message) { graphql_view_update(view, std::move(message), clipboard); }
    void type_query(std::string text) {
        // The length is taken before the text is moved into the message, after which it could no
        // longer be relied on. Cursor and anchor both go to the end, which means no selection, as
        // after typing.
        const std::size_t end = text.size();
        apply(graphql_msg::QueryEditorAction{editor_action::Edit{
            .removed = view.query_editor.text.size(), .inserted = std::move(text), .cursor = end, .anchor = end}});
    }

    // Makes a successful answer around the given body. Status, duration and size are fixed values
    // and do not follow from the body, so a test that cares about the size sets it afterwards.
    static GraphQLResult result(std::string body_data) {
        GraphQLResult answer;
        auto parsed = parse_graphql_response(body_data);
        EXPECT_TRUE(parsed);
        answer.response = parsed ? *parsed : GraphQLResponse{};
        // The content type is written in lower case on purpose, so that finding it and taking it
        // out of the list cannot depend on the spelling.
        answer.headers = {{"X-Trace", "1"}, {"content-type", "application/graphql-response+json"}};
        answer.duration = Duration{1, 234'500'000};
        answer.status_code = 200;
        answer.size = 1536;
        return answer;
    }
    static SchemaInfo schema(std::vector<std::string> type_names) {
        SchemaInfo info;
        // The names are moved out, which is fine as the list was passed by value. The types get a
        // name and nothing else, and finishing the schema puts them in order.
        for (auto& name : type_names) info.types.push_back(TypeInfo{.name = std::move(name)});
        finish_schema_info(info);
        return info;
    }
};

TEST_F(ViewUpdate, ASendShowsItsResponseAndOnlyTheLatestSendCounts) {
    apply(graphql_msg::Send{});
    apply(graphql_msg::RequestStarted{});
    EXPECT_EQ(view.response_pane.status, RequestStatus(request_status::Sending{}));
    apply(graphql_msg::Send{});  // a second send while the first runs
    apply(graphql_msg::RequestStarted{});

    // Two sends have been made, so the current number is 2. The answer to number 1 is dropped
    // without ending the running state or storing its data.
    apply(graphql_msg::ResponseReceived{1, result(R"({"data":{"stale":true}})")});
    EXPECT_EQ(view.response_pane.status, RequestStatus(request_status::Sending{}));
    EXPECT_FALSE(view.response);

    apply(graphql_msg::ResponseReceived{2, result(R"({"data":{"b":2,"a":1}})")});
    EXPECT_EQ(view.response_pane.status, RequestStatus(request_status::Done{}));
    EXPECT_EQ(view.response_pane.response_editor.text, "{\n  \"a\": 1,\n  \"b\": 2\n}");
    EXPECT_EQ(view.response_pane.response_status, std::optional<std::uint16_t>(200));
    EXPECT_EQ(view.response_pane.response_duration, std::optional<Duration>(Duration{1, 234'500'000}));
    EXPECT_EQ(view.response_pane.response_size, std::optional<std::uint64_t>(1536));
    // The content type goes into a field of its own and is left out of the listed headers, which
    // is why only X-Trace remains in the next check.
    EXPECT_EQ(view.response_pane.response_content_type, std::optional<std::string>("application/graphql-response+json"));
    EXPECT_EQ(view.response_headers, (HeaderList{{"X-Trace", "1"}}));

    // The first send's answer arriving last changes nothing.
    apply(graphql_msg::ResponseReceived{1, std::unexpected(http_error("late"))});
    EXPECT_EQ(view.response_pane.status, RequestStatus(request_status::Done{}));

    // A new send clears the response but keeps its headers.
    apply(graphql_msg::Send{});
    // The start of the request empties every field that described the old response. Otherwise an
    // old status or size could stand beside a request that is still running.
    apply(graphql_msg::RequestStarted{});
    EXPECT_FALSE(view.response);
    EXPECT_FALSE(view.response_pane.response_status);
    EXPECT_FALSE(view.response_pane.response_duration);
    EXPECT_FALSE(view.response_pane.response_size);
    EXPECT_FALSE(view.response_pane.response_content_type);
    EXPECT_TRUE(view.response_pane.response_editor.text.empty());
    EXPECT_EQ(view.response_headers, (HeaderList{{"X-Trace", "1"}}));

    // The pane's text is built in layers: the outer "Error: ", the error kind's "HTTP error: ",
    // then the message itself.
    apply(graphql_msg::ResponseReceived{3, std::unexpected(http_error("connection refused"))});
    EXPECT_EQ(view.response_pane.status, RequestStatus(request_status::Error{"Error: HTTP error: connection refused"}));

    GraphQLResult without_type = result("{}");
    without_type.headers.clear();
    apply(graphql_msg::Send{});
    // This answer is accepted without a RequestStarted before it, so it is Send that takes the new
    // number. With no content type among the headers, application/json is assumed.
    apply(graphql_msg::ResponseReceived{4, without_type});
    EXPECT_EQ(view.response_pane.response_content_type, std::optional<std::string>("application/json"));
    EXPECT_EQ(view.response_pane.response_editor.text, "Empty response");
}

TEST_F(ViewUpdate, TheResponseIsSearchedAsInTheHttpTab) {
    apply(graphql_msg::Send{});
    apply(graphql_msg::ResponseReceived{1, result(R"({"data":{"id":1,"userId":2}})")});
    apply(search_msg::ToggleSearch{});
    EXPECT_TRUE(view.response_pane.search.search_open);
    EXPECT_TRUE(graphql_response_content(view).search_bar);
    // "ID" is found in both "id" and "userId", so the search ignores case and matches inside
    // words.
    apply(search_msg::SearchChanged{"ID"});
    EXPECT_EQ(view.response_pane.search.search_matches.size(), 2u);
    // Stepping wraps around at both ends: back from match 0 of two goes to 1, and forward from 1
    // returns to 0.
    apply(search_msg::PreviousMatch{});
    EXPECT_EQ(view.response_pane.search.current_match, 1u);
    apply(search_msg::NextMatch{});
    EXPECT_EQ(view.response_pane.search.current_match, 0u);
    // Closing forgets the search.
    apply(search_msg::ToggleSearch{});
    EXPECT_EQ(view.response_pane.search, ResponseSearch{});
    EXPECT_FALSE(graphql_response_content(view).search_bar);
}

TEST_F(ViewUpdate, TheResponsePaneListsTheHeadersAndCutsALongText) {
    apply(graphql_msg::Send{});
    apply(graphql_msg::ResponseReceived{1, result(R"({"data":{"a":1}})")});
    apply(graphql_msg::ResponseTabSelected{GraphQLResponseTab::Headers});
    EXPECT_EQ(header_lines(view.response_pane), (std::optional<std::vector<HeaderLine>>{{{"X-Trace:", "1"}}}));
    EXPECT_EQ(body_context_menu(view.response_pane).size(), 2u);
    apply(graphql_msg::Send{});
    apply(graphql_msg::RequestStarted{});
    // The old headers are still stored in the view at this point, but the pane does not list them
    // while a request runs.
    EXPECT_FALSE(header_lines(view.response_pane));

    // Past the viewer's limit the text is cut as the HTTP tab cuts it, after the errors; the parsed response stays
    // whole, and Copy takes all of it.
    std::string body = R"({"data":{"items":[)";
    // The body is grown to the limit itself. The shown text is indented and so longer than this
    // compact JSON, which ensures that a cut is needed. The two-byte character in each name makes
    // it possible for the limit to fall inside one.
    for (int i = 0; body.size() < display_text_limit; ++i) body += fmt::format(R"({}{{"id":{},"name":"né"}})", i > 0 ? "," : "", i);
    body += R"(]},"errors":[{"message":"late"}]})";
    GraphQLResult large = result(body);
    // The closing note prints the size reported with the answer, so it has to match the body for
    // the expected note to be right.
    large.size = body.size();
    apply(graphql_msg::ResponseReceived{2, large});
    ASSERT_TRUE(view.response);
    const std::string whole = graphql_response_text(*view.response);
    const std::string note = fmt::format("\n\n--- Response truncated ({} bytes total) ---", body.size());
    const std::string& shown = view.response_pane.response_editor.text;
    ASSERT_TRUE(shown.ends_with(note));
    EXPECT_TRUE(shown.starts_with("Error 1: late\n\n{\n  \"items\": [")) << shown.substr(0, 100);
    // What remains without the note has to be a true start of the whole text, shorter than it, and
    // as long as the limit allows without splitting a character.
    const std::string kept = shown.substr(0, shown.size() - note.size());
    EXPECT_TRUE(whole.starts_with(kept));
    EXPECT_LT(kept.size(), whole.size());
    EXPECT_EQ(utf8_prefix_bytes(whole, display_text_limit), kept.size());
    apply(graphql_msg::CopyResponse{});
    apply(graphql_msg::CopyResponseBody{});
    EXPECT_EQ(copied, (std::vector<std::string>{whole, whole}));

    // A text shown whole is copied as shown, edits included.
    apply(graphql_msg::ResponseReceived{2, result(R"({"data":{"a":1}})")});
    // The range starts at the beginning by default, so removing the full length and inserting a
    // word replaces the whole text.
    apply(graphql_msg::ResponseEditorAction{editor_action::Edit{
        .removed = view.response_pane.response_editor.text.size(), .inserted = "edited"}});
    apply(graphql_msg::CopyResponse{});
    EXPECT_EQ(copied.back(), "edited");
}

TEST_F(ViewUpdate, CancelEndsTheRunningQueryAndItsAnswerIsNeverShown) {
    // The test keeps its own copy of the handle. The view drops its copy on cancel, and the abort
    // is still visible here because copies share one state.
    runtime::AbortHandle abort = runtime::new_abort_handle();
    apply(graphql_msg::Send{});
    apply(graphql_msg::RequestStarted{});
    // Set by hand, since no task is really started here that would supply a handle.
    view.send_abort = abort;
    apply(graphql_msg::Cancel{});
    EXPECT_TRUE(abort.is_aborted());
    EXPECT_FALSE(view.send_abort);
    EXPECT_EQ(view.response_pane.status, RequestStatus(request_status::Idle{}));
    EXPECT_EQ(view.notice, (GraphQLNotice{"Request cancelled", NoticeTone::Plain}));

    // The answer of the cancelled send, already on its way.
    apply(graphql_msg::ResponseReceived{1, result(R"({"data":{"late":true}})")});
    // Cancel has to retire the number of the running send. If it only reset the status, the late
    // answer would still match and bring the pane back to life.
    EXPECT_EQ(view.response_pane.status, RequestStatus(request_status::Idle{}));
    EXPECT_FALSE(view.response);

    // Nothing runs: nothing to cancel.
    view.notice.reset();
    // Without a running request the message does nothing, so a second press produces no further
    // notice.
    apply(graphql_msg::Cancel{});
    EXPECT_FALSE(view.notice);

    // The next send starts without the cancel's notice; other notices stay.
    apply(graphql_msg::Send{});
    apply(graphql_msg::RequestStarted{});
    apply(graphql_msg::Cancel{});
    ASSERT_TRUE(view.notice);
    apply(graphql_msg::Send{});
    // Send removes the notice left by a cancel, as it would no longer be true. The notice about
    // history, checked just below, speaks of something else and stays.
    EXPECT_FALSE(view.notice);
    apply(graphql_msg::HistorySaved{Result<void>{}});
    apply(graphql_msg::Send{});
    EXPECT_EQ(view.notice, (GraphQLNotice{"Saved to history"}));

    // A query that ends by itself leaves no handle behind.
    apply(graphql_msg::Send{});
    apply(graphql_msg::RequestStarted{});
    view.send_abort = runtime::new_abort_handle();
    // The number is read from the view because several sends have gone by; a fixed number here
    // would break whenever a send is added above.
    apply(graphql_msg::ResponseReceived{view.send_generation, result(R"({"data":{"a":1}})")});
    EXPECT_FALSE(view.send_abort);
    EXPECT_EQ(view.response_pane.status, RequestStatus(request_status::Done{}));
}

TEST_F(ViewUpdate, SchemaFetchesKeepTheLatestAndAFailureKeepsTheSchema) {
    apply(graphql_msg::FetchSchema{});
    EXPECT_TRUE(view.schema_loading);
    apply(graphql_msg::FetchSchema{});
    // Answers to schema fetches are matched by number too: the first is out of date once a second
    // fetch has begun, so loading goes on and no schema is stored.
    apply(graphql_msg::SchemaReceived{1, schema({"Old"})});
    EXPECT_TRUE(view.schema_loading);
    EXPECT_FALSE(view.schema);
    apply(graphql_msg::SchemaReceived{2, schema({"Query", "Country"})});
    EXPECT_FALSE(view.schema_loading);
    ASSERT_TRUE(view.schema);
    // The types were given as Query, Country; finding Country first shows that they arrived
    // sorted.
    EXPECT_EQ(view.schema->types[0].name, "Country");

    apply(graphql_msg::SelectType{"Country"});
    apply(graphql_msg::SchemaSearchChanged{"coun"});
    apply(graphql_msg::FetchSchema{});
    // A failed fetch ends the loading state and leaves a notice, but the schema, the selected type
    // and the search text all stay, so a user can go on browsing the one already loaded.
    apply(graphql_msg::SchemaReceived{3, std::unexpected(parse_error("Failed to parse introspection response: x"))});
    EXPECT_FALSE(view.schema_loading);
    EXPECT_EQ(view.notice,
              (GraphQLNotice{"Schema fetch failed: Parse error: Failed to parse introspection response: x", NoticeTone::Failure}));
    ASSERT_TRUE(view.schema);
    EXPECT_EQ(view.schema->types.size(), 2u);
    EXPECT_EQ(view.selected_type, std::optional<std::string>("Country"));
    EXPECT_EQ(view.schema_search, "coun");
}

TEST_F(ViewUpdate, DeselectingATypeLeavesNoSelection) {
    apply(graphql_msg::SelectType{"Country"});
    EXPECT_EQ(view.selected_type, std::optional<std::string>("Country"));
    apply(graphql_msg::SelectType{std::nullopt});
    EXPECT_FALSE(view.selected_type);
    apply(graphql_msg::SelectType{"Country"});
    // An empty name counts as no selection, just like an empty optional, so later code has only
    // one form of "nothing selected" to deal with.
    apply(graphql_msg::SelectType{""});
    EXPECT_FALSE(view.selected_type);
}

TEST_F(ViewUpdate, QueryActionsRecomputeSuggestionsOnlyWithASchema) {
    type_query("query { Co");
    EXPECT_TRUE(view.suggestions.empty());
    // Setting the schema directly computes no suggestions; the edit on the next line does. The
    // word at the end of the text, "Co", then matches Continent and Country but not Query.
    view.schema = schema({"Country", "Continent", "Query"});
    type_query("query { Co");
    EXPECT_EQ(view.suggestions, (std::vector<std::string>{"Continent", "Country"}));
    // A cursor move recomputes from the end of the text, not from the cursor.
    apply(graphql_msg::QueryEditorAction{editor_action::Select{2, 2}});
    EXPECT_EQ(view.suggestions, (std::vector<std::string>{"Continent", "Country"}));

    // Replacing the text is no editor action: the suggestions stay until the next one.
    apply(graphql_msg::Prettify{});
    EXPECT_EQ(view.query_editor.text, "query {\n  Co");
    EXPECT_EQ(view.suggestions.size(), 2u);
    // The suggestion replaces the unfinished word "Co" at the end instead of being added after it,
    // and the cursor moves behind the inserted name so that typing can go on.
    apply(graphql_msg::ApplySuggestion{"Country"});
    EXPECT_EQ(view.query_editor.text, "query {\n  Country");
    EXPECT_EQ(view.query_editor.cursor, view.query_editor.text.size());
    EXPECT_EQ(view.query_editor.anchor, view.query_editor.text.size());
    EXPECT_TRUE(view.suggestions.empty());
    // No type is selected in this test, so there is no place to look for: the field is added at
    // the end of the text, indented and with a line break.
    apply(graphql_msg::InsertField{"name", {}, "String"});
    EXPECT_EQ(view.query_editor.text, "query {\n  Country  name\n");

    std::vector<std::string> many;
    // Makes the 26 names Ta to Tz, which all match "T". The list stops at 20, and the twentieth
    // letter is t, hence the last entry Tt.
    for (char c = 'a'; c <= 'z'; ++c) many.push_back(std::string("T") + c);
    view.schema = schema(many);
    type_query("{ T");
    EXPECT_EQ(view.suggestions.size(), 20u);
    EXPECT_EQ(view.suggestions.back(), "Tt");
}

TEST_F(ViewUpdate, AnInsertedFieldBelongsToTheSelectedTypeAndNeedsAPlaceOfThatType) {
    view.schema = test::peer_sample_schema();
    type_query("{\n  countries {\n    code\n  }\n}");
    apply(graphql_msg::SelectType{"Country"});
    // The field countries returns a list of Country, so its braces are a place for Country's
    // fields. The new field goes in after the last one there, with matching indentation.
    apply(graphql_msg::InsertField{"name", {}, "String!"});
    EXPECT_EQ(view.query_editor.text, "{\n  countries {\n    code\n    name\n  }\n}");
    EXPECT_FALSE(view.notice);

    apply(graphql_msg::SelectType{"City"});
    apply(graphql_msg::InsertField{"name", {}, "String!"});
    // With no selection of type City to put the field in, the query is left exactly as it was and
    // the reason is given as a notice.
    EXPECT_EQ(view.query_editor.text, "{\n  countries {\n    code\n    name\n  }\n}");
    EXPECT_EQ(view.notice,
              (GraphQLNotice{"No selection of type City in the query to put name in", NoticeTone::Failure}));

    apply(graphql_msg::SelectType{"Query"});
    // The argument becomes a variable, and since a query that is only braces cannot declare one,
    // it gains the keyword and the declaration. Country is an object and needs a selection of its
    // own, so its fields are filled in.
    apply(graphql_msg::InsertField{"country", {{"code", "ID!"}}, "Country"});
    EXPECT_EQ(view.query_editor.text,
              "query ($code: ID!) {\n  countries {\n    code\n    name\n  }\n"
              "  country(code: $code) {\n    id\n    code\n    name\n    continent\n  }\n}");
}

TEST_F(ViewUpdate, EditsOfTheRequestSide) {
    apply(graphql_msg::EndpointChanged{"http://127.0.0.1/graphql"});
    apply(graphql_msg::OperationNameChanged{"Op"});
    apply(graphql_msg::VariablesEditorAction{editor_action::Edit{
        .removed = view.variables_editor.text.size(), .inserted = "{}", .cursor = 2, .anchor = 2}});
    apply(graphql_msg::RequestTabSelected{GraphQLRequestTab::Schema});
    apply(graphql_msg::ResponseTabSelected{GraphQLResponseTab::Headers});
    apply(graphql_msg::HeadersTable{kv_msg::KeyChanged{0, "X-Key"}});
    apply(graphql_msg::HeadersTable{kv_msg::AddRow{}});
    apply(graphql_msg::HighlightThemeSelected{HighlightTheme::Eighties});
    EXPECT_EQ(view.endpoint, "http://127.0.0.1/graphql");
    EXPECT_EQ(view.operation_name, "Op");
    EXPECT_EQ(view.variables_editor.text, "{}");
    EXPECT_EQ(view.request_tab, GraphQLRequestTab::Schema);
    EXPECT_EQ(view.response_pane.response_tab, ResponseTab::Headers);
    ASSERT_EQ(view.headers.rows.size(), 2u);
    EXPECT_EQ(view.headers.rows[0].key, "X-Key");
    EXPECT_EQ(view.highlight_theme, HighlightTheme::Eighties);

    apply(auth_msg::AuthTypeSelected{AuthType::Basic});
    apply(auth_msg::AuthFieldChanged{auth_field_edit::BasicUserChanged{"ann"}});
    // An edit meant for another kind of authorization is ignored, so a late message from a form
    // that is no longer shown cannot change the kind or its values.
    apply(auth_msg::AuthFieldChanged{auth_field_edit::BearerTokenChanged{"ignored"}});
    EXPECT_EQ(view.auth, Auth(auth::Basic{"ann", ""}));
    // Choosing a kind starts it blank, even when it is the kind already chosen: the user name
    // "ann" is gone afterwards.
    apply(auth_msg::AuthTypeSelected{AuthType::Basic});
    EXPECT_EQ(view.auth, Auth(auth::Basic{}));
    apply(auth_msg::AuthTypeSelected{AuthType::OAuth2});
    EXPECT_EQ(view.auth, Auth(auth::OAuth2{default_oauth2_config()}));

    struct Timeout {
        std::string text;
        std::uint64_t secs;
    };
    // The rows run in order on one view, so they depend on each other. "+20" is accepted, and the
    // rejected texts after it leave that 20 in place. 18446744073709551615 is the largest unsigned
    // 64-bit value and is taken; one more overflows and is refused.
    const Timeout timeouts[] = {{"15", 15}, {"+20", 20}, {"1.5", 20}, {"-1", 20}, {"", 20},
                                {"18446744073709551616", 20}, {"18446744073709551615", 18446744073709551615ULL}};
    for (const Timeout& t : timeouts) {
        apply(settings_msg::TimeoutChanged{t.text});
        EXPECT_EQ(view.config.timeout, (Duration{t.secs, 0})) << t.text;
    }
}

TEST_F(ViewUpdate, CopiesSavesValidationAndMenus) {
    // With no response there is nothing to copy, and the clipboard is not called at all. An empty
    // string handed over would wipe what the user had copied before.
    apply(graphql_msg::CopyResponse{});
    apply(graphql_msg::CopyResponseBody{});
    apply(graphql_msg::CopyResponseSelection{});
    apply(graphql_msg::CopyResponseHeaders{});
    EXPECT_TRUE(copied.empty());

    view.response_pane.response_editor = text_editor_with_text("{\"a\": 1}");
    // Positions 1 to 4 of {"a": 1} cover the three characters "a" with its quotes; the end
    // position is not included.
    view.response_pane.response_editor.anchor = 1;
    view.response_pane.response_editor.cursor = 4;
    view.response_headers = {{"X-A", "1"}, {"X-B", "2"}};
    apply(graphql_msg::CopyResponse{});
    apply(graphql_msg::CopyResponseSelection{});
    apply(graphql_msg::CopyResponseHeaders{});
    apply(graphql_msg::CopyQuery{});
    EXPECT_EQ(copied, (std::vector<std::string>{"{\"a\": 1}", "\"a\"", "X-A: 1\nX-B: 2", view.query_editor.text}));

    apply(graphql_msg::ResponseEditorAction{editor_action::Edit{
        .removed = view.response_pane.response_editor.text.size(), .inserted = "changed"}});
    EXPECT_EQ(view.response_pane.response_editor.text, "changed");
    apply(graphql_msg::ToggleWrap{});
    EXPECT_TRUE(view.response_pane.wrap_response);

    apply(graphql_msg::ValidateQuery{});
    EXPECT_EQ(view.validation, std::optional<Result<void>>(Result<void>{}));
    // Blanks alone count as an empty query, but typing does not validate by itself: the earlier
    // result stays until the next request to validate.
    type_query("   ");
    EXPECT_EQ(view.validation, std::optional<Result<void>>(Result<void>{}));  // editing keeps it
    apply(graphql_msg::ValidateQuery{});
    EXPECT_EQ(view.validation,
              std::optional<Result<void>>(std::unexpected(validation_error("Query cannot be empty"))));
    apply(graphql_msg::SetValidation{Result<void>{}});
    EXPECT_EQ(view.validation, std::optional<Result<void>>(Result<void>{}));

    apply(graphql_msg::ToggleSaveMenu{});
    EXPECT_TRUE(view.save_menu_open);
    // Choosing an entry also closes the menu, before any outcome of the save is known; that
    // arrives later as a message of its own.
    apply(graphql_msg::SaveToHistory{});
    EXPECT_FALSE(view.save_menu_open);
    apply(graphql_msg::ToggleSaveMenu{});
    apply(graphql_msg::SaveToCollection{std::nullopt, 1});
    EXPECT_FALSE(view.save_menu_open);

    apply(graphql_msg::HistorySaved{Result<void>{}});
    EXPECT_EQ(view.notice, (GraphQLNotice{"Saved to history"}));
    apply(graphql_msg::HistorySaved{std::unexpected(database_error("disk I/O error"))});
    EXPECT_EQ(view.notice, (GraphQLNotice{"Failed to save: Database error: disk I/O error", NoticeTone::Failure}));
    apply(graphql_msg::CollectionSaved{std::string("My API")});
    EXPECT_EQ(view.notice, (GraphQLNotice{"Saved to collection My API"}));
    // A save can succeed without a collection name, and the notice then leaves the name out
    // together with the space before it.
    apply(graphql_msg::CollectionSaved{std::string()});
    EXPECT_EQ(view.notice, (GraphQLNotice{"Saved to collection"}));
    // A validation error is shown as its bare message, being written for the user, while a
    // database error keeps the prefix naming its kind.
    apply(graphql_msg::CollectionSaved{fail(validation_error("the selected folder no longer exists"))});
    EXPECT_EQ(view.notice, (GraphQLNotice{"Failed to save: the selected folder no longer exists", NoticeTone::Failure}));
    apply(graphql_msg::CollectionSaved{fail(database_error("disk I/O error"))});
    EXPECT_EQ(view.notice, (GraphQLNotice{"Failed to save: Database error: disk I/O error", NoticeTone::Failure}));
}

TEST(GraphQLSchemaModel, KindsLabelsAndTypeOrder) {
    EXPECT_EQ(type_kind_from_text("OBJECT"), TypeKind::Object);
    // Kind names are compared exactly, so lower case is not recognised, and text that is not
    // recognised falls back to Scalar instead of failing.
    EXPECT_EQ(type_kind_from_text("object"), TypeKind::Scalar);
    EXPECT_EQ(type_kind_from_text("INPUT_OBJECT"), TypeKind::InputObject);
    EXPECT_EQ(type_kind_from_text("LIST"), TypeKind::List);
    EXPECT_EQ(graphql_type_kind_label(TypeKind::InputObject), "Input Object");
    EXPECT_EQ(graphql_type_kind_label(TypeKind::NonNull), "NonNull");

    SchemaInfo info;
    for (std::string name : {"B", "a", "A", "QueryRoot", "Query", "Zebra", "apple"}) {
        info.types.push_back(TypeInfo{.name = name});
    }
    // Index 0 is still "B" here because sorting has not happened yet. The field "a" repeats the
    // name of a type and "zed" is new, so the completion list grows by one entry and not two.
    info.types[0].fields = {FieldInfo{.name = "a"}, FieldInfo{.name = "zed"}};
    finish_schema_info(info);
    std::vector<std::string> order;
    for (const auto& type : info.types) order.push_back(type.name);
    // Names are ordered by character code, which puts all capitals before the small letters: Zebra
    // comes before a.
    EXPECT_EQ(order, (std::vector<std::string>{"A", "B", "Query", "QueryRoot", "Zebra", "a", "apple"}));
    EXPECT_EQ(info.completion_names,
              (std::vector<std::string>{"A", "B", "Query", "QueryRoot", "Zebra", "a", "apple", "zed"}));
}

}  // namespace
}  // namespace brimlet

namespace brimlet {
namespace {

// The query is placed into the JSON text as it stands, without escaping, so callers must pass one
// that has no quotes, backslashes or line breaks.
StoredGraphQLRequest stored(std::string query) {
    return StoredGraphQLRequest{"https://stored.test/", R"({"query":")" + query + R"("})", StoredPairs{{"X-S", "1"}},
                                Auth(auth::BearerToken{"t"})};
}

TEST_F(ViewUpdate, OpeningAStoredRequestAsksBeforeItReplacesEdits) {
    // Nothing edited since the start: replaced at once, the response of the replaced request gone.
    apply(graphql_msg::Send{});
    apply(graphql_msg::RequestStarted{});
    runtime::AbortHandle abort = runtime::new_abort_handle();
    view.send_abort = abort;
    // Opening is a direct call on the view and not a message. Replacing the request also aborts
    // the running send and retires its number, so the late answer below finds nothing to update.
    open_stored_graphql(view, stored("{ a }"));
    EXPECT_FALSE(view.pending_open);
    EXPECT_EQ(view.query_editor.text, "{ a }");
    EXPECT_EQ(view.endpoint, "https://stored.test/");
    EXPECT_EQ(view.auth, Auth(auth::BearerToken{"t"}));
    EXPECT_EQ(view.response_pane.status, RequestStatus(request_status::Idle{}));
    EXPECT_TRUE(abort.is_aborted());
    apply(graphql_msg::ResponseReceived{1, result(R"({"data":{"late":true}})")});
    EXPECT_FALSE(view.response);

    // Edited: the request waits for the answer.
    type_query("{ edited }");
    apply(graphql_msg::Send{});
    apply(graphql_msg::ResponseReceived{view.send_generation, result(R"({"data":{"a":1}})")});
    open_stored_graphql(view, stored("{ b }"));
    // While the question is open, the stored request is held in the view and everything else stays
    // as it was. Cancelling drops the held request and keeps both the edited query and its
    // response.
    ASSERT_TRUE(view.pending_open);
    EXPECT_EQ(view.query_editor.text, "{ edited }");
    apply(graphql_msg::CancelOpen{});
    EXPECT_FALSE(view.pending_open);
    EXPECT_EQ(view.query_editor.text, "{ edited }");
    EXPECT_TRUE(view.response);

    open_stored_graphql(view, stored("{ b }"));
    // Confirming carries out the held replacement, which also clears the old response, as it
    // belonged to the request that is now gone.
    apply(graphql_msg::ConfirmOpen{});
    EXPECT_FALSE(view.pending_open);
    EXPECT_EQ(view.query_editor.text, "{ b }");
    EXPECT_FALSE(view.response);
    EXPECT_TRUE(view.response_pane.response_editor.text.empty());
    EXPECT_FALSE(view.response_pane.response_status);

    // The same request again changes nothing and asks nothing.
    apply(graphql_msg::Send{});
    apply(graphql_msg::ResponseReceived{view.send_generation, result(R"({"data":{"b":1}})")});
    // The stored request equals what the tab already holds, so there is nothing to lose or replace
    // and the response may stay.
    open_stored_graphql(view, stored("{ b }"));
    EXPECT_FALSE(view.pending_open);
    EXPECT_TRUE(view.response);
}

}  // namespace
}  // namespace brimlet
