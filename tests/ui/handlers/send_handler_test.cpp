#include <functional>
#include <set>

#include <gtest/gtest.h>

#include "data/json_forms.hpp"
#include "protocols/scripts/script_json.hpp"
#include "send_fixture.hpp"
#include "storage/history.hpp"
#include "support/captured_log.hpp"
#include "ui/handlers/http_request_send.hpp"
#include "ui/views/http_request_view/request_credentials.hpp"

namespace brimlet {
namespace {

struct SendHandler : test::SendFixture {
    void set_url(std::size_t index, std::string url) { tab_message(index, document_msg::UrlChanged{std::move(url)}); }
    HttpRequest history_request(const HistoryRecord& record) {
        EXPECT_TRUE(record.request_data);
        auto request = deserialize_http_request(record.request_data.value_or(""));
        EXPECT_TRUE(request);
        return request ? *request : HttpRequest{};
    }
    // Lists hold light rows; the stored texts are read by id.
    HistoryRecord stored(const HistoryEntry& entry) {
        auto record = get_history_entry(app.services.db, entry.id);
        EXPECT_TRUE(record);
        return record ? *record : HistoryRecord{};
    }
};

TEST_F(SendHandler, AResponseLandsInTheTabAndInTheHistoryFile) {
    set_url(0, peer.http.url("/json?x=1&y=a+b"));
    ASSERT_TRUE(tab_message(0, http_msg::Send{}));
    EXPECT_EQ(app.state.tabs[0].response_pane.status, RequestStatus(request_status::Sending{}));
    EXPECT_TRUE(app.state.tabs[0].abort_handle);
    ASSERT_EQ(apply_results(), 1u);

    const HttpRequestView& tab = app.state.tabs[0];
    EXPECT_EQ(tab.response_pane.status, RequestStatus(request_status::Done{}));
    EXPECT_EQ(tab.response_pane.response_status, std::optional<std::uint16_t>(200));
    EXPECT_EQ(tab.response_pane.response_editor.text, "{\n  \"id\": 1,\n  \"title\": \"done\"\n}");
    EXPECT_TRUE(tab.abort_handle);  // kept until the next Send or Cancel

    // The typed query went out once, as typed.
    auto seen = peer.requests();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].target, "/json?x=1&y=a+b");

    ASSERT_EQ(history_rows(), 1);
    ASSERT_EQ(app.state.history_panel.entries.size(), 1u);
    const HistoryRecord row = stored(app.state.history_panel.entries[0]);
    EXPECT_EQ(row.method, "GET");
    EXPECT_EQ(row.url, peer.http.url("/json?x=1&y=a+b"));
    EXPECT_EQ(row.status, std::optional<std::uint16_t>(200));
    EXPECT_EQ(history_request(row).url, row.url);
    auto response = deserialize_http_response(row.response_data.value_or(""));
    ASSERT_TRUE(response);
    EXPECT_EQ(response->body, R"({"id":1,"title":"done"})");

    ASSERT_EQ(app.state.toasts.items.size(), 1u);
    EXPECT_EQ(app.state.toasts.items[0].kind, ToastKind::Success);
    EXPECT_TRUE(app.state.toasts.items[0].text.starts_with("200 " + row.url + " - "));
    EXPECT_TRUE(app.state.toasts.items[0].text.ends_with("ms"));
}

TEST_F(SendHandler, A404IsRecordedWithAWarningAndAFailureIsNot) {
    set_url(0, peer.http.url("/missing"));
    tab_message(0, http_msg::Send{});
    apply_results();
    EXPECT_EQ(history_rows(), 1);
    ASSERT_EQ(app.state.toasts.items.size(), 1u);
    EXPECT_EQ(app.state.toasts.items[0].kind, ToastKind::Warning);
    EXPECT_EQ(app.state.toasts.items[0].text, "404 " + peer.http.url("/missing"));

    std::string refused = [] {
        test::LoopbackHttpServer closed;
        closed.start();
        auto url = closed.url("/gone");
        closed.stop();
        return url;
    }();
    set_url(0, refused);
    tab_message(0, http_msg::Send{});
    apply_results();
    EXPECT_EQ(history_rows(), 1);
    EXPECT_EQ(app.state.history_panel.entries.size(), 1u);
    ASSERT_EQ(app.state.toasts.items.size(), 2u);
    EXPECT_EQ(app.state.toasts.items[1].kind, ToastKind::Error);
    EXPECT_TRUE(app.state.toasts.items[1].text.starts_with("Request failed: ")) << app.state.toasts.items[1].text;
    ASSERT_TRUE(std::holds_alternative<request_status::Error>(app.state.tabs[0].response_pane.status));
}

