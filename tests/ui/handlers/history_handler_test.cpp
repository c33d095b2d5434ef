/*
 * Drives the history panel's messages against a real SQLite database and checks the state they
 * leave in the panel, tabs, views and toasts. Rows come either from requests really sent to a
 * local capture server or from direct inserts. A direct insert does not reach the panel, so those
 * tests list the entries again or run a search before they rely on the panel. Lists are newest
 * first, which decides the index by which a test finds its row.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "data/json_forms.hpp"
#include "send_fixture.hpp"
#include "storage/history.hpp"
#include "support/capture_server.hpp"
#include "ui/views/http_request_view/url_params.hpp"
#include "util/ascii.hpp"

namespace brimlet {
namespace {

struct HistoryHandler : test::SendFixture {
    test::CaptureServer capture;

    // Sends the document from a tab of its own and applies the answer.
    void send(RequestDocument document) {
        dispatch(shell_msg::NewTab{});
        app.state.tabs.back().document = std::move(document);
        ASSERT_TRUE(tab_message(app.state.tabs.size() - 1, http_msg::Send{}));
        apply_results();
    }
    // Reads the panel, not the database. On an empty list at() throws, which ends the test as a
    // failure instead of reading past the end.
    std::int32_t newest_id() const { return app.state.history_panel.entries.at(0).id; }
    std::string last_toast() const { return app.state.toasts.items.empty() ? std::string() : app.state.toasts.items.back().text; }
    // Writes a row straight to the database with a fixed status of 200 and 5 ms, without any
    // request being sent.
    void record(const std::string& method, const std::string& url, std::optional<std::string> request = std::nullopt,
                std::optional<std::string> response = std::nullopt) {
        ASSERT_TRUE(insert_history(app.services.db, method, url, 200, 5, request, response));
    }
};

// What the wire shows of a request, with the multipart boundary (random per send) made fixed.
struct Wire {
    std::string method;
    std::string target;
    // Kept as a list, so the comparison also notices a header that is repeated, missing or in
    // another place.
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    bool operator==(const Wire&) const = default;
};

Wire wire_of(const test::CapturedRequest& request) {
    Wire wire{request.method, request.target, {}, request.body};
    std::string boundary;
    // Name and value are copies, so the captured request keeps its real boundary.
    for (auto [name, value] : request.headers) {
        if (ascii_iequals(name, "content-type") && value.starts_with("multipart/form-data; boundary=")) {
            // 30 is the length of "multipart/form-data; boundary=", so the rest of the value is
            // the boundary itself.
            boundary = value.substr(30);
            value = "multipart/form-data; boundary=B";
        }
        wire.headers.emplace_back(name, value);
    }
    // The boundary occurs before each part and at the end, so it is replaced until no more is
    // found. Other requests leave it empty and must skip the loop, because a search for an empty
    // string succeeds at once and would never end.
    for (std::size_t pos; !boundary.empty() && (pos = wire.body.find(boundary)) != std::string::npos;) {
        wire.body.replace(pos, boundary.size(), "B");
    }
    return wire;
}

// Starts from a new document, so what a test does not set keeps its default.
RequestDocument document(std::string method, std::string url, StoredPairs headers = {}) {
    RequestDocument doc = new_request_document();
    doc.method = std::move(method);
    set_url_and_mirror_query(doc, std::move(url));
    replace_key_value_rows(doc.headers, headers);
    return doc;
}

// Each case is sent, opened from its history entry and sent again, and the two captured requests
// must be equal. This catches parts that are lost on the way through storage as well as parts that
// come back twice, such as a header held both as a row and as a setting.
TEST_F(HistoryHandler, AnOpenedEntrySendsTheSameWireRequestOnce) {
    const auto file = temp.path / "upload.txt";
    std::ofstream(file) << "file contents";
    std::vector<RequestDocument> cases;
    {
        // The %20 has to come back still encoded, and the two headers in their order.
        auto doc = document("GET", capture.url("/q?a=1&b=x%20y"), {{"X-One", "1"}, {"Accept", "text/plain"}});
        doc.auth = auth::Basic{"user", "pa:ss"};
        cases.push_back(doc);
    }
    {
        auto doc = document("POST", capture.url("/json"), {{"X-Trace", "t"}});
        doc.body.body_editor = text_editor_with_text("{\"a\": 1}");
        // Only the raw type is set and no Content-Type row is given, so a header row added on
        // opening would show up in the comparison.
        doc.body.raw_body_type = RawBodyType::Json;
        doc.auth = auth::BearerToken{"tok"};
        cases.push_back(doc);
    }
    {
        auto doc = document("GET", capture.url("/key?z=9"));
        // The key joins a query that is already there. If the stored URL still held it, setting
        // the auth again would send it twice and the targets would differ.
        doc.auth = auth::ApiKey{"api_key", "k 1", ApiKeyLocation::Query};
        cases.push_back(doc);
    }
    {
        auto doc = document("DELETE", capture.url("/key"));
        // The same question for a key sent as a header: a stored row for it would double the
        // header.
        doc.auth = auth::ApiKey{"X-Api-Key", "secret", ApiKeyLocation::Header};
        cases.push_back(doc);
    }
    {
        auto doc = document("POST", capture.url("/form"));
        doc.body.body_mode = BodyMode::FormUrlEncoded;
        // The space and the "&" in the value must be encoded, or the body would read as more
        // fields than the two rows.
        doc.body.form_rows = {{"x", "1", 0, false}, {"y", "a b&c", 1, false}};
        // The rows above use ids 0 and 1, so the next free id is 2.
        doc.body.next_form_id = 2;
        cases.push_back(doc);
    }
    {
        auto doc = document("POST", capture.url("/multi"));
        doc.body.body_mode = BodyMode::Multipart;
        // One text part and one file part; the file made at the top of the test has to stay in
        // place for both sends.
        doc.body.multipart_rows = {{"note", "hello", 0, MultipartKind::Text},
                                   {"upload", file.string(), 1, MultipartKind::File}};
        doc.body.next_multipart_id = 2;
        cases.push_back(doc);
    }
    {
        // Here the user's own Content-Type row names the type, and it must come back as that one
        // row.
        auto doc = document("PUT", capture.url("/csv"), {{"Content-Type", "text/csv"}});
        doc.body.body_editor = text_editor_with_text("a,b\n1,2\n");
        cases.push_back(doc);
    }
    for (std::size_t i = 0; i < cases.size(); ++i) {
        send(cases[i]);
        // Counted after the send, which opens a tab itself. The opened entry goes to the end, so
        // its index equals this old count.
        const std::size_t tabs = app.state.tabs.size();
        dispatch(history_msg::OpenHistoryEntry{newest_id()});
        ASSERT_EQ(app.state.tabs.size(), tabs + 1);
        EXPECT_EQ(app.state.active_tab, tabs);
        // The row keeps no credential: the user gives it again before the same request goes out.
        app.state.tabs[app.state.active_tab].document.auth = cases[i].auth;
        ASSERT_TRUE(tab_message(app.state.active_tab, http_msg::Send{}));
        apply_results();
        auto seen = capture.requests();
        // The server keeps its requests over all cases: case i has its first send at index 2i and
        // its second at 2i + 1. For case 3 these are 6 and 7, out of 8.
        ASSERT_EQ(seen.size(), 2 * (i + 1));
        EXPECT_EQ(wire_of(seen[2 * i + 1]), wire_of(seen[2 * i])) << "case " << i << ": " << seen[2 * i].target;
    }
}

// The token goes out in a header of its own, which must not come back as a header row. The opened
// document therefore has exactly the one row the user wrote, while the kind of auth and the client
// id return in the auth settings.
TEST_F(HistoryHandler, AnOAuthEntryOpensWithoutAnEmptyBearerRow) {
    OAuth2Config config = default_oauth2_config();
    config.access_token = "SECRET";
    config.client_id = "client";
    auto doc = document("GET", capture.url("/o"), {{"Accept", "*/*"}});
    doc.auth = auth::OAuth2{config};
    send(doc);
    dispatch(history_msg::OpenHistoryEntry{newest_id()});
    const RequestDocument& opened = app.state.tabs.back().document;
    ASSERT_EQ(opened.headers.rows.size(), 1u);
    EXPECT_EQ(opened.headers.rows[0].key, "Accept");
    ASSERT_TRUE(std::holds_alternative<auth::OAuth2>(opened.auth));
    EXPECT_EQ(std::get<auth::OAuth2>(opened.auth).config.client_id, "client");
}

