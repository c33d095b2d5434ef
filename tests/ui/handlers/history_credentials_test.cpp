// History rows hold no credential: what the SQLite file and its write-ahead log hold after real sends, a saved
// GraphQL request and a closed WebSocket session is read byte for byte.

#include <fstream>
#include <functional>
#include <iterator>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "data/json_forms.hpp"
#include "installed_connection.hpp"
#include "protocols/websocket/ws_log.hpp"
#include "send_fixture.hpp"
#include "storage/history.hpp"
#include "support/stored_history.hpp"
#include "ui/views/http_request_view/request_conversions.hpp"
#include "ui/views/http_request_view/url_params.hpp"
#include "util/base64.hpp"

namespace brimlet {
namespace {

std::string file_bytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

struct HistoryCredentials : test::SendFixture {
    // The database file and its write-ahead log, as they are on disk now.
    std::string stored_bytes() {
        const std::filesystem::path file = temp.path / database_file_name;
        return file_bytes(file) + file_bytes(std::filesystem::path(file.string() + "-wal"));
    }
    void expect_not_stored(const std::vector<std::string>& secrets, const std::string& what) {
        const std::string bytes = stored_bytes();
        ASSERT_FALSE(bytes.empty());
        for (const std::string& secret : secrets) {
            EXPECT_EQ(bytes.find(secret), std::string::npos) << what << ": " << secret;
        }
    }
    HistoryRecord newest_row() {
        auto rows = test::stored_history(app.services.db);
        EXPECT_TRUE(rows && !rows->empty());
        return rows && !rows->empty() ? rows->front() : HistoryRecord{};
    }
    HttpRequest newest_request() {
        auto request = deserialize_http_request(newest_row().request_data.value_or(""));
        EXPECT_TRUE(request);
        return request ? *request : HttpRequest{};
    }
    // Sends the document and waits for its response; `routed`: the peer's route saw it (a request through the
    // peer as a proxy reaches no route, yet is answered).
    void send(RequestDocument document, bool routed = true) {
        const std::size_t before = peer.requests().size();
        const std::int64_t rows = history_rows();
        app.state.tabs[0].document = std::move(document);
        ASSERT_TRUE(tab_message(0, http_msg::Send{}));
        apply_results();
        ASSERT_EQ(history_rows(), rows + 1) << "no response was recorded";
        if (routed) {
            ASSERT_EQ(peer.requests().size(), before + 1) << "the request did not reach the peer";
        }
    }
    RequestDocument document(std::string method, std::string url) {
        RequestDocument document = new_request_document();
        document.method = std::move(method);
        set_url_and_mirror_query(document, std::move(url));
        replace_key_value_rows(document.headers, {});
        return document;
    }
};

TEST_F(HistoryCredentials, NoKindOfCredentialReachesTheFile) {
    const std::string base = peer.http.url("");
    const std::string port = base.substr(base.rfind(':') + 1);
    struct Case {
        std::string name;
        std::function<RequestDocument()> make;
        std::vector<std::string> secrets;
        std::function<void(const HttpRequest&)> kept;  // what the row still says of the credential
    };
    const std::vector<Case> cases = {
        {"Basic",
         [&] {
             auto d = document("GET", peer.http.url("/json"));
             d.auth = auth::Basic{"ann", "basic-SECRET-1"};
             return d;
         },
         {"basic-SECRET-1", base64_encode("ann:basic-SECRET-1")},
         [](const HttpRequest& r) {
             EXPECT_EQ(r.auth, std::optional<Auth>(auth::Basic{"ann", ""}));
             EXPECT_TRUE(r.headers.empty());
         }},
        {"Digest",
         [&] {
             auto d = document("GET", peer.http.url("/json"));
             d.auth = auth::Digest{"dan", "digest-SECRET-2"};
             return d;
         },
         {"digest-SECRET-2"},
         [](const HttpRequest& r) { EXPECT_EQ(r.auth, std::optional<Auth>(auth::Digest{"dan", ""})); }},
        {"Bearer token",
         [&] {
             auto d = document("GET", peer.http.url("/json"));
             d.auth = auth::BearerToken{"bearer-SECRET-3"};
             return d;
         },
         {"bearer-SECRET-3"},
         [](const HttpRequest& r) {
             EXPECT_EQ(r.auth, std::optional<Auth>(auth::BearerToken{""}));
             EXPECT_TRUE(r.headers.empty());
         }},
        {"API key in a header",
         [&] {
             auto d = document("GET", peer.http.url("/json"));
             d.auth = auth::ApiKey{"X-Api-Key", "apikey-SECRET-4", ApiKeyLocation::Header};
             return d;
         },
         {"apikey-SECRET-4"},
         [](const HttpRequest& r) {
             EXPECT_EQ(r.auth, std::optional<Auth>(auth::ApiKey{"X-Api-Key", "", ApiKeyLocation::Header}));
         }},
        {"API key in the query",
         [&] {
             auto d = document("GET", peer.http.url("/json?page=2"));
             d.auth = auth::ApiKey{"api_key", "apikey-SECRET-5", ApiKeyLocation::Query};
             return d;
         },
         {"apikey-SECRET-5"},
         [&](const HttpRequest& r) { EXPECT_EQ(r.url, peer.http.url("/json?page=2")); }},
        {"password in the URL",
         [&] { return document("GET", "http://ann:url-SECRET-6@127.0.0.1:" + port + "/json"); },
         {"url-SECRET-6"},
         [&](const HttpRequest& r) { EXPECT_EQ(r.url, "http://ann:@127.0.0.1:" + port + "/json"); }},
        {"credential headers",
         [&] {
             auto d = document("GET", peer.http.url("/json"));
             replace_key_value_rows(d.headers, {{"Authorization", "Token hdr-SECRET-7"},
                                                {"cookie", "sid=cookie-SECRET-8"},
                                                {"Proxy-Authorization", "Basic proxyhdr-SECRET-9"},
                                                {"X-Plain", "kept"}});
             return d;
         },
         {"hdr-SECRET-7", "cookie-SECRET-8", "proxyhdr-SECRET-9"},
         [](const HttpRequest& r) {
             EXPECT_EQ(r.headers,
                       (HeaderList{{"Authorization", ""}, {"cookie", ""}, {"Proxy-Authorization", ""}, {"X-Plain", "kept"}}));
         }},
        {"proxy password",
         [&] {
             // The peer answers as the proxy, so the exchange gets a response.
             auto d = document("GET", "http://127.0.0.1:" + port + "/json");
             d.request_config.proxy = ProxyConfig{base, ProxyAuth{"pu", "proxy-SECRET-10"}};
             return d;
         },
         {"proxy-SECRET-10", base64_encode("pu:proxy-SECRET-10")},
         [](const HttpRequest& r) {
             ASSERT_TRUE(r.config.proxy && r.config.proxy->auth);
             EXPECT_EQ(r.config.proxy->auth->username, "pu");
             EXPECT_EQ(r.config.proxy->auth->password, "");
         }},
    };
    for (const Case& c : cases) {
        send(c.make(), c.name != "proxy password");
        expect_not_stored(c.secrets, c.name);
        c.kept(newest_request());
        const HistoryRecord row = newest_row();
        EXPECT_EQ(row.url, newest_request().url) << c.name;
    }
    // The peer was sent every credential.
    auto seen = peer.requests();
    EXPECT_EQ(seen[0].headers.find("Authorization")->second, "Basic " + base64_encode("ann:basic-SECRET-1"));
    EXPECT_EQ(seen[4].target, "/json?page=2&api_key=apikey-SECRET-5");
    EXPECT_EQ(seen[6].headers.find("Cookie")->second, "sid=cookie-SECRET-8");
}

// A secret variable's value is kept as its placeholder wherever it went: a header, the URL (its query, through the
// parameter rows) and the body; a variable that is not secret is kept with its value.
TEST_F(HistoryCredentials, ASecretVariableIsKeptAsItsPlaceholder) {
    EnvironmentRecord env{7, "dev", {{"tok", "env-SECRET-11"}, {"plain", "visible-value"}}, std::nullopt, {"tok"}};
    app.state.active_environment = env;
    RequestDocument d = document("POST", peer.http.url("/echo?q={{tok}}&p={{plain}}"));
    replace_key_value_rows(d.headers, {{"X-Token", "t={{tok}}"}, {"X-Plain", "{{plain}}"}});
    d.body.body_editor = text_editor_with_text(R"({"v":"{{tok}}","w":"{{plain}}"})");
    send(std::move(d));

    const auto seen = peer.requests().back();
    EXPECT_EQ(seen.headers.find("X-Token")->second, "t=env-SECRET-11");
    EXPECT_EQ(seen.body, R"({"v":"env-SECRET-11","w":"visible-value"})");
    expect_not_stored({"env-SECRET-11"}, "secret variable");

    const HttpRequest kept = newest_request();
    // The query is sent percent-encoded: the placeholder's braces too.
    EXPECT_EQ(kept.url, peer.http.url("/echo?q=%7B%7Btok%7D%7D&p=visible-value"));
    EXPECT_EQ(newest_row().url, kept.url);
    EXPECT_EQ(kept.headers, (HeaderList{{"X-Token", "t={{tok}}"},
                                        {"X-Plain", "visible-value"},
                                        {"Content-Type", "application/json"}}));
    EXPECT_EQ(kept.body, std::optional<std::string>(R"({"v":"{{tok}}","w":"visible-value"})"));
    auto response = deserialize_http_response(newest_row().response_data.value_or(""));
    ASSERT_TRUE(response);
    EXPECT_EQ(response->url, kept.url);
}

// A pre-request action that puts a secret variable into a header: the placeholder is kept there too.
TEST_F(HistoryCredentials, ASecretVariableSetByAPreRequestActionIsKeptAsItsPlaceholder) {
    app.state.active_environment =
        EnvironmentRecord{7, "dev", {{"tok", "env-SECRET-12"}}, std::nullopt, {"tok"}};
    RequestDocument d = document("GET", peer.http.url("/json"));
    d.scripts.pre_request_editor =
        text_editor_with_text(R"([{"action":"set_header","key":"X-Scripted","value":"v={{tok}}"}])");
    send(std::move(d));
    EXPECT_EQ(peer.requests().back().headers.find("X-Scripted")->second, "v=env-SECRET-12");
    expect_not_stored({"env-SECRET-12"}, "scripted header");
    EXPECT_EQ(newest_request().headers, (HeaderList{{"X-Scripted", "v={{tok}}"}}));
}

TEST_F(HistoryCredentials, AGraphQLRowKeepsNoPassword) {
    GraphQLView& view = app.state.graphql_view;
    view.endpoint = "http://ann:gql-SECRET-13@127.0.0.1:1/graphql";
    view.query_editor = text_editor_with_text("{ me { id } }");
    replace_key_value_rows(view.headers, {{"Authorization", "Bearer gqlhdr-SECRET-14"}});
    view.auth = auth::BearerToken{"gqlauth-SECRET-15"};
    ASSERT_TRUE(dispatch(message::GraphQL{graphql_msg::SaveToHistory{}}));
    apply_results();
    const HistoryRecord row = newest_row();
    EXPECT_EQ(row.method, "GRAPHQL");
    EXPECT_EQ(row.url, "http://ann:@127.0.0.1:1/graphql");
    expect_not_stored({"gql-SECRET-13", "gqlhdr-SECRET-14", "gqlauth-SECRET-15"}, "GraphQL");
}

TEST_F(HistoryCredentials, AWebSocketSessionRowKeepsNoCredential) {
    WebSocketView& view = app.state.websocket_view;
    view.url = "ws://ann:ws-SECRET-16@127.0.0.1:1/socket";
    view.headers = {{"Authorization", "Bearer wshdr-SECRET-17"},
                    {"Cookie", "sid=wscookie-SECRET-18"},
                    {"Proxy-Authorization", "Basic wsproxy-SECRET-19"},
                    {"X-Plain", "kept"}};
    test::InstalledConnection connection = test::install_connection(app.state, app.services);
    const auto generation = app.state.websocket_connection_generation;
    dispatch(message::WebSocket{
        ws_msg::WebSocketEvent{generation, ws_event::Message{make_log_entry("<", WsMessageType::Text, "hi"), 2}}});
    ASSERT_TRUE(dispatch(message::WebSocket{ws_msg::WebSocketEvent{generation, ws_event::Closed{"Connection closed"}}}));
    apply_results();

    const HistoryRecord row = newest_row();
    EXPECT_EQ(row.method, "WS");
    EXPECT_EQ(row.url, "ws://ann:@127.0.0.1:1/socket");
    const auto request = nlohmann::json::parse(row.request_data.value_or("{}"));
    EXPECT_EQ(request["headers"],
              nlohmann::json::parse(
                  R"([["Authorization",""],["Cookie",""],["Proxy-Authorization",""],["X-Plain","kept"]])"));
    EXPECT_EQ(request["url"], "ws://ann:@127.0.0.1:1/socket");
    expect_not_stored({"ws-SECRET-16", "wshdr-SECRET-17", "wscookie-SECRET-18", "wsproxy-SECRET-19"}, "WebSocket");
}

// A reopened row names what it was stored without, and sends none of it until the user gives each a value again.
TEST_F(HistoryCredentials, AReopenedRowNamesItsLeftOutCredentialsAndSendsThemOnlyOnceGiven) {
    const std::string base = peer.http.url("");
    const std::string port = base.substr(base.rfind(':') + 1);
    RequestDocument d = document("GET", "http://ann:url-SECRET-20@127.0.0.1:" + port + "/json");
    d.auth = auth::BearerToken{"bearer-SECRET-21"};
    replace_key_value_rows(d.headers, {{"Cookie", "sid=cookie-SECRET-22"}, {"X-Plain", "kept"}});
    send(std::move(d));
    const std::size_t sent = peer.requests().size();

    ASSERT_FALSE(dispatch(message::History{history_msg::OpenHistoryEntry{newest_row().id}}));
    ASSERT_EQ(app.state.tabs.size(), 2u);
    const std::size_t tab = app.state.active_tab;
    EXPECT_EQ(toast_texts().back(),
              "This history entry was stored without its credentials. Enter them again before sending: Bearer token, "
              "header \"Cookie\", URL password");

    // Sending now sends nothing, and the tab says why.
    EXPECT_FALSE(tab_message(tab, http_msg::Send{}));
    const std::string refused =
        "Not sent: enter the credentials the history entry was stored without: Bearer token, header \"Cookie\", URL "
        "password";
    EXPECT_EQ(toast_texts().back(), refused);
    EXPECT_EQ(app.state.tabs[tab].response_pane.status, RequestStatus(request_status::Error{"Error: " + refused}));
    EXPECT_EQ(peer.requests().size(), sent);

    // Given again, they go out.
    RequestDocument& reopened = app.state.tabs[tab].document;
    reopened.auth = auth::BearerToken{"bearer-again"};
    replace_key_value_rows(reopened.headers, {{"Cookie", "sid=again"}, {"X-Plain", "kept"}});
    set_url_and_mirror_query(reopened, "http://ann:pw-again@127.0.0.1:" + port + "/json");
    ASSERT_TRUE(tab_message(tab, http_msg::Send{}));
    apply_results();
    ASSERT_EQ(peer.requests().size(), sent + 1);
    const auto seen = peer.requests().back();
    EXPECT_EQ(seen.headers.find("Authorization")->second, "Bearer bearer-again");
    EXPECT_EQ(seen.headers.find("Cookie")->second, "sid=again");
}

TEST_F(HistoryCredentials, AReopenedSessionRowDoesNotConnectWithoutItsLeftOutHeader) {
    WebSocketView& view = app.state.websocket_view;
    view.url = "ws://127.0.0.1:1/socket";
    view.headers = {{"Authorization", "Bearer wshdr-SECRET-23"}, {"X-Plain", "kept"}};
    test::InstalledConnection connection = test::install_connection(app.state, app.services);
    const auto generation = app.state.websocket_connection_generation;
    dispatch(message::WebSocket{
        ws_msg::WebSocketEvent{generation, ws_event::Message{make_log_entry("<", WsMessageType::Text, "hi"), 2}}});
    ASSERT_TRUE(dispatch(message::WebSocket{ws_msg::WebSocketEvent{generation, ws_event::Closed{"Connection closed"}}}));
    apply_results();

    view.headers.clear();
    ASSERT_FALSE(dispatch(message::History{history_msg::OpenHistoryEntry{newest_row().id}}));
    EXPECT_EQ(view.headers, (std::vector<std::pair<std::string, std::string>>{{"Authorization", ""}, {"X-Plain", "kept"}}));
    EXPECT_EQ(toast_texts().back(), "This history entry was stored without its credentials. Enter them again before "
                                    "sending: header \"Authorization\"");
    // No attempt starts: nothing would carry the header's value.
    EXPECT_FALSE(dispatch(message::WebSocket{ws_msg::Connect{}}));
    EXPECT_EQ(view.connection_state,
              ConnectionState(connection_state::Error{
                  "Not sent: enter the credentials the history entry was stored without: header \"Authorization\""}));
    view.headers[0].second = "Bearer again";
    EXPECT_TRUE(dispatch(message::WebSocket{ws_msg::Connect{}}));
}

}  // namespace
}  // namespace brimlet