TEST_F(SendHandler, CancelDeliversNothingAndRecordsNothing) {
    set_url(0, peer.http.url("/slow"));
    tab_message(0, http_msg::Send{});
    ASSERT_TRUE(peer.wait_for_slow(1));
    EXPECT_FALSE(tab_message(0, http_msg::Cancel{}));
    EXPECT_EQ(app.state.tabs[0].response_pane.status, RequestStatus(request_status::Idle{}));
    EXPECT_FALSE(app.state.tabs[0].abort_handle);
    EXPECT_EQ(toast_texts(), std::vector<std::string>{"Request cancelled"});
    EXPECT_EQ(app.state.toasts.items[0].kind, ToastKind::Warning);

    peer.release();
    ASSERT_TRUE(started_tasks_finished()) << "the cancelled send never ended";
    EXPECT_EQ(ui.queued(), 0u);
    EXPECT_TRUE(ui.drain().empty());
    EXPECT_EQ(history_rows(), 0);
    EXPECT_EQ(app.state.tabs[0].response_pane.status, RequestStatus(request_status::Idle{}));

    // A second Cancel has no handle left.
    tab_message(0, http_msg::Cancel{});
    EXPECT_EQ(toast_texts().size(), 1u);
}

TEST_F(SendHandler, CancelDropsAnAnswerAlreadyOnItsWay) {
    set_url(0, peer.http.url("/json"));
    tab_message(0, http_msg::Send{});
    ASSERT_TRUE(ui.wait_for(1));  // answered, not yet applied
    tab_message(0, http_msg::Cancel{});
    EXPECT_EQ(apply_results(), 1u);
    EXPECT_EQ(app.state.tabs[0].response_pane.status, RequestStatus(request_status::Idle{}));
    EXPECT_FALSE(app.state.tabs[0].response_pane.response);
    EXPECT_EQ(history_rows(), 0);
    EXPECT_EQ(toast_texts(), std::vector<std::string>{"Request cancelled"});
}

TEST_F(SendHandler, AResponseFollowsItsTabWhenAnEarlierTabCloses) {
    dispatch(shell_msg::NewTab{});
    dispatch(shell_msg::NewTab{});
    std::uint64_t sender = app.state.tabs[1].id;
    set_url(1, peer.http.url("/slow"));
    tab_message(1, http_msg::Send{});
    ASSERT_TRUE(peer.wait_for_slow(1));
    dispatch(shell_msg::CloseTab{0});
    ASSERT_EQ(app.state.tabs[0].id, sender);

    peer.release();
    apply_results();
    EXPECT_EQ(app.state.tabs[0].response_pane.status, RequestStatus(request_status::Done{}));
    EXPECT_EQ(app.state.tabs[0].response_pane.response_editor.text, "late");
    EXPECT_EQ(app.state.tabs[1].response_pane.status, RequestStatus(request_status::Idle{}));
    EXPECT_FALSE(app.state.tabs[1].response_pane.response);
    EXPECT_EQ(history_rows(), 1);
}

