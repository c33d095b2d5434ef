/*
 * Exercises the GraphQL tab from its view state to the wire and back: building the request,
 * sending it, reading the answer, fetching a schema, and saving to history or to a collection.
 * Tests fill in the view, dispatch a GraphQL message and call apply_results() to bring a finished
 * task's outcome into the state. The local servers differ in purpose: GraphQLEndpoint gives
 * prepared answers, some held back until released, while CaptureServer records what arrived. A
 * true result from dispatch means a task was started; a request that cannot be built returns false
 * and sets an error at once.
 */
#include <gtest/gtest.h>

#include <SQLiteCpp/Statement.h>

#include <string>

#include "util/base64.hpp"
#include "json/json.hpp"
#include "send_fixture.hpp"
#include "storage/collections.hpp"
#include "storage/history.hpp"
#include "support/capture_server.hpp"
#include "support/captured_log.hpp"
#include "support/folder_requests.hpp"
#include "support/stored_history.hpp"
#include "ui/handlers/client_choice.hpp"
#include "ui/handlers/graphql_introspection_query.hpp"
#include "ui/handlers/graphql_send.hpp"
#include "ui/app_fixture.hpp"
#include "util/ascii.hpp"

namespace brimlet {
namespace {

using namespace std::chrono_literals;

// A GraphQL endpoint on loopback with answers of every kind, two of which wait until released.
struct GraphQLEndpoint {
    test::LoopbackHttpServer http;
    // Guards waiting and released, which server threads and the test thread share. The one
    // condition variable serves both directions: handlers announce that they have arrived, and the
    // test announces the release.
    std::mutex mutex;
    std::condition_variable changed;
    // Counts held requests since the endpoint was built and never goes down, so a second round in
    // the same test waits for 2, not 1.
    int waiting = 0;
    bool released = false;

    // Builds a minimal introspection answer. The type name appears as the query type and in the
    // type list, so the parsed schema tells which path answered. Doubled braces are literal ones
    // to fmt.
    static std::string introspection_of(std::string_view type) {
        return fmt::format(R"({{"data":{{"__schema":{{"queryType":{{"name":"{}"}},"types":[{{"kind":"OBJECT","name":"{}"}}],"directives":[]}}}}}})",
                           type, type);
    }

    GraphQLEndpoint() {
        // One request per connection, so no server thread lingers on a kept-alive connection when
        // the endpoint stops.
        http.server().set_keep_alive_max_count(1);
        // Blocks the answer until release(). Waiting gives up the lock, so other handlers and the
        // test can still get in. After 20 seconds it answers anyway, which keeps a failed test
        // from hanging. The routes copy this lambda, since the local one is gone when the
        // constructor returns.
        auto held = [this](httplib::Response& res, std::string body) {
            std::unique_lock lock(mutex);
            ++waiting;
            changed.notify_all();
            changed.wait_for(lock, 20s, [this] { return released; });
            res.set_content(std::move(body), "application/json");
        };
        // The keys are sent as z before a, so a test can see that the viewer sorts them.
        http.server().Post("/graphql", [](const httplib::Request&, httplib::Response& res) {
            res.set_header("X-Trace", "t1");
            res.set_content(R"({"data":{"z":1,"a":{"b":[true,null]}}})", "application/graphql-response+json");
        });
        http.server().Post("/slow", [held](const httplib::Request&, httplib::Response& res) {
            held(res, R"({"data":{"which":"slow"}})");
        });
        http.server().Post("/fast", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(R"({"data":{"which":"fast"}})", "application/json");
        });
        http.server().Post("/schema-slow", [held](const httplib::Request&, httplib::Response& res) {
            held(res, introspection_of("Slow"));
        });
        http.server().Post("/schema-fast", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(introspection_of("Fast"), "application/json");
        });
        http.server().Post("/bad-gateway", [](const httplib::Request&, httplib::Response& res) {
            res.status = 502;
            res.set_content(page(), "text/html");
        });
        http.server().Post("/huge", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(huge_body(), "application/json");
        });
        http.start();
    }
    // Releases before stopping: stop() has to wait for running handlers, and a held one could
    // otherwise take up to 20 seconds.
    ~GraphQLEndpoint() {
        release();
        http.stop();
    }

    // Whole JSON, but longer than the engine keeps.
    static std::string huge_body() { return R"({"data":{"blob":")" + std::string(10'485'760, 'x') + R"("}})"; }
    // Each repeated paragraph has 23 bytes, so the page is well over the 200 bytes that the error
    // message quotes.
    static std::string page() {
        std::string html = "<!DOCTYPE html><html><head><title>502 Bad Gateway</title></head><body>";
        for (int i = 0; i < 20; ++i) html += "<p>upstream is gone</p>";
        return html + "</body></html>";
    }
    // Returns false if count requests have not arrived within 10 seconds. That is shorter than the
    // 20 seconds a handler holds, so a request just seen here is still being held.
    bool wait_for_held(int count) {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, 10s, [&] { return waiting >= count; });
    }
    // The flag stays set, so later held requests pass straight through until a test sets it back
    // to false.
    void release() {
        std::lock_guard lock(mutex);
        released = true;
        changed.notify_all();
    }
};

