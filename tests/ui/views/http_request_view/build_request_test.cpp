#include <gtest/gtest.h>

#include "ui/views/http_request_view/request_conversions.hpp"
#include "ui/views/http_request_view/http_request_view.hpp"
#include "ui/views/http_request_view/request_view_update.hpp"

namespace brimlet {
namespace {

HttpRequestView tab_with_url(std::string url) {
    HttpRequestView tab = new_http_tab(1);
    request_view_update(tab, document_msg::UrlChanged{std::move(url)});
    return tab;
}

HttpRequest built(const HttpRequestView& tab) {
    auto request = build_http_request(tab.document);
    EXPECT_TRUE(request);
    return request ? *request : HttpRequest{};
}

void set_params(HttpRequestView& tab, std::vector<std::pair<std::string, std::string>> pairs) {
    replace_key_value_rows(tab.document.params, pairs);
}

TEST(BuildHttpRequest, ANewTabSendsAPlainGet) {
    HttpRequest request = built(new_http_tab(1));
    EXPECT_EQ(request.method, parse_http_method("GET"));
    EXPECT_EQ(request.url, new_http_tab(1).document.url);
    EXPECT_TRUE(request.headers.empty());
    EXPECT_FALSE(request.body);
    EXPECT_TRUE(request.multipart_fields.empty());
    EXPECT_EQ(request.auth, std::optional<Auth>(auth::None{}));
    EXPECT_EQ(request.config, request_config_default());
}

TEST(BuildHttpRequest, ParameterRowsArePercentEncodedIntoTheQuery) {
    struct Case {
        std::string url;
        std::vector<std::pair<std::string, std::string>> params;
        std::string expected;
    };
    std::vector<Case> cases{
        {"https://h.test/p", {{"k1", "a b"}, {"k2", "x&y"}}, "https://h.test/p?k1=a%20b&k2=x%26y"},
        {"https://h.test/p", {{"", "ignored"}, {"k", ""}}, "https://h.test/p?k="},
        {"https://h.test/p", {{"ä/=", "~._-"}}, "https://h.test/p?%C3%A4%2F%3D=~._-"},
        // A URL that starts with a placeholder takes the rows as any other.
        {"{{base}}/p", {{"k", "v"}}, "{{base}}/p?k=v"},
        // The query goes before the fragment.
        {"https://h.test/p#part", {{"k", "v"}}, "https://h.test/p?k=v#part"},
        {"{{base}}/p#part", {{"k", "v"}}, "{{base}}/p?k=v#part"},
        {"https://h.test/p#a?b", {{"k", "v"}}, "https://h.test/p?k=v#a?b"},
        // No rows: the URL text unchanged.
        {"https://h.test/p  ", {}, "https://h.test/p  "},
    };
    for (const auto& c : cases) {
        HttpRequestView tab = new_http_tab(1);
        tab.document.url = c.url;
        set_params(tab, c.params);
        EXPECT_EQ(built(tab).url, c.expected) << c.url;
    }
}

TEST(BuildHttpRequest, ATypedQueryIsSentOnceAndTheRowsDecide) {
    HttpRequestView tab = tab_with_url("https://h.test/items?a=1&b=x+y#top");
    EXPECT_EQ(built(tab).url, "https://h.test/items?a=1&b=x+y#top");

    // Rows are the editable form of the query: an edit is sent, and the URL field shows it.
    request_view_update(tab, document_msg::ParamsTable{kv_msg::ValueChanged{0, "2"}});
    request_view_update(tab, document_msg::ParamsTable{kv_msg::RemoveRow{1}});
    EXPECT_EQ(built(tab).url, "https://h.test/items?a=2#top");
    EXPECT_EQ(tab.document.url, "https://h.test/items?a=2#top");

    // Typing the URL without its query takes its rows with it: what the URL no longer shows is not sent.
    request_view_update(tab, document_msg::UrlChanged{"https://h.test/items"});
    EXPECT_TRUE(tab.document.params.rows.empty());
    EXPECT_EQ(built(tab).url, "https://h.test/items");
    request_view_update(tab, document_msg::ParamsTable{kv_msg::AddRow{}});
    EXPECT_EQ(tab.document.url, "https://h.test/items");

    // A URL that starts with a placeholder holds its query the same way: the rows are its pairs, a row added joins
    // the URL, and the query typed away goes with its rows.
    request_view_update(tab, document_msg::UrlChanged{"{{base}}/items?x=1"});
    ASSERT_EQ(tab.document.params.rows.size(), 1u);
    EXPECT_EQ(tab.document.params.rows[0].key, "x");
    request_view_update(tab, document_msg::ParamsTable{kv_msg::AddRow{}});
    const std::uint64_t added = tab.document.params.rows.back().id;
    request_view_update(tab, document_msg::ParamsTable{kv_msg::KeyChanged{added, "a"}});
    request_view_update(tab, document_msg::ParamsTable{kv_msg::ValueChanged{added, "{{n}}"}});
    EXPECT_EQ(tab.document.url, "{{base}}/items?x=1&a={{n}}");
    EXPECT_EQ(built(tab).url, "{{base}}/items?x=1&a=%7B%7Bn%7D%7D");
    request_view_update(tab, document_msg::UrlChanged{"{{base}}/users"});
    EXPECT_TRUE(tab.document.params.rows.empty());
    EXPECT_EQ(built(tab).url, "{{base}}/users");

    // A pasted URL's trailing line break is no part of the last value.
    tab = tab_with_url("https://h.test/items?a=1\n");
    EXPECT_EQ(built(tab).url, "https://h.test/items?a=1");
}

// Removing the rows that a typed query filled removes those pairs: the old query is never sent again.
TEST(BuildHttpRequest, RemovedQueryRowsStayRemoved) {
    struct Case {
        std::string name;
        std::vector<KeyValueMessage> edits;
        std::string url;  // the URL field after the edits, and what is sent
    };
    const std::vector<Case> cases{
        {"both rows removed",
         {kv_msg::RemoveRow{0}, kv_msg::RemoveRow{1}},
         "https://h.test/items#top"},
        {"both keys emptied",
         {kv_msg::KeyChanged{0, ""}, kv_msg::KeyChanged{1, ""}},
         "https://h.test/items#top"},
        {"one removed", {kv_msg::RemoveRow{0}}, "https://h.test/items?b=2#top"},
        {"a row added and named", {kv_msg::AddRow{}, kv_msg::KeyChanged{2, "c d"}},
         "https://h.test/items?a=1&b=2&c%20d=#top"},
    };
    for (const auto& c : cases) {
        HttpRequestView tab = tab_with_url("https://h.test/items?a=1&b=2#top");
        for (const auto& edit : c.edits) request_view_update(tab, document_msg::ParamsTable{edit});
        EXPECT_EQ(tab.document.url, c.url) << c.name;
        EXPECT_EQ(built(tab).url, c.url) << c.name;
        auto snippet = generate_code_snippet(built(tab), SnippetLanguage::Curl);
        EXPECT_EQ(snippet.find("a=1&b=2") != std::string::npos, c.name == "a row added and named") << snippet;
    }
}

TEST(BuildHttpRequest, AuthorizationFollowsTheRows) {
    struct Case {
        Auth auth;
        std::vector<std::pair<std::string, std::string>> headers;
        std::string url;
    };
    std::vector<Case> cases{
        {auth::None{}, {}, "https://h.test/?q=1"},
        {auth::BearerToken{""}, {}, "https://h.test/?q=1"},
        {auth::BearerToken{"t0k"}, {{"Authorization", "Bearer t0k"}}, "https://h.test/?q=1"},
        {auth::Basic{"user", ""}, {{"Authorization", "Basic dXNlcjo="}}, "https://h.test/?q=1"},
        {auth::Basic{"", ""}, {}, "https://h.test/?q=1"},
        {auth::Basic{"Aladdin", "open sesame"}, {{"Authorization", "Basic QWxhZGRpbjpvcGVuIHNlc2FtZQ=="}},
         "https://h.test/?q=1"},
        {auth::ApiKey{"X-Key", "v", ApiKeyLocation::Header}, {{"X-Key", "v"}}, "https://h.test/?q=1"},
        {auth::ApiKey{"api key", "a&b", ApiKeyLocation::Query}, {}, "https://h.test/?q=1&api%20key=a%26b"},
        {auth::ApiKey{"", "v", ApiKeyLocation::Query}, {}, "https://h.test/?q=1"},
        {auth::Digest{"u", "p"}, {}, "https://h.test/?q=1"},
        {auth::OAuth2{default_oauth2_config()}, {}, "https://h.test/?q=1"},
    };
    OAuth2Config with_token = default_oauth2_config();
    with_token.access_token = "acc";
    cases.push_back({auth::OAuth2{with_token}, {{"Authorization", "Bearer acc"}}, "https://h.test/?q=1"});

    for (const auto& c : cases) {
        HttpRequestView tab = tab_with_url("https://h.test/?q=1");
        replace_key_value_rows(tab.document.headers, {{"Accept", "*/*"}, {"", "skipped"}, {"X-Empty", ""}});
        tab.document.auth = c.auth;
        HttpRequest request = built(tab);
        HeaderList expected{{"Accept", "*/*"}, {"X-Empty", ""}};
        expected.insert(expected.end(), c.headers.begin(), c.headers.end());
        EXPECT_EQ(request.headers, expected) << c.auth.index();
        EXPECT_EQ(request.url, c.url) << c.auth.index();
        EXPECT_EQ(request.auth, std::optional<Auth>(c.auth));
    }
}

TEST(BuildHttpRequest, AnApiKeyInTheQueryGoesBeforeTheFragment) {
    HttpRequestView tab = tab_with_url("https://h.test/p#f");
    tab.document.auth = auth::ApiKey{"k", "v", ApiKeyLocation::Query};
    EXPECT_EQ(built(tab).url, "https://h.test/p?k=v#f");
    set_params(tab, {{"a", "1"}});
    EXPECT_EQ(built(tab).url, "https://h.test/p?a=1&k=v#f");
}

TEST(BuildHttpRequest, TextBodiesCarryTheirContentType) {
    struct Case {
        RawBodyType type;
        std::string body;
        std::optional<std::string> content_type;
    };
    std::vector<Case> cases{
        {RawBodyType::Json, "{\"a\":1}", "application/json"},
        {RawBodyType::Text, " plain ", "text/plain"},
        {RawBodyType::Html, "<p>", "text/html"},
        {RawBodyType::Xml, "<a/>", "application/xml"},
        {RawBodyType::Json, "\n\n\n", std::nullopt},
        {RawBodyType::Json, "", std::nullopt},
        {RawBodyType::Text, "\t\u00a0 ", std::nullopt},
    };
    for (const auto& c : cases) {
        HttpRequestView tab = new_http_tab(1);
        tab.document.body.raw_body_type = c.type;
        tab.document.body.body_editor.text = c.body;
        HttpRequest request = built(tab);
        HeaderList expected;
        if (c.content_type) {
            expected.emplace_back("Content-Type", *c.content_type);
            EXPECT_EQ(request.body, std::optional<std::string>(c.body));
        } else {
            EXPECT_FALSE(request.body);
        }
        EXPECT_EQ(request.headers, expected) << c.body;

        // A content type of the user's own wins: one header, never two that contradict each other.
        replace_key_value_rows(tab.document.headers, {{"content-type", "text/own"}});
        EXPECT_EQ(built(tab).headers, (HeaderList{{"content-type", "text/own"}})) << c.body;
    }
}

TEST(BuildHttpRequest, FormAndMultipartBodies) {
    HttpRequestView tab = new_http_tab(1);
    tab.document.body.body_mode = BodyMode::FormUrlEncoded;
    tab.document.body.body_editor.text = "ignored in this mode";
    tab.document.body.form_rows = {{"name", "J Doe", 0, false}, {"", "x", 1, false}, {"q", "a&b=c", 2, false}};
    HttpRequest request = built(tab);
    EXPECT_EQ(request.body, std::optional<std::string>("name=J%20Doe&q=a%26b%3Dc"));
    EXPECT_EQ(request.headers, (HeaderList{{"Content-Type", "application/x-www-form-urlencoded"}}));
    EXPECT_TRUE(request.multipart_fields.empty());

    tab.document.body.form_rows = {{"", "x", 0, false}};
    request = built(tab);
    EXPECT_FALSE(request.body);
    EXPECT_TRUE(request.headers.empty());

    tab.document.body.body_mode = BodyMode::Multipart;
    tab.document.body.multipart_rows = {{"note", "hi", 0, MultipartKind::Text},
                          {"", "skipped", 1, MultipartKind::Text},
                          {"file", "", 2, MultipartKind::File}};
    request = built(tab);
    EXPECT_FALSE(request.body);
    EXPECT_TRUE(request.headers.empty());
    EXPECT_EQ(request.multipart_fields,
              (std::vector<MultipartField>{{"note", multipart_value::Text{"hi"}},
                                           {"file", multipart_value::File{"", std::nullopt}}}));
}

// Methods are case-sensitive: only the upper-case standard names are those methods, any other text is sent as typed.
TEST(BuildHttpRequest, MethodTextsAreParsed) {
    HttpRequestView tab = new_http_tab(1);
    for (auto [text, expected] : std::vector<std::pair<std::string, HttpMethod>>{
             {"POST", {HttpMethodKind::POST, ""}},
             {"post", {HttpMethodKind::Custom, "post"}},
             {"PURGE", {HttpMethodKind::Custom, "PURGE"}},
             {"purge", {HttpMethodKind::Custom, "purge"}},
             {"", {HttpMethodKind::Custom, ""}}}) {
        tab.document.method = text;
        EXPECT_EQ(built(tab).method, expected) << text;
    }
}

}  // namespace
}  // namespace brimlet