TEST_F(SendHandler, ClosingATabAbortsItsSend) {
    dispatch(shell_msg::NewTab{});
    dispatch(shell_msg::NewTab{});
    set_url(1, peer.http.url("/slow"));
    tab_message(1, http_msg::Send{});
    ASSERT_TRUE(peer.wait_for_slow(1));
    runtime::AbortHandle lifetime = app.state.tabs[1].lifetime;
    dispatch(shell_msg::CloseTab{1});
    EXPECT_TRUE(lifetime.is_aborted());

    peer.release();
    ASSERT_TRUE(started_tasks_finished()) << "the closed tab's send never ended";
    EXPECT_EQ(ui.queued(), 0u);
    for (const auto& tab : app.state.tabs) {
        EXPECT_EQ(tab.response_pane.status, RequestStatus(request_status::Idle{}));
        EXPECT_FALSE(tab.response_pane.response);
    }
    EXPECT_EQ(history_rows(), 0);
    EXPECT_TRUE(app.state.toasts.items.empty());
}

TEST_F(SendHandler, OverlappingSendsEachRecordTheirOwnRequest) {
    set_url(0, peer.http.url("/slow"));
    tab_message(0, http_msg::Send{});
    ASSERT_TRUE(peer.wait_for_slow(1));
    set_url(0, peer.http.url("/json"));
    tab_message(0, document_msg::MethodSelected{"get"});
    tab_message(0, http_msg::Send{});
    apply_results();  // the second answers first
    peer.release();
    apply_results();

    ASSERT_EQ(history_rows(), 2);
    ASSERT_EQ(app.state.history_panel.entries.size(), 2u);
    for (const auto& row : app.state.history_panel.entries) EXPECT_EQ(history_request(stored(row)).url, row.url);
    EXPECT_EQ(app.state.history_panel.entries[0].url, peer.http.url("/slow"));
    EXPECT_EQ(app.state.history_panel.entries[1].url, peer.http.url("/json"));
}

TEST_F(SendHandler, TheHistoryCopyCarriesNoOAuthToken) {
    OAuth2Config config = default_oauth2_config();
    config.access_token = "access-SECRET";
    config.refresh_token = "refresh-SECRET";
    config.client_secret = "client-SECRET";
    config.client_id = "the-client";
    app.state.tabs[0].document.auth = auth::OAuth2{config};
    set_url(0, peer.http.url("/json"));
    tab_message(0, http_msg::Send{});
    apply_results();

    auto seen = peer.requests();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].headers.find("Authorization")->second, "Bearer access-SECRET");

    ASSERT_EQ(app.state.history_panel.entries.size(), 1u);
    std::string stored_text = stored(app.state.history_panel.entries[0]).request_data.value_or("");
    EXPECT_EQ(stored_text.find("SECRET"), std::string::npos) << stored_text;
    HttpRequest request = history_request(stored(app.state.history_panel.entries[0]));
    // The header the token made is the auth's, which keeps no token.
    EXPECT_TRUE(request.headers.empty());
    ASSERT_TRUE(request.auth && std::holds_alternative<auth::OAuth2>(*request.auth));
    EXPECT_EQ(std::get<auth::OAuth2>(*request.auth).config.client_id, "the-client");
    // The tab keeps its tokens.
    EXPECT_EQ(std::get<auth::OAuth2>(app.state.tabs[0].document.auth).config.access_token, "access-SECRET");
}

TEST_F(SendHandler, EnvironmentVariablesArePutIntoTheCopy) {
    std::string base = peer.http.url("");
    app.state.active_environment = EnvironmentRecord{1, "dev", {{"base", base}, {"token", "t0k"}}, std::nullopt, {}};
    HttpRequestView& tab = app.state.tabs[0];
    replace_key_value_rows(tab.document.headers,
                           {{"Authorization", "Bearer {{token}}"}, {"X-Missing", "{{nope}}"}});
    tab_message(0, document_msg::UrlChanged{"{{base}}/json?page=2"});
    tab_message(0, document_msg::ParamsTable{kv_msg::AddRow{}});
    const std::uint64_t added = tab.document.params.rows.back().id;
    tab_message(0, document_msg::ParamsTable{kv_msg::KeyChanged{added, "t"}});
    tab_message(0, document_msg::ParamsTable{kv_msg::ValueChanged{added, "{{token}}"}});
    tab_message(0, http_msg::Send{});
    apply_results();

    auto seen = peer.requests();
    ASSERT_EQ(seen.size(), 1u);
    // The query typed after a placeholder and the row added to it, each sent once.
    EXPECT_EQ(seen[0].target, "/json?page=2&t=t0k");
    EXPECT_EQ(seen[0].headers.find("Authorization")->second, "Bearer t0k");
    EXPECT_EQ(seen[0].headers.find("X-Missing")->second, "{{nope}}");
    // The tab itself keeps its placeholders.
    EXPECT_EQ(app.state.tabs[0].document.url, "{{base}}/json?page=2&t={{token}}");
}