std::optional<GraphQLNotice> failed(std::string text) { return GraphQLNotice{std::move(text), NoticeTone::Failure}; }

struct GraphQLHandler : test::SendFixture {
    GraphQLEndpoint endpoint;
    std::vector<std::string> copied;

    GraphQLHandler() {
        app.services.platform.clipboard.write_text = [this](std::string text) { copied.push_back(std::move(text)); };
    }

    GraphQLView& view() { return app.state.graphql_view; }
    // Wraps a tab message in the app's own message type and passes on whether a task was started.
    bool graphql(GraphQLMessage message) { return dispatch(message::GraphQL{std::move(message)}); }
    void set_query(std::string text) { view().query_editor = text_editor_with_text(std::move(text)); }

    // Reads the history from the database, newest first: the tests below take rows[0] as the
    // latest save.
    std::vector<HistoryRecord> history_rows_in_file() {
        auto rows = test::stored_history(app.services.db);
        EXPECT_TRUE(rows);
        return rows ? *rows : std::vector<HistoryRecord>{};
    }
};

TEST_F(GraphQLHandler, ASendGoesOutAsTheTabDescribesIt) {
    test::CaptureServer capture;
    view().endpoint = capture.url("/graphql?v=1");
    set_query("query Q($id: ID) { node(id: $id) { id } }");
    // The id is far beyond 64 bits and must go out digit for digit. The body is written again from
    // the parsed JSON, so the keys come out sorted and 1e2 becomes 100.0.
    view().variables_editor = text_editor_with_text(R"({"id": 123456789012345678901234567890, "b": 1, "a": [1e2]})");
    view().operation_name = "Q";
    // The content type typed here, in odd letter case, must replace the default one instead of
    // joining it. The Authorization row competes with the bearer token set below.
    view().headers.rows = {{"", "dropped", 0, false}, {"content-TYPE", "text/plain", 1, false},
                           {"Authorization", "Custom 1", 2, false}, {"X-Blank", " kept ", 3, false}};
    view().auth = auth::BearerToken{"tok"};

    ASSERT_TRUE(graphql(graphql_msg::Send{}));
    // Sending is set during the dispatch itself, before any result is applied, so the pane shows
    // progress at once.
    EXPECT_EQ(view().response_pane.status, RequestStatus(request_status::Sending{}));
    ASSERT_EQ(apply_results(), 1u);

    auto seen = capture.requests();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].method, "POST");
    EXPECT_EQ(seen[0].target, "/graphql?v=1");
    EXPECT_EQ(seen[0].body,
              "{\n  \"query\": \"query Q($id: ID) { node(id: $id) { id } }\",\n  \"variables\": {\n    \"a\": [\n      "
              "100.0\n    ],\n    \"b\": 1,\n    \"id\": 123456789012345678901234567890\n  },\n  \"operationName\": "
              "\"Q\"\n}");
    std::vector<std::string> content_types;
    std::vector<std::string> authorizations;
    for (const auto& [name, value] : seen[0].headers) {
        // Header names are compared without regard to case, so a second content type under another
        // spelling would be caught.
        if (ascii_iequals(name, "content-type")) content_types.push_back(value);
        if (ascii_iequals(name, "authorization")) authorizations.push_back(value);
        EXPECT_NE(value, "dropped");
    }
    EXPECT_EQ(content_types, std::vector<std::string>{"text/plain"});
    // A typed Authorization header does not suppress the one made from the auth settings: both go
    // out, the typed one first.
    EXPECT_EQ(authorizations, (std::vector<std::string>{"Custom 1", "Bearer tok"}));

    // The capture server answers "ok", which is no GraphQL response.
    EXPECT_EQ(view().response_pane.status, RequestStatus(request_status::Done{}));
    EXPECT_EQ(view().response_pane.response_editor.text, "Error 1: Failed to parse GraphQL response: ok");
    EXPECT_EQ(view().response_pane.response_status, std::optional<std::uint16_t>(200));
}