// A GraphQL or WebSocket entry opens in its own view with what was stored, and the mode switches there; an HTTP
// entry opened from another mode brings the HTTP tabs back.
TEST_F(HistoryHandler, EachKindOpensInItsOwnViewAndMode) {
    record("GRAPHQL", "https://g/graphql",
           std::string(R"({"query":"query Q($id: ID!) { user(id: $id) { name } }","variables":{"id":"7"},"operationName":"Q"})"),
           std::string("{\"data\":{}}"));
    record("WS", "ws://127.0.0.1:1/socket",
           std::string(R"({"config":{},"headers":[["X-Token","abc"],["Origin","http://o"]],"subprotocol":"chat.v2","url":"ws://127.0.0.1:1/socket"})"),
           std::string("log"));
    record("GRAPHQL", "https://g/bare");  // no stored body: the URL alone
    record("GET", "https://h/plain");
    // Newest first turns the order of the inserts round: 0 is the plain GET, 1 the bare GraphQL
    // row, 2 the WebSocket row and 3 the full GraphQL row.
    auto entries = *list_history_entries(app.services.db, "");
    const std::size_t tabs = app.state.tabs.size();

    dispatch(history_msg::OpenHistoryEntry{entries[3].id});
    EXPECT_EQ(app.state.mode, RequestKind::GraphQL);
    EXPECT_EQ(app.state.graphql_view.endpoint, "https://g/graphql");
    EXPECT_EQ(app.state.graphql_view.query_editor.text, "query Q($id: ID!) { user(id: $id) { name } }");
    // The variables are stored as compact JSON and shown indented by two spaces.
    EXPECT_EQ(app.state.graphql_view.variables_editor.text, "{\n  \"id\": \"7\"\n}");
    EXPECT_EQ(app.state.graphql_view.operation_name, "Q");

    dispatch(history_msg::OpenHistoryEntry{entries[1].id});
    EXPECT_EQ(app.state.graphql_view.endpoint, "https://g/bare");
    // The query is still that of the entry opened before: a row without a body replaces the
    // endpoint and leaves the editor alone.
    EXPECT_EQ(app.state.graphql_view.query_editor.text, "query Q($id: ID!) { user(id: $id) { name } }");

    dispatch(history_msg::OpenHistoryEntry{entries[2].id});
    EXPECT_EQ(app.state.mode, RequestKind::WebSocket);
    EXPECT_EQ(app.state.websocket_view.url, "ws://127.0.0.1:1/socket");
    EXPECT_EQ(app.state.websocket_view.headers,
              (std::vector<std::pair<std::string, std::string>>{{"X-Token", "abc"}, {"Origin", "http://o"}}));
    EXPECT_EQ(app.state.websocket_view.subprotocol, "chat.v2");
    EXPECT_EQ(app.state.tabs.size(), tabs);  // no HTTP tab for either

    // The view is in WebSocket mode at this point, so the entry has to switch the mode as well as
    // add a tab.
    dispatch(history_msg::OpenHistoryEntry{entries[0].id});
    EXPECT_EQ(app.state.mode, RequestKind::Http);
    ASSERT_EQ(app.state.tabs.size(), tabs + 1);
    EXPECT_EQ(app.state.active_tab, tabs);
    EXPECT_EQ(app.state.tabs.back().document.url, "https://h/plain");

    // A row no longer stored opens nothing.
    dispatch(shell_msg::SetMode{RequestKind::GraphQL});
    // No row has this id. The mode was set to GraphQL just before, so that a wrong switch to HTTP
    // would be seen.
    dispatch(history_msg::OpenHistoryEntry{9999});
    EXPECT_EQ(app.state.tabs.size(), tabs + 1);
    EXPECT_EQ(app.state.mode, RequestKind::GraphQL);
}

// A WebSocket session comes back with the settings its row holds; a value that does not fit its field, or of
// another type, leaves the field as it is.
TEST_F(HistoryHandler, AWebSocketEntryRestoresItsSettings) {
    record("WS", "wss://h/a",
           std::string(R"({"config":{"connect_timeout_ms":4000,"ping_interval_ms":0,"tls":{"ca_cert_pem":"PEM",)"
                       R"("client_cert_pem":null,"client_key_pem":null,"skip_verify":true}},"headers":[],)"
                       R"("reconnect":{"auto_reconnect":true,"max_reconnect_attempts":3,"reconnect_delay_ms":1234},)"
                       R"("subprotocol":"","url":"wss://h/a"})"));
    // None of these values can be taken over: -1 is negative, "5" is a string, 1 is not a boolean,
    // 4294967296 is one more than 32 unsigned bits hold, and 2.5 is not whole.
    record("WS", "wss://h/b",
           std::string(R"({"config":{"connect_timeout_ms":-1,"ping_interval_ms":"5","tls":{"skip_verify":1}},)"
                       R"("reconnect":{"max_reconnect_attempts":4294967296,"reconnect_delay_ms":2.5}})"));
    auto entries = *list_history_entries(app.services.db, "");
    WebSocketView& view = app.state.websocket_view;
    // Set beforehand so that the later check proves something: a stored null clears the field,
    // unlike a value of the wrong type, which leaves it.
    view.config.tls.client_cert_pem = "kept until a row says otherwise";

    dispatch(history_msg::OpenHistoryEntry{entries[1].id});
    EXPECT_EQ(view.config.connect_timeout_ms, 4000u);
    // Zero is a value like others and is taken over, not treated as missing.
    EXPECT_EQ(view.config.ping_interval_ms, 0u);
    EXPECT_TRUE(view.config.tls.skip_verify);
    EXPECT_EQ(view.config.tls.ca_cert_pem, "PEM");
    EXPECT_FALSE(view.config.tls.client_cert_pem);
    EXPECT_TRUE(view.auto_reconnect);
    EXPECT_EQ(view.max_reconnect_attempts, 3u);
    EXPECT_EQ(view.reconnect_delay_ms, 1234u);

    // Must follow the first entry, whose settings are the ones that have to survive. The URL does
    // fit and changes, which shows that the row was opened and only its unfit values were passed
    // over.
    dispatch(history_msg::OpenHistoryEntry{entries[0].id});
    EXPECT_EQ(view.url, "wss://h/b");
    EXPECT_EQ(view.config.connect_timeout_ms, 4000u);
    EXPECT_EQ(view.config.ping_interval_ms, 0u);
    EXPECT_TRUE(view.config.tls.skip_verify);
    EXPECT_EQ(view.max_reconnect_attempts, 3u);
    EXPECT_EQ(view.reconnect_delay_ms, 1234u);
}

TEST_F(HistoryHandler, DeleteAndClearKeepTheListTrueToTheDatabase) {
    for (int i = 0; i < 3; ++i) record("GET", "https://h/" + std::to_string(i));
    app.state.history_panel.entries = *list_history_entries(app.services.db, "");
    const std::int32_t first = app.state.history_panel.entries[0].id;

    // Opens the details of the entry about to be deleted, so the test can see that they close with
    // it.
    dispatch(history_msg::ShowHistoryDetails{first});
    dispatch(history_msg::AskDeleteHistoryEntry{first});
    dispatch(history_msg::ConfirmDeleteHistoryEntry{first});
    EXPECT_EQ(history_rows(), 2);
    EXPECT_EQ(app.state.history_panel.entries.size(), 2u);
    EXPECT_FALSE(app.state.history_panel.details_entry);

    // Refused by the database: the entry stays listed, the failure is shown.
    app.services.db.connection.exec("PRAGMA query_only = ON");
    // With query_only on, SQLite refuses writes but still answers reads, so the list can be read
    // again after the failure.
    const std::int32_t second = app.state.history_panel.entries[0].id;
    dispatch(history_msg::AskDeleteHistoryEntry{second});
    dispatch(history_msg::ConfirmDeleteHistoryEntry{second});
    EXPECT_EQ(app.state.history_panel.entries.size(), 2u);
    // The question is closed after a failure too, leaving the toast to tell the user.
    EXPECT_FALSE(app.state.history_panel.deleting_entry);
    EXPECT_TRUE(last_toast().starts_with("Failed to delete history entry: ")) << last_toast();

    dispatch(history_msg::AskClearHistory{});
    dispatch(history_msg::ConfirmClearHistory{});
    EXPECT_EQ(app.state.history_panel.entries.size(), 2u);  // listed again: still stored
    EXPECT_FALSE(app.state.history_panel.confirm_clear);
    EXPECT_TRUE(last_toast().starts_with("Failed to clear history: ")) << last_toast();

    // Writes are allowed again, so the same clear now succeeds. The search text is set first to
    // give the clear something to reset.
    app.services.db.connection.exec("PRAGMA query_only = OFF");
    dispatch(history_msg::HistorySearchChanged{"h/"});
    dispatch(history_msg::AskClearHistory{});
    dispatch(history_msg::ConfirmClearHistory{});
    EXPECT_EQ(history_rows(), 0);
    EXPECT_TRUE(app.state.history_panel.entries.empty());
    EXPECT_TRUE(app.state.history_panel.search_query.empty());
}

TEST_F(HistoryHandler, ALockedDatabaseFailsTheDeleteVisibly) {
    record("GET", "https://h/locked");
    app.state.history_panel.entries = *list_history_entries(app.services.db, "");
    // Shortens the wait for the lock to 50 ms, so the delete fails quickly instead of holding up
    // the test.
    app.services.db.connection.setBusyTimeout(50);
    // A second connection to the same file is needed because a connection is not blocked by its
    // own lock. The name must be that of the fixture's database.
    SQLite::Database other((temp.path / "tovrelund.db").string(), SQLite::OPEN_READWRITE);
    // Held until the rollback, this lock keeps the other connection from writing, so the delete
    // below runs into the busy timeout.
    other.exec("BEGIN EXCLUSIVE");
    dispatch(history_msg::ConfirmDeleteHistoryEntry{newest_id()});
    other.exec("ROLLBACK");
    EXPECT_EQ(app.state.history_panel.entries.size(), 1u);
    EXPECT_TRUE(last_toast().starts_with("Failed to delete history entry: ")) << last_toast();
}

TEST_F(HistoryHandler, SearchRunsOnEveryEditAndAFailureIsAnError) {
    record("GET", "https://h/alpha");
    record("POST", "https://h/beta", std::string("{}"), std::string("Alpha in the body"));
    record("PUT", "https://h/gamma");
    dispatch(history_msg::HistorySearchChanged{"a"});
    EXPECT_EQ(app.state.history_panel.entries.size(), 3u);
    // "alp" finds the first row by its URL and the second by "Alpha" in its response, so the
    // search covers the bodies and ignores case. The third row has it nowhere.
    dispatch(history_msg::HistorySearchChanged{"alp"});
    ASSERT_EQ(app.state.history_panel.entries.size(), 2u);
    // The filter applied to the panel's list must not drop the row that matched only by its body.
    EXPECT_EQ(filtered_history_entries(app.state.history_panel).size(), 2u);
    dispatch(history_msg::HistoryMethodFilter{"POST"});
    ASSERT_EQ(app.state.history_panel.entries.size(), 1u);
    EXPECT_EQ(app.state.history_panel.entries[0].url, "https://h/beta");
    // Choosing the active method again turns the filter off. The search text stays in force, so
    // two rows come back and not three.
    dispatch(history_msg::HistoryMethodFilter{"POST"});
    EXPECT_EQ(app.state.history_panel.method_filter, "");
    EXPECT_EQ(app.state.history_panel.entries.size(), 2u);

    // Without the table the next search has to fail. The list is then emptied, so that no results
    // of the earlier search stand under the new text.
    app.services.db.connection.exec("DROP TABLE request_history");
    dispatch(history_msg::HistorySearchChanged{"alph"});
    EXPECT_TRUE(app.state.history_panel.entries.empty());
    EXPECT_TRUE(last_toast().starts_with("Failed to search history: ")) << last_toast();
    EXPECT_EQ(app.state.toasts.items.back().kind, ToastKind::Error);
}

// Details are looked up by id when they are asked for, and the response must be exactly the text
// that was stored.
TEST_F(HistoryHandler, DetailsReadTheStoredTextsById) {
    record("GET", "https://h/d", std::string("{}"), std::string("{\"stored\":true}"));
    app.state.history_panel.entries = *list_history_entries(app.services.db, "");
    dispatch(history_msg::ShowHistoryDetails{newest_id()});
    ASSERT_TRUE(app.state.history_panel.details_entry);
    EXPECT_EQ(app.state.history_panel.details_entry->response_data, std::optional<std::string>("{\"stored\":true}"));
    // An id with no row also closes the details that were open, so the old entry is not shown in
    // its place.
    dispatch(history_msg::ShowHistoryDetails{12345});
    EXPECT_FALSE(app.state.history_panel.details_entry);
    // Opened again first, because the failed lookup has already closed the details and the close
    // message would otherwise have nothing to do.
    dispatch(history_msg::ShowHistoryDetails{newest_id()});
    dispatch(history_msg::CloseHistoryDetails{});
    EXPECT_FALSE(app.state.history_panel.details_entry);
}

}  // namespace
}  // namespace brimlet