// A placeholder URL whose query the rows also hold (an imported request) sends its query once.
TEST_F(SendHandler, APlaceholderUrlsQueryHeldByTheRowsTooIsSentOnce) {
    app.state.active_environment = EnvironmentRecord{1, "dev", {{"base", peer.http.url("")}, {"p", "2"}}, std::nullopt, {}};
    HttpRequestView& tab = app.state.tabs[0];
    tab.document.url = "{{base}}/json?page={{p}}&q=a%20b";
    replace_key_value_rows(tab.document.params, {{"page", "{{p}}"}, {"q", "a b"}});
    tab_message(0, http_msg::Send{});
    apply_results();
    auto seen = peer.requests();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].target, "/json?page=2&q=a%20b");
}

TEST_F(SendHandler, ANewTabsEndpointQuerySurvivesTheSend) {
    app.state.environments = {EnvironmentRecord{3, "dev", {}, peer.http.url("/json?x=1"), {}}};
    dispatch(env_msg::SelectEnvironment{3});
    dispatch(shell_msg::NewTab{});
    ASSERT_EQ(app.state.tabs.size(), 2u);
    EXPECT_EQ(app.state.tabs[1].document.params.rows.size(), 1u);
    tab_message(1, http_msg::Send{});
    apply_results();
    auto seen = peer.requests();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].target, "/json?x=1");
}

TEST_F(SendHandler, UrlChecksStopTheSendAndSayWhyInTheResponseArea) {
    struct Case {
        std::string url;
        std::string toast;
    };
    for (const auto& c : std::vector<Case>{{"   ", "URL is required"},
                                           {"", "URL is required"},
                                           {"  h.test/path ", "Invalid URL: h.test/path"},
                                           {"http://", "Invalid URL: http://"}}) {
        app.state.toasts.items.clear();
        app.state.tabs[0].document.url = c.url;
        EXPECT_FALSE(tab_message(0, http_msg::Send{}));
        EXPECT_EQ(toast_texts(), std::vector<std::string>{c.toast});
        EXPECT_EQ(app.state.tabs[0].response_pane.status, RequestStatus(request_status::Error{"Error: " + c.toast}));
        EXPECT_FALSE(app.state.tabs[0].abort_handle);
    }
}

TEST_F(SendHandler, TextBodiesThatAreJsonGoOutAsJson) {
    struct Case {
        RawBodyType type;
        std::string body;
        std::string content_type;
    };
    std::vector<Case> cases{
        {RawBodyType::Text, " {\"a\": [1, 2]}\n", "application/json"},
        {RawBodyType::Text, "[1,2]", "application/json"},
        {RawBodyType::Text, "{not json}", "text/plain"},
        {RawBodyType::Text, "\"text\"", "text/plain"},
        {RawBodyType::Html, "{\"a\":1}", "text/html"},
    };
    for (const auto& c : cases) {
        HttpRequestView& tab = app.state.tabs[0];
        tab.document.method = "POST";
        tab.document.url = peer.http.url("/echo");
        tab.document.body.raw_body_type = c.type;
        tab.document.body.body_editor.text = c.body;
        tab_message(0, http_msg::Send{});
        apply_results();
        EXPECT_EQ(app.state.tabs[0].response_pane.response_editor.text, c.content_type) << c.body;
        EXPECT_EQ(app.state.tabs[0].document.body.raw_body_type, c.type);
    }
}