TEST_F(GraphQLHandler, AuthorizationOfEachKind) {
    GraphQLView copy = new_graphql_view();
    const GraphQLRequestBody body{"{ a }", std::nullopt, std::nullopt};
    // Builds the request without sending it and returns the header lines other than Content-Type,
    // which leaves what the auth setting added.
    auto authorization = [&](Auth auth) {
        copy.auth = std::move(auth);
        HttpRequest request = graphql_http_request(copy, body);
        std::vector<std::string> values;
        for (const auto& [name, value] : request.headers) {
            if (name != "Content-Type") values.push_back(name + ": " + value);
        }
        return values;
    };
    using Lines = std::vector<std::string>;
    EXPECT_EQ(authorization(auth::Basic{"", ""}), Lines{});
    // A password without a user name still makes a header, with the colon kept in front.
    EXPECT_EQ(authorization(auth::Basic{"", "pw"}), Lines{"Authorization: Basic " + base64_encode(":pw")});
    // The six bytes of "ann:pw" make two full base64 groups, YW5u and OnB3, so there is no
    // padding.
    EXPECT_EQ(authorization(auth::Basic{"ann", "pw"}), Lines{"Authorization: Basic YW5uOnB3"});
    EXPECT_EQ(authorization(auth::BearerToken{""}), Lines{});
    EXPECT_EQ(authorization(auth::ApiKey{"X-Key", "", ApiKeyLocation::Header}), Lines{"X-Key: "});
    EXPECT_EQ(authorization(auth::ApiKey{"", "v", ApiKeyLocation::Header}), Lines{});
    // A digest answer is computed from the server's challenge, so no header can be prepared in
    // advance.
    EXPECT_EQ(authorization(auth::Digest{"ann", "pw"}), Lines{});
    OAuth2Config oauth2 = default_oauth2_config();
    // The request builder must leave a token it finds in the config alone, and the empty result
    // below proves that it does.
    oauth2.access_token = "never-sent";
    EXPECT_EQ(authorization(auth::OAuth2{oauth2}), Lines{});

    copy.endpoint = "https://api.test/graphql";
    // Tests the escaping of both key and value: a space becomes %20 and the ampersand %26, which
    // would otherwise start a new parameter, while the unreserved characters - . _ ~ stay as they
    // are.
    copy.auth = auth::ApiKey{"api key", "a&b c-._~", ApiKeyLocation::Query};
    EXPECT_EQ(graphql_http_request(copy, body).url, "https://api.test/graphql?api%20key=a%26b%20c-._~");
    // The endpoint already has a query, so the key is joined with an ampersand instead of a
    // question mark.
    copy.endpoint = "https://api.test/graphql?x=1";
    EXPECT_EQ(graphql_http_request(copy, body).url, "https://api.test/graphql?x=1&api%20key=a%26b%20c-._~");
    // The question mark here lies after the #, so it belongs to the fragment and the URL counts as
    // having no query. Searching the whole string for one would wrongly join with an ampersand.
    copy.endpoint = "https://api.test/#?frag";
    // The key goes before the fragment, which is never sent.
    EXPECT_EQ(graphql_http_request(copy, body).url, "https://api.test/?api%20key=a%26b%20c-._~#?frag");

    // Pins what an untouched tab sends: a JSON content type, the default config and no auth.
    // Variables and operation name are left out of the body when absent, not written as null.
    HttpRequest digest = graphql_http_request(new_graphql_view(), body);
    EXPECT_EQ(digest.method.kind, HttpMethodKind::POST);
    EXPECT_EQ(digest.headers, (HeaderList{{"Content-Type", "application/json"}}));
    EXPECT_EQ(digest.body, std::optional<std::string>("{\n  \"query\": \"{ a }\"\n}"));
    EXPECT_EQ(digest.config, request_config_default());
    EXPECT_EQ(digest.auth, std::optional<Auth>(auth::None{}));
}

TEST_F(GraphQLHandler, TheEnvironmentFillsTheRequestButNotTheTab) {
    test::CaptureServer capture;
    // The server's port is known only at run time, so the request can arrive only if {{port}} was
    // replaced before sending.
    app.state.active_environment = test::environment(1, "local", {{"port", std::to_string(capture.port())},
                                                            {"token", "secret"}});
    view().endpoint = "http://127.0.0.1:{{port}}/graphql";
    view().headers.rows = {{"X-Token", "{{token}}", 0, false}};
    ASSERT_TRUE(graphql(graphql_msg::Send{}));
    apply_results();
    auto seen = capture.requests();
    ASSERT_EQ(seen.size(), 1u);
    bool found = false;
    for (const auto& [name, value] : seen[0].headers) found = found || (ascii_iequals(name, "X-Token") && value == "secret");
    EXPECT_TRUE(found);
    // Replacement must happen on a copy. Writing it back would put the value of one environment
    // into the tab for good.
    EXPECT_EQ(view().endpoint, "http://127.0.0.1:{{port}}/graphql");

    ASSERT_TRUE(graphql(graphql_msg::SaveToHistory{}));
    apply_results();
    ASSERT_FALSE(app.state.history_panel.entries.empty());
    // History keeps the placeholders as well, so a saved entry follows whichever environment is
    // active later.
    EXPECT_EQ(app.state.history_panel.entries[0].url, "http://127.0.0.1:{{port}}/graphql");
}

TEST_F(GraphQLHandler, ABodyThatFailsToBuildSendsNothing) {
    // A query of nothing but blanks counts as empty.
    set_query("  \n ");
    EXPECT_FALSE(graphql(graphql_msg::Send{}));
    EXPECT_EQ(view().response_pane.status, RequestStatus(request_status::Error{"Error: Validation error: Query cannot be empty"}));

    set_query("{ a }");
    view().variables_editor = text_editor_with_text("{");
    EXPECT_FALSE(graphql(graphql_msg::Send{}));
    EXPECT_EQ(view().response_pane.status, RequestStatus(request_status::Error{
                                 "Error: Validation error: Invalid variables JSON: EOF while parsing an object at line 1 "
                                 "column 1"}));
    // Both failures were reported directly in the view, so nothing may be left in the queue of
    // results.
    EXPECT_EQ(ui.queued(), 0u);

    // The send shortcut sends in GraphQL mode.
    view().variables_editor = text_editor_with_text("");
    view().endpoint = endpoint.http.url("/graphql");
    // SendCurrent names no tab, so the mode has to point it at the GraphQL one.
    app.state.mode = RequestKind::GraphQL;
    ASSERT_TRUE(dispatch(shell_message::SendCurrent{}));
    apply_results();
    EXPECT_EQ(view().response_pane.status, RequestStatus(request_status::Done{}));
}