TEST_F(SendHandler, PreRequestActionsRunWithTheEnvironment) {
    app.state.active_environment = EnvironmentRecord{1, "dev", {{"who", "ann"}}, std::nullopt, {}};
    HttpRequestView& tab = app.state.tabs[0];
    tab.document.url = peer.http.url("/missing");
    tab.document.scripts.pre_request_editor = text_editor_with_text(serialize_script_actions(
        {script_action::SetUrl{peer.http.url("/json")}, script_action::Log{"hello {{who}}"},
         script_action::SetHeader{"X-Who", "{{who}}"}}));
    tab_message(0, http_msg::Send{});
    EXPECT_EQ(toast_texts(), std::vector<std::string>{"[Pre-request] hello ann"});
    apply_results();
    auto seen = peer.requests();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].target, "/json");
    EXPECT_EQ(seen[0].headers.find("X-Who")->second, "ann");
    EXPECT_EQ(app.state.history_panel.entries.at(0).url, peer.http.url("/json"));

    app.state.toasts.items.clear();
    app.state.tabs[0].document.scripts.pre_request_editor = text_editor_with_text(
        serialize_script_actions({script_action::Log{"before"}, script_action::SetMethod{"FETCH"}}));
    EXPECT_FALSE(tab_message(0, http_msg::Send{}));
    ASSERT_EQ(app.state.toasts.items.size(), 1u);
    EXPECT_EQ(app.state.toasts.items[0].kind, ToastKind::Error);
    EXPECT_TRUE(app.state.toasts.items[0].text.starts_with("Pre-request script error: ")) << app.state.toasts.items[0].text;
    EXPECT_EQ(app.state.tabs[0].response_pane.status,
              RequestStatus(request_status::Error{"Error: " + app.state.toasts.items[0].text}));
    EXPECT_FALSE(app.state.tabs[0].response_pane.response);
}

TEST_F(SendHandler, TheScriptEditorsAreWhatRunsAndOnesThatDoNotReadSendNothing) {
    HttpRequestView& tab = app.state.tabs[0];
    tab.document.url = peer.http.url("/json");
    tab.document.scripts.post_response_editor = text_editor_with_text(R"([{"action": "log"}])");
    EXPECT_FALSE(tab_message(0, http_msg::Send{}));
    ASSERT_EQ(toast_texts().size(), 1u);
    EXPECT_TRUE(toast_texts()[0].starts_with("Invalid scripts: Parse error: Invalid script: missing field `message`"))
        << toast_texts()[0];
    EXPECT_EQ(app.state.toasts.items[0].kind, ToastKind::Error);
    EXPECT_EQ(app.state.tabs[0].response_pane.status, RequestStatus(request_status::Error{"Error: " + toast_texts()[0]}));

    // Mended, the post-response list runs on the response.
    app.state.toasts.items.clear();
    app.state.tabs[0].document.scripts.post_response_editor =
        text_editor_with_text(R"([{"action": "assert_status", "expected": 201}])");
    tab_message(0, http_msg::Send{});
    apply_results();
    ASSERT_EQ(peer.requests().size(), 1u);
    ASSERT_EQ(toast_texts().size(), 1u);
    EXPECT_TRUE(toast_texts()[0].ends_with("Post-response script error: Assertion failed: expected status 201, got 200"))
        << toast_texts()[0];
}