TEST_F(GraphQLHandler, AnAnswerIsReadWhateverItsStatus) {
    view().endpoint = endpoint.http.url("/graphql");
    graphql(graphql_msg::Send{});
    apply_results();
    // The viewer shows just the contents of "data", indented and with sorted keys: the server sent
    // z first, and here a leads.
    EXPECT_EQ(view().response_pane.response_editor.text, "{\n  \"a\": {\n    \"b\": [\n      true,\n      null\n    ]\n  },\n  \"z\": 1\n}");
    EXPECT_EQ(view().response_pane.response_content_type, std::optional<std::string>("application/graphql-response+json"));
    bool traced = false;
    for (const auto& [name, value] : view().response_headers) {
        // The content type is kept in its own field of the pane and must not appear a second time
        // in the header list.
        EXPECT_FALSE(ascii_iequals(name, "content-type"));
        traced = traced || (ascii_iequals(name, "X-Trace") && value == "t1");
    }
    EXPECT_TRUE(traced);

    view().endpoint = endpoint.http.url("/bad-gateway");
    graphql(graphql_msg::Send{});
    apply_results();
    EXPECT_EQ(view().response_pane.response_status, std::optional<std::uint16_t>(502));
    // An HTML error page is no GraphQL response, so the message quotes its first 200 bytes, and
    // the 502 is still shown as the status.
    EXPECT_EQ(view().response_pane.response_editor.text,
              "Error 1: Failed to parse GraphQL response: " + GraphQLEndpoint::page().substr(0, 200));

    // A body cut at the engine's limit says so, and shows what was read, cut for the viewer.
    view().endpoint = endpoint.http.url("/huge");
    graphql(graphql_msg::Send{});
    apply_results();
    // The JSON around the blob takes 20 bytes, so the whole body has 10485780 bytes, 20 more than
    // the limit of 10485760. Losing the end breaks the JSON, so it cannot be parsed.
    const std::size_t huge = GraphQLEndpoint::huge_body().size();
    const std::string why = fmt::format(
        "Error 1: Response truncated ({} bytes total, showing first 10485760 bytes): too large to read as a GraphQL "
        "response",
        huge);
    const std::string& shown = view().response_pane.response_editor.text;
    EXPECT_TRUE(shown.starts_with(why + "\n\n{\"data\":{\"blob\":\"xxx")) << shown.substr(0, 300);
    EXPECT_TRUE(shown.ends_with(fmt::format("x\n\n--- Response truncated ({} bytes total) ---", huge)));
    // The size reported is that of the full body, not of the part that was kept.
    EXPECT_EQ(view().response_pane.response_size, std::optional<std::uint64_t>(huge));

    view().endpoint = endpoint.http.url("/huge");
    // A truncated schema answer is an error as well, but it is shown in the tab's notice, not in
    // the response pane.
    graphql(graphql_msg::FetchSchema{});
    apply_results();
    EXPECT_EQ(view().notice,
              failed(fmt::format("Schema fetch failed: Parse error: Failed to parse introspection response: "
                                 "Response truncated ({} bytes total, showing first 10485760 bytes)",
                                 huge)));

    // Started and stopped again just to get a port on which nobody listens, so the connection
    // fails. The URL is taken while the server still runs.
    test::LoopbackHttpServer closed;
    closed.start();
    view().endpoint = closed.url("/graphql");
    closed.stop();
    graphql(graphql_msg::Send{});
    apply_results();
    const auto* error = std::get_if<request_status::Error>(&view().response_pane.status);
    ASSERT_TRUE(error);
    EXPECT_TRUE(error->text.starts_with("Error: HTTP error: ")) << error->text;
}

TEST_F(GraphQLHandler, AnEarlierSendOrFetchThatFinishesLastIsDropped) {
    view().endpoint = endpoint.http.url("/slow");
    ASSERT_TRUE(graphql(graphql_msg::Send{}));
    // Makes sure the first request has reached the server before the second starts; without this
    // the two might not overlap and the test would prove nothing.
    ASSERT_TRUE(endpoint.wait_for_held(1));
    view().endpoint = endpoint.http.url("/fast");
    ASSERT_TRUE(graphql(graphql_msg::Send{}));
    ASSERT_EQ(apply_results(1), 1u);
    EXPECT_EQ(view().response_pane.response_editor.text, "{\n  \"which\": \"fast\"\n}");
    // The later send aborted the earlier one: nothing of it arrives, and the answer shown stays.
    endpoint.release();
    // Waits for the aborted send to end. Checking the queue earlier could miss a result that was
    // still on its way.
    ASSERT_TRUE(started_tasks_finished()) << "the earlier send never ended";
    EXPECT_EQ(ui.queued(), 0u);
    EXPECT_EQ(view().response_pane.response_editor.text, "{\n  \"which\": \"fast\"\n}");

    endpoint.released = false;
    view().endpoint = endpoint.http.url("/schema-slow");
    ASSERT_TRUE(graphql(graphql_msg::FetchSchema{}));
    // Two, because the count still includes the slow send from the first half of the test.
    ASSERT_TRUE(endpoint.wait_for_held(2));
    view().endpoint = endpoint.http.url("/schema-fast");
    ASSERT_TRUE(graphql(graphql_msg::FetchSchema{}));
    apply_results(1);
    ASSERT_TRUE(view().schema);
    EXPECT_EQ(view().schema->query_type, std::optional<std::string>("Fast"));
    // The loading flag belongs to the latest fetch, so it is cleared when that one finishes, even
    // though the earlier fetch is still held by the server.
    EXPECT_FALSE(view().schema_loading);
    endpoint.release();
    apply_results(1);
    // The slow schema has been released by now and must not replace the newer one.
    EXPECT_EQ(view().schema->query_type, std::optional<std::string>("Fast"));
}

TEST_F(GraphQLHandler, SavingToHistoryKeepsTheTabsRequestAndLastResponse) {
    set_query("{ before }");
    // These variables are not valid JSON. Saving must still work, unlike sending, so they are left
    // out of the stored request, and so is the blank operation name.
    view().variables_editor = text_editor_with_text("{bad");
    view().operation_name = "  ";
    graphql(graphql_msg::ToggleSaveMenu{});
    ASSERT_TRUE(graphql(graphql_msg::SaveToHistory{}));
    apply_results();
    EXPECT_FALSE(view().save_menu_open);
    EXPECT_EQ(view().notice, (GraphQLNotice{"Saved to history"}));
    auto rows = history_rows_in_file();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].method, "GRAPHQL");
    EXPECT_EQ(rows[0].url, view().endpoint);
    // Nothing has been sent yet, so the response columns stay null instead of holding zeros.
    EXPECT_FALSE(rows[0].status);
    EXPECT_FALSE(rows[0].duration_ms);
    EXPECT_FALSE(rows[0].response_data);
    EXPECT_EQ(rows[0].request_data, std::optional<std::string>(R"({"query":"{ before }"})"));
    ASSERT_EQ(app.state.history_panel.entries.size(), 1u);
    EXPECT_EQ(app.state.history_panel.entries[0].id, rows[0].id);

    view().endpoint = endpoint.http.url("/graphql");
    view().variables_editor = text_editor_with_text(R"({"n": 1})");
    graphql(graphql_msg::Send{});
    apply_results();
    ASSERT_TRUE(graphql(graphql_msg::SaveToHistory{}));
    apply_results();
    rows = history_rows_in_file();
    ASSERT_EQ(rows.size(), 2u);
    // The newest row comes first, so this is the save made after the send.
    EXPECT_EQ(rows[0].status, std::optional<std::uint16_t>(200));
    ASSERT_TRUE(rows[0].duration_ms);
    EXPECT_EQ(*rows[0].duration_ms, static_cast<std::int64_t>(view().response_pane.response_duration->whole_millis()));
    EXPECT_EQ(rows[0].request_data, std::optional<std::string>(R"({"query":"{ before }","variables":{"n":1}})"));
    // The stored response is the parsed one written out again: compact, with sorted keys and an
    // empty errors list that the server never sent.
    EXPECT_EQ(rows[0].response_data,
              std::optional<std::string>(R"({"data":{"a":{"b":[true,null]},"z":1},"errors":[]})"));

    // A failed send leaves no response behind.
    set_query("");
    graphql(graphql_msg::Send{});
    ASSERT_TRUE(graphql(graphql_msg::SaveToHistory{}));
    apply_results();
    rows = history_rows_in_file();
    EXPECT_FALSE(rows[0].status);
    EXPECT_FALSE(rows[0].response_data);

    // Without its table the insert must fail, which makes a real database error without any faked
    // storage.
    SQLite::Statement drop(app.services.db.connection, "DROP TABLE request_history");
    drop.exec();
    ASSERT_TRUE(graphql(graphql_msg::SaveToHistory{}));
    apply_results();
    ASSERT_TRUE(view().notice);
    EXPECT_TRUE(view().notice->text.starts_with("Failed to save: Database error: ")) << view().notice->text;
    EXPECT_TRUE(view().notice->tone == NoticeTone::Failure);
    // The three earlier saves are still listed. A reload after the failure would have had no table
    // to read from.
    EXPECT_EQ(app.state.history_panel.entries.size(), 3u);  // not reloaded
}