TEST_F(SendHandler, ClientsForSpecialSettingsAreCachedByTheirKey) {
    HttpRequestView& tab = app.state.tabs[0];
    tab.document.url = peer.http.url("/json");
    tab.document.request_config.tls.client_key_path = "/only/a/key.pem";
    tab_message(0, http_msg::Send{});
    apply_results();
    EXPECT_TRUE(app.services.client_cache.empty());

    app.state.tabs[0].document.request_config.tls.verify_ssl = false;
    tab_message(0, http_msg::Send{});
    apply_results();
    ASSERT_EQ(app.services.client_cache.size(), 1u);
    tab_message(0, http_msg::Send{});
    apply_results();
    EXPECT_EQ(app.services.client_cache.size(), 1u);
    // Another user agent is another client.
    app.state.tabs[0].document.request_config.user_agent = "Other/1.0";
    tab_message(0, http_msg::Send{});
    apply_results();
    EXPECT_EQ(app.services.client_cache.size(), 2u);
    EXPECT_EQ(app.state.tabs[0].response_pane.status, RequestStatus(request_status::Done{}));
    EXPECT_EQ(peer.requests().back().headers.find("User-Agent")->second, "Other/1.0");

    // A client that cannot be built fails the send with its error; nothing is sent, nothing cached.
    const std::size_t sent = peer.requests().size();
    const std::string missing = (temp.path / "missing-ca.pem").string();
    app.state.tabs[0].document.request_config.tls.ca_cert_path = missing;
    test::CapturedLog log("brimlet_client::ui::handlers::http_request");
    tab_message(0, http_msg::Send{});
    apply_results();
    EXPECT_EQ(app.services.client_cache.size(), 2u);
    const std::string error = "HTTP error: Failed to read CA cert " + missing + ": No such file or directory (os error 2)";
    EXPECT_EQ(app.state.tabs[0].response_pane.status, RequestStatus(request_status::Error{"Error: " + error}));
    EXPECT_EQ(toast_texts().back(), "Request failed: " + error);
    EXPECT_EQ(log.texts(spdlog::level::err), std::vector<std::string>{"Failed to build custom client: " + error});
    EXPECT_EQ(peer.requests().size(), sent);
}

TEST(SubstituteTabVariables, ValuesInOrderKeysAndOtherFieldsAsWritten) {
    HttpRequestView tab = new_http_tab(1);
    tab.document.url = "{{base}}/{{a}}";
    tab.document.method = "{{a}}";
    tab.document.body.body_editor.text = "{{a}}{{b}}{{a}}";
    replace_key_value_rows(tab.document.headers, {{"{{a}}", "{{a}}"}});
    replace_key_value_rows(tab.document.params, {{"{{a}}", "{{b}}"}});
    tab.document.body.form_rows = {{"{{a}}", "{{a}}", 0, false}};
    OAuth2Config config = default_oauth2_config();
    config.token_url = "{{base}}/token";
    config.access_token = "{{a}}";
    config.user_code = "{{a}}";
    tab.document.auth = auth::OAuth2{config};
    // Variables apply one after the other: a value that holds a later placeholder is replaced again.
    substitute_variables(tab.document, {{"base", "https://h.test"}, {"a", "{{b}}"}, {"b", "2"}});
    EXPECT_EQ(tab.document.url, "https://h.test/2");
    EXPECT_EQ(tab.document.method, "{{a}}");
    EXPECT_EQ(tab.document.body.body_editor.text, "222");
    EXPECT_EQ(tab.document.headers.rows[0].key, "{{a}}");
    EXPECT_EQ(tab.document.headers.rows[0].value, "2");
    EXPECT_EQ(tab.document.params.rows[0].value, "2");
    EXPECT_EQ(tab.document.body.form_rows[0].value, "{{a}}");
    const OAuth2Config& substituted = std::get<auth::OAuth2>(tab.document.auth).config;
    EXPECT_EQ(substituted.token_url, "https://h.test/token");
    EXPECT_EQ(substituted.access_token, "2");
    EXPECT_EQ(substituted.user_code, "{{a}}");

    for (Auth auth : {Auth(auth::Basic{"{{b}}", "{{b}}"}), Auth(auth::Digest{"{{b}}", "{{b}}"})}) {
        tab.document.auth = auth;
        substitute_variables(tab.document, {{"b", "x"}});
        std::visit([](const auto& kind) {
            if constexpr (requires { kind.user; }) {
                EXPECT_EQ(kind.user + kind.pass, "xx");
            }
        }, tab.document.auth);
    }
    tab.document.auth = auth::ApiKey{"{{b}}", "{{b}}", ApiKeyLocation::Query};
    substitute_variables(tab.document, {{"b", "x"}});
    EXPECT_EQ(tab.document.auth, Auth(auth::ApiKey{"x", "x", ApiKeyLocation::Query}));
}