TEST_F(GraphQLHandler, SavingToACollectionStoresTheTypedRequest) {
    auto created = create_collection(app.services.db, "GraphQL");
    ASSERT_TRUE(created);
    const std::int32_t collection = created->front().id;
    auto folder = insert_folder(app.services.db, collection, "Queries", std::nullopt);
    ASSERT_TRUE(folder);

    // The request name takes the first 50 characters of the URL. The fixed part has 23, the x's
    // bring it to 43, the accented letter to 44, and six y's fill the rest. That letter takes two
    // bytes, so a cut at 50 bytes would leave only five y's.
    view().endpoint = "https://api.test/{{v}}/" + std::string(20, 'x') + "\xC3\xA9" + std::string(40, 'y');
    set_query("{ a }");
    view().variables_editor = text_editor_with_text(R"({"b":2,"a":1})");
    view().headers.rows = {{"X-A", "1", 0, false}, {"", "no key", 1, false}};
    OAuth2Config oauth2 = default_oauth2_config();
    oauth2.client_id = "cid";
    // The secret and the token share one marker text, so a single search of the stored auth data
    // finds either. The client id is allowed to be stored and proves that the data was written at
    // all.
    oauth2.client_secret = "hidden";
    oauth2.access_token = "hidden";
    view().auth = auth::OAuth2{oauth2};

    graphql(graphql_msg::ToggleSaveMenu{});
    graphql(graphql_msg::SaveToCollection{folder->id, collection});
    EXPECT_FALSE(view().save_menu_open);
    EXPECT_EQ(view().notice, (GraphQLNotice{"Saved to collection GraphQL"}));
    // The sidebar must match the database straight after the save, without a separate reload by
    // the user.
    EXPECT_EQ(app.state.collections_sidebar.collections, *list_collections(app.services.db));

    auto saved = test::folder_requests(app.services.db, collection, folder->id);
    ASSERT_TRUE(saved);
    ASSERT_EQ(saved->size(), 1u);
    const NewSavedRequest& row = saved->front().fields;
    EXPECT_EQ(row.name, "GraphQL Request - https://api.test/{{v}}/" + std::string(20, 'x') + "\xC3\xA9" +
                            std::string(6, 'y'));
    EXPECT_EQ(row.method, "POST");
    EXPECT_EQ(row.url, view().endpoint);
    // The row marked "no key" is not stored.
    EXPECT_EQ(row.headers, (StoredPairs{{"X-A", "1"}}));
    EXPECT_TRUE(row.params.empty());
    EXPECT_EQ(row.body, std::optional<std::string>(R"({"query":"{ a }","variables":{"a":1,"b":2}})"));
    EXPECT_EQ(row.body_type, BodyType::GraphQL);
    EXPECT_EQ(row.auth_type, AuthKind::OAuth2);
    ASSERT_TRUE(row.auth_data);
    EXPECT_EQ(row.auth_data->find("hidden"), std::string::npos);
    EXPECT_NE(row.auth_data->find("cid"), std::string::npos);
    // The tab's config was left at its defaults, and the record then holds no config at all.
    EXPECT_FALSE(row.config_json);
    EXPECT_FALSE(row.scripts);

    const auto sidebar_before = app.state.collections_sidebar.collections;
    // Added behind the sidebar's back. If the failed save below reloaded the list, this collection
    // would turn up in it and the final comparison would fail.
    create_collection(app.services.db, "Not yet shown");
    // No collection has this id, so the database refuses the request.
    graphql(graphql_msg::SaveToCollection{std::nullopt, 9999});
    ASSERT_TRUE(view().notice);
    EXPECT_TRUE(view().notice->text.starts_with("Failed to save: Database error: ")) << view().notice->text;
    EXPECT_TRUE(view().notice->tone == NoticeTone::Failure);
    EXPECT_EQ(app.state.collections_sidebar.collections, sidebar_before);
}