// Every setting a client is built from tells clients apart; the settings each request carries on its own do not.
TEST(ClientCacheKey, NamesEverySettingTheClientIsBuiltFrom) {
    RequestConfig base = request_config_default();
    EXPECT_FALSE(needs_own_client(base));
    base.tls.client_key_path = "/k.pem";
    EXPECT_FALSE(needs_own_client(base));  // a key without a certificate changes nothing
    base.proxy = ProxyConfig{"http://127.0.0.1:3128", ProxyAuth{"ann", "one"}};
    EXPECT_TRUE(needs_own_client(base));

    std::vector<std::function<void(RequestConfig&)>> changes{
        [](RequestConfig& c) { c.proxy->auth->password = "two"; },
        [](RequestConfig& c) { c.proxy->auth->username = "bob"; },
        [](RequestConfig& c) { c.proxy->auth.reset(); },
        [](RequestConfig& c) { c.proxy->url = "http://127.0.0.1:3129"; },
        [](RequestConfig& c) { c.proxy.reset(); c.proxy_url = "http://127.0.0.1:3128"; },
        [](RequestConfig& c) { c.proxy.reset(); },
        [](RequestConfig& c) { c.user_agent = "Other/1.0"; },
        [](RequestConfig& c) { c.user_agent.clear(); },
        [](RequestConfig& c) { c.cookie_store = false; },
        [](RequestConfig& c) { c.tls.verify_ssl = false; },
        [](RequestConfig& c) { c.tls.ca_cert_path = "/ca.pem"; },
        [](RequestConfig& c) { c.tls.client_cert_path = "/c.pem"; },
        [](RequestConfig& c) { c.tls.client_key_path.reset(); },
        [](RequestConfig& c) { c.timeout = Duration{1, 500'000'000}; },
        // A text that would read as two fields in a key joined by a separator.
        [](RequestConfig& c) { c.proxy->auth->username = "ann|3:one"; c.proxy->auth->password = ""; },
    };
    std::set<std::string> keys{client_cache_key(base)};
    for (const auto& change : changes) {
        RequestConfig changed = base;
        change(changed);
        EXPECT_TRUE(keys.insert(client_cache_key(changed)).second) << keys.size();
    }

    RequestConfig same = base;
    same.retry.max_retries = 3;
    same.redirect_policy = redirect_policy::NoFollow{};
    same.max_redirects = 2;
    EXPECT_EQ(client_cache_key(same), client_cache_key(base));

    RequestConfig other_agent = request_config_default();
    other_agent.user_agent = "Other/1.0";
    EXPECT_TRUE(needs_own_client(other_agent));
    RequestConfig no_cookies = request_config_default();
    no_cookies.cookie_store = false;
    EXPECT_TRUE(needs_own_client(no_cookies));
}

TEST(LeaveOutCredentials, TakesOnlyTheHeaderBuiltFromTheTokenAndEmptiesTheOtherCredentialHeaders) {
    OAuth2Config config = default_oauth2_config();
    config.access_token = "tok";
    config.pkce_verifier = "verifier";
    HttpRequest request;
    request.url = "https://h.test/";
    request.headers = {{"X-Other", "Bearer tok"}, {"Authorization", "Basic x"}, {"Authorization", "Bearer tok"}};
    request.auth = auth::OAuth2{config};
    request.body = "payload";
    leave_out_credentials(request);
    EXPECT_EQ(request.body, std::optional<std::string>("payload"));
    EXPECT_EQ(request.headers, (HeaderList{{"X-Other", "Bearer tok"}, {"Authorization", ""}}));
    const OAuth2Config& kept = std::get<auth::OAuth2>(*request.auth).config;
    EXPECT_TRUE(kept.access_token.empty());
    EXPECT_FALSE(kept.pkce_verifier);

    // What earlier versions kept of the token's header is the auth's too.
    request.headers = {{"Authorization", "Bearer "}};
    leave_out_credentials(request);
    EXPECT_TRUE(request.headers.empty());
}

}  // namespace
}  // namespace brimlet