TEST_F(GraphQLHandler, SettingsThatNeedTheirOwnClientBuildItOnce) {
    view().endpoint = endpoint.http.url("/graphql");
    // A key path alone does not call for a separate client, so the cache stays empty after the
    // send.
    view().config.tls.client_key_path = "/nonexistent/key.pem";
    graphql(graphql_msg::Send{});
    apply_results();
    EXPECT_TRUE(app.services.client_cache.empty());

    view().config.tls.client_key_path.reset();
    // Turning verification off does need a separate client. The query and the schema fetch use the
    // same config, hence the same cache key, so the second one finds the client that the first one
    // built.
    view().config.tls.verify_ssl = false;
    graphql(graphql_msg::Send{});
    apply_results();
    graphql(graphql_msg::FetchSchema{});
    apply_results();
    EXPECT_EQ(app.services.client_cache.size(), 1u);
    EXPECT_TRUE(app.services.client_cache.contains(client_cache_key(view().config)));
    EXPECT_EQ(view().response_pane.status, RequestStatus(request_status::Done{}));

    // A client that cannot be built is logged and fails the query and the schema fetch: no other client sends.
    test::CapturedLog log("brimlet_client::ui::handlers::graphql");
    // Back to the default, so the CA path is the one TLS setting that now asks for a separate
    // client.
    view().config.tls.verify_ssl = true;
    const std::string missing = (temp.path / "missing-ca.pem").string();
    view().config.tls.ca_cert_path = missing;
    // The same text is expected in the response pane, in the schema notice and in the log, with a
    // different prefix in each.
    const std::string error = "HTTP error: Failed to read CA cert " + missing + ": No such file or directory (os error 2)";
    EXPECT_FALSE(graphql(graphql_msg::Send{}));  // no task: nothing goes out
    EXPECT_EQ(view().response_pane.status, RequestStatus(request_status::Error{"Error: " + error}));
    EXPECT_FALSE(graphql(graphql_msg::FetchSchema{}));
    EXPECT_EQ(view().notice, failed("Schema fetch failed: " + error));
    // The fetch failed before any task started, so no result will arrive to clear the flag; it
    // must already be off.
    EXPECT_FALSE(view().schema_loading);
    // A failed build leaves nothing in the cache. The one entry is the client built earlier.
    EXPECT_EQ(app.services.client_cache.size(), 1u);
    auto errors = log.texts(spdlog::level::err);
    // One for the send and one for the fetch: the failure is not remembered, so the build is tried
    // again.
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0], "Failed to build custom client: " + error);
}

TEST_F(GraphQLHandler, TheSchemaFetchPostsTheIntrospectionQuery) {
    // This server answers "ok", which is not JSON. The fetch therefore ends in a parse error, but
    // the request it recorded can still be checked.
    test::CaptureServer capture;
    view().endpoint = capture.url("/");
    view().auth = auth::BearerToken{"t"};
    ASSERT_TRUE(graphql(graphql_msg::FetchSchema{}));
    EXPECT_TRUE(view().schema_loading);
    apply_results();
    // Loading must end on failure too, or the tab would go on showing a fetch that is over.
    EXPECT_FALSE(view().schema_loading);
    EXPECT_EQ(view().notice, failed("Schema fetch failed: Parse error: Failed to parse introspection response: "
                                    "expected value at line 1 column 1"));
    auto seen = capture.requests();
    ASSERT_EQ(seen.size(), 1u);
    // The query text holds characters that JSON escapes, so the expected body is built with the
    // JSON string writer instead of by hand. There are no variables and no operation name in it.
    std::string expected = "{\n  \"query\": ";
    json::append_json_string(expected, INTROSPECTION_QUERY);
    EXPECT_EQ(seen[0].body, expected + "\n}");
}

}  // namespace
}  // namespace brimlet
