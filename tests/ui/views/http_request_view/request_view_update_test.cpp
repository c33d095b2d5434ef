/*
 * Drives request_view_update with the messages the request tab can receive and checks the tab
 * afterwards. Messages pass through the fixture's update, which hands over the tab and a clipboard
 * that records what was copied; a finished response enters through receive, wrapped in
 * ResponseReceived. State builds up within a test, so many checks depend on the messages before
 * them, above all those on row ids, search position and copied texts. The expected results show
 * which edits flow from the URL to the rows, which flow back, and which input is refused without a
 * change.
 */
#include <algorithm>

#include <gtest/gtest.h>

#include "data/json_forms.hpp"
#include "ui/views/http_request_view/request_conversions.hpp"
#include "ui/views/http_request_view/request_view_update.hpp"

namespace brimlet {
namespace {

// GoogleTest makes a new fixture object for each test, so the tab and the copied texts always
// start fresh.
struct RequestViewUpdate : testing::Test {
    HttpRequestView tab = new_http_tab(1);
    std::vector<std::string> copied;
    // Stands in for the system clipboard: each copied text is appended, so the tests can check the
    // order and also that nothing was copied. The lambda writes to the member declared above it.
    Clipboard clipboard{[this](std::string text) { copied.push_back(std::move(text)); }};

    void update(HttpRequestMessage message) { request_view_update(tab, std::move(message), clipboard); }
    void receive(HttpResponse response) {
        // Wraps a success. The two other members of the message stay empty, as these tests need
        // only the response.
        update(response_msg::ResponseReceived{std::move(response), nullptr, std::nullopt});
    }
};

HttpResponse response_with(std::string content_type, std::string body, BodyEncoding encoding = BodyEncoding::Text) {
    HttpResponse response;
    response.status = 200;
    response.duration = Duration{0, 12'000'000};
    // The unusual casing makes each test that finds the type also prove that header names are
    // matched without regard to case. An empty type adds no header at all.
    if (!content_type.empty()) response.headers.emplace_back("content-TYPE", std::move(content_type));
    // The size has to be read before the next line moves the body away.
    response.size = body.size();
    response.body = std::move(body);
    response.body_encoding = encoding;
    return response;
}

// Keeps keys and values only, so a comparison does not depend on ids or secret marks.
std::vector<std::pair<std::string, std::string>> rows_of(const KeyValueTable& table) {
    std::vector<std::pair<std::string, std::string>> rows;
    for (const auto& row : table.rows) rows.emplace_back(row.key, row.value);
    return rows;
}

// Gives the ids in row order, for tests about which rows were kept and which are new.
std::vector<std::uint64_t> ids_of(const KeyValueTable& table) {
    std::vector<std::uint64_t> ids;
    for (const auto& row : table.rows) ids.push_back(row.id);
    return ids;
}

TEST_F(RequestViewUpdate, NumberTextsAreParsedStrictly) {
    struct Case {
        std::string text;
        bool accepted;
    };
    // Digits with at most one leading plus are accepted. Blanks, a minus sign, units, hex and
    // digits of another script are refused, and so is a plus with nothing after it.
    std::vector<Case> cases{{"45", true},     {"+45", true},  {" 45", false}, {"45 ", false}, {"-45", false},
                            {"45s", false},   {"", false},    {"+", false},   {"4 5", false}, {"0x2d", false},
                            {"++45", false},  {"٤٥", false}};
    for (const auto& c : cases) {
        // Starting again from the defaults matters here: after "45" was accepted, a refused " 45"
        // would otherwise leave 45 behind and look accepted.
        tab.document.request_config = request_config_default();
        update(settings_msg::TimeoutChanged{c.text});
        update(settings_msg::MaxRetriesChanged{c.text});
        update(settings_msg::BackoffChanged{c.text});
        update(settings_msg::MaxRedirectsChanged{c.text});
        const RequestConfig& config = tab.document.request_config;
        if (c.accepted) {
            EXPECT_EQ(config.timeout, (Duration{45, 0})) << c.text;
            EXPECT_EQ(config.retry.max_retries, 45u);
            EXPECT_EQ(config.retry.backoff_ms, 45u);
            // The number goes into the redirect policy. The separate max_redirects field stays at
            // 10 in every case, as checked below.
            EXPECT_EQ(config.redirect_policy, RedirectPolicy(redirect_policy::Limited{45}));
        } else {
            EXPECT_EQ(config, request_config_default()) << c.text;
        }
        EXPECT_EQ(config.max_redirects, 10u);
    }
    // The type's range decides.
    update(settings_msg::MaxRetriesChanged{"4294967295"});
    EXPECT_EQ(tab.document.request_config.retry.max_retries, 4294967295u);
    update(settings_msg::MaxRetriesChanged{"4294967296"});
    EXPECT_EQ(tab.document.request_config.retry.max_retries, 4294967295u);
    // Timeout and backoff hold 64 bits, so this largest value fits, and the backoff text below,
    // one higher, does not.
    update(settings_msg::TimeoutChanged{"18446744073709551615"});
    EXPECT_EQ(tab.document.request_config.timeout.secs, 18446744073709551615u);
    // Setting 7 first makes the refusal visible, since the field must still hold 7 afterwards.
    update(settings_msg::BackoffChanged{"7"});
    update(settings_msg::BackoffChanged{"18446744073709551616"});
    EXPECT_EQ(tab.document.request_config.retry.backoff_ms, 7u);
}

TEST_F(RequestViewUpdate, TheUrlPasteRule) {
    struct Case {
        std::string typed;
        std::vector<std::pair<std::string, std::string>> params;  // after typing, starting from rows x=1
    };
    // The third case joins several rules: "a" without an equals sign has an empty value, the empty
    // piece between two ampersands is dropped, "=v" is a row without a key, the invalid byte %FF
    // becomes the replacement character, and the fragment ends the query, so x=9 is not read.
    std::vector<Case> cases{
        {"https://h.test/p?a=1&b=2", {{"a", "1"}, {"b", "2"}}},
        {"https://h.test/p?q=a+b%21", {{"q", "a b!"}}},
        {"https://h.test/p?a&&=v&b=%FF#x=9", {{"a", ""}, {"", "v"}, {"b", "\xEF\xBF\xBD"}}},
        // An absolute URL without pairs keeps no row with a key: its query was taken away.
        {"https://h.test/p", {}},
        {"https://h.test/p?", {}},
        {"https://h.test/p?&&", {}},
        // A text that is no absolute URL holds its query the same way.
        {"h.test/p?a=1", {{"a", "1"}}},
        {"{{base}}/p?a=1&id={{id}}", {{"a", "1"}, {"id", "{{id}}"}}},
        {"{{base}}/p", {}},
        // Read the way a URL parser reads it: spaces and line breaks at the ends, tabs and breaks inside dropped.
        {" https://h.test/p?a=1\n", {{"a", "1"}}},
        {"https://h.test/p?a=1&b=2\r\n", {{"a", "1"}, {"b", "2"}}},
        {"https://h.test/p?a=\t1", {{"a", "1"}}},
    };
    for (const auto& c : cases) {
        // Each case starts from one row with id 0 and the next id at 1, whatever the case before
        // it left.
        replace_key_value_rows(tab.document.params, {{"x", "1"}});
        update(document_msg::UrlChanged{c.typed});
        // The text stays in the field exactly as typed, with its blanks and line breaks. Trimming
        // affects only how the query is read.
        EXPECT_EQ(tab.document.url, c.typed);
        EXPECT_EQ(rows_of(tab.document.params), c.params) << c.typed;
        // Ids are never given out again: rows taken away leave the next id where it was.
        EXPECT_EQ(tab.document.params.next_id, std::max<std::size_t>(c.params.size(), 1)) << c.typed;
    }
}

TEST_F(RequestViewUpdate, TypedQueryRowsGetFreshIdsThatAreNeverReused) {
    update(document_msg::UrlChanged{"https://h.test/p?a=1&b=2"});
    EXPECT_EQ(ids_of(tab.document.params), (std::vector<std::uint64_t>{0, 1}));
    // Typing in the path keeps the rows that say the query, ids, secret marks and keyless rows included.
    update(document_msg::ParamsTable{kv_msg::ToggleSecret{0}});
    // The added row has no key, so it is not part of the query. It gets id 2 and is used below to
    // show that such rows survive edits of the URL.
    update(document_msg::ParamsTable{kv_msg::AddRow{}});
    update(document_msg::UrlChanged{"https://h.test/pp?a=1&b=2"});
    EXPECT_EQ(ids_of(tab.document.params), (std::vector<std::uint64_t>{0, 1, 2}));
    EXPECT_TRUE(tab.document.params.rows[0].secret);

    // The query typed away takes its rows; the keyless one stays, and no id is given out again.
    update(document_msg::UrlChanged{"https://h.test/p"});
    EXPECT_EQ(ids_of(tab.document.params), (std::vector<std::uint64_t>{2}));
    update(document_msg::ParamsTable{kv_msg::RemoveRow{2}});
    // The table is empty now, yet the new row gets 3 and not 0 or 2. A late message that names a
    // removed row therefore cannot hit a newer one.
    update(document_msg::ParamsTable{kv_msg::AddRow{}});
    EXPECT_EQ(ids_of(tab.document.params), (std::vector<std::uint64_t>{3}));
    update(document_msg::ParamsTable{kv_msg::KeyChanged{3, "c"}});
    EXPECT_EQ(tab.document.params.rows[0].key, "c");
    // Edits also flow the other way: naming a key in the table writes the query into the URL, with
    // an empty value after the equals sign.
    EXPECT_EQ(tab.document.url, "https://h.test/p?c=");
}

TEST_F(RequestViewUpdate, CurlPasteImportsTheCommand) {
    update(document_msg::UrlChanged{"  curl 'https://api.test/v1/items?page=2' -H 'Accept: application/json' "
                         "-H 'X-Trace: 1' -u 'ann:s3:cret' -k -d '{\"a\":1}'"});
    EXPECT_EQ(tab.document.url, "https://api.test/v1/items?page=2");
    // The command names no method; its -d data makes the request a POST.
    EXPECT_EQ(tab.document.method, "POST");
    EXPECT_EQ(tab.document.body.body_editor.text, "{\"a\":1}");
    // -d without a Content-Type of its own sends curl's form type.
    EXPECT_EQ(rows_of(tab.document.headers), (std::vector<std::pair<std::string, std::string>>{
                                                 {"Accept", "application/json"},
                                                 {"X-Trace", "1"},
                                                 {"Content-Type", "application/x-www-form-urlencoded"}}));
    // Imported headers are numbered from 0 in the order of the command, with the added form type
    // last.
    EXPECT_EQ(ids_of(tab.document.headers), (std::vector<std::uint64_t>{0, 1, 2}));
    // The credentials are split at the first colon, so the password keeps its own one.
    EXPECT_EQ(tab.document.auth, Auth(auth::Basic{"ann", "s3:cret"}));
    // This comes from -k in the command.
    EXPECT_FALSE(tab.document.request_config.tls.verify_ssl);
    // The command's query lands in the parameter rows like a typed one.
    EXPECT_EQ(rows_of(tab.document.params), (std::vector<std::pair<std::string, std::string>>{{"page", "2"}}));

    // The next id continues after the three imported rows, so editing row 3 changes the new row
    // and leaves Accept and X-Trace as they are.
    update(document_msg::HeadersTable{kv_msg::AddRow{}});
    update(document_msg::HeadersTable{kv_msg::KeyChanged{3, "X-New"}});
    EXPECT_EQ(ids_of(tab.document.headers), (std::vector<std::uint64_t>{0, 1, 2, 3}));
    EXPECT_EQ(tab.document.headers.rows[0].key, "Accept");
    EXPECT_EQ(tab.document.headers.rows[1].key, "X-Trace");
}

TEST_F(RequestViewUpdate, CurlPasteEdgeCases) {
    // Without headers the table is left with no rows; the parameters stay without a query.
    update(document_msg::UrlChanged{"curl https://h.test/x"});
    EXPECT_TRUE(tab.document.headers.rows.empty());
    // The import numbers the header table afresh, and without rows the next id is 0.
    EXPECT_EQ(tab.document.headers.next_id, 0u);
    EXPECT_EQ(tab.document.params, new_key_value_table("Add Param"));
    EXPECT_EQ(tab.document.method, "GET");

    // Not a command: upper case, a tab after the word, or no URL at all.
    for (std::string text : {"Curl https://h.test/a", "curl\thttps://h.test/b", "curl -X POST"}) {
        update(document_msg::UrlChanged{text});
        EXPECT_EQ(tab.document.url, text);
        EXPECT_EQ(tab.document.method, "GET");
    }

    // A paste replaces the request it describes: data into a form-mode tab is the text body it sends, and a
    // command without a body leaves none of the tab's earlier one. The tab's settings and scripts stay.
    tab.document.body.body_mode = BodyMode::FormUrlEncoded;
    tab.document.request_config.timeout = Duration{7, 0};
    tab.document.scripts.pre_request_editor = text_editor_with_text("[]");
    update(document_msg::UrlChanged{"curl -d a=1 https://h.test/"});
    EXPECT_EQ(tab.document.body.body_mode, BodyMode::Text);
    EXPECT_EQ(tab.document.body.body_editor.text, "a=1");
    update(document_msg::UrlChanged{"curl https://h.test/"});
    EXPECT_EQ(tab.document.body.body_editor.text, "");
    EXPECT_EQ(tab.document.request_config.timeout, (Duration{7, 0}));
    EXPECT_EQ(tab.document.scripts.pre_request_editor.text, "[]");

    // Form fields become multipart rows; "@" marks a file.
    update(document_msg::UrlChanged{"curl -F 'file=@photo.png' -F 'note=hi' https://h.test/up"});
    EXPECT_EQ(tab.document.body.body_mode, BodyMode::Multipart);
    EXPECT_EQ(tab.document.body.multipart_rows,
              (std::vector<MultipartRow>{{"file", "photo.png", 0, MultipartKind::File},
                                         {"note", "hi", 1, MultipartKind::Text}}));
    // The rows took ids 0 and 1, so fields added by hand continue at 2.
    EXPECT_EQ(tab.document.body.next_multipart_id, 2u);
    // --form-string sends "@" as text; -F with "<" reads a text from a file, which the tab holds as a file row.
    update(document_msg::UrlChanged{"curl --form-string 'note=@not-a-file' -F 'doc=<body.txt' https://h.test/up"});
    EXPECT_EQ(tab.document.body.multipart_rows,
              (std::vector<MultipartRow>{{"note", "@not-a-file", 0, MultipartKind::Text},
                                         {"doc", "body.txt", 1, MultipartKind::File}}));
    // --digest makes the credentials Digest ones.
    update(document_msg::UrlChanged{"curl --digest -u 'ann:pw' https://h.test/"});
    EXPECT_EQ(tab.document.auth, Auth(auth::Digest{"ann", "pw"}));
    // -u without a password sets no credentials.
    tab.document.auth = auth::None{};
    update(document_msg::UrlChanged{"curl -u alice https://h.test/"});
    EXPECT_EQ(tab.document.auth, Auth(auth::None{}));
}

TEST_F(RequestViewUpdate, JsonIsPrettyPrintedUpToTheLimit) {
    // Builds valid JSON of exactly the given length. The opening part has 6 characters and the
    // closing part 2, so 49,999 leaves 49,991 for the filler. The size must be at least 8, since
    // the subtraction is unsigned.
    auto json_of_size = [](std::size_t size) {
        std::string body = "{\"a\":\"";
        body += std::string(size - body.size() - 2, 'x');
        return body + "\"}";
    };
    std::string under = json_of_size(49'999);
    receive(response_with("application/json; charset=utf-8", under));
    // One byte below the limit the text is laid out again, with the member on its own line,
    // indented by two spaces.
    EXPECT_EQ(tab.response_pane.response_editor.text, "{\n  \"a\": \"" + std::string(49'999 - 8, 'x') + "\"\n}");
    // The type is kept in full, charset included, although the JSON check has to look past it.
    EXPECT_EQ(tab.response_pane.response_content_type, std::optional<std::string>("application/json; charset=utf-8"));

    // At exactly 50,000 bytes the body is shown as it came, so the limit itself is already too
    // long to be laid out.
    std::string at = json_of_size(50'000);
    receive(response_with("application/json", at));
    EXPECT_EQ(tab.response_pane.response_editor.text, at);

    // A body that claims to be JSON but cannot be parsed is shown unchanged, not as an error.
    receive(response_with("application/json", "{not json"));
    EXPECT_EQ(tab.response_pane.response_editor.text, "{not json");
}

TEST_F(RequestViewUpdate, LongTextsAreCutAt200000Characters) {
    receive(response_with("text/plain", std::string(300'000, 'a')));
    // The notice gives the full length of the body, not the 200,000 characters that are shown.
    EXPECT_EQ(tab.response_pane.response_editor.text,
              std::string(200'000, 'a') + "\n\n--- Response truncated (300000 bytes total) ---");
    EXPECT_EQ(tab.response_pane.response_size, std::optional<std::uint64_t>(300'000));

    // A text of exactly 200,000 characters still fits and gets no notice.
    receive(response_with("text/plain", std::string(200'000, 'b')));
    EXPECT_EQ(tab.response_pane.response_editor.text, std::string(200'000, 'b'));
}

TEST_F(RequestViewUpdate, ResponsesFillTheViewerAndStartingClearsIt) {
    // No Content-Type header is sent here, and the viewer then shows the type as "unknown".
    receive(response_with("", "raw"));
    EXPECT_EQ(tab.response_pane.status, RequestStatus(request_status::Done{}));
    EXPECT_EQ(tab.response_pane.response_content_type, std::optional<std::string>("unknown"));
    EXPECT_EQ(tab.response_pane.response_status, std::optional<std::uint16_t>(200));
    EXPECT_EQ(tab.response_pane.response_duration, std::optional<Duration>(Duration{0, 12'000'000}));

    // A PNG: the preview of its bytes, and the notice with their count.
    receive(response_with("image/png", "\x89PNG\r\n\x1a\n", BodyEncoding::Base64));
    ASSERT_TRUE(tab.response_pane.response_image);
    EXPECT_EQ(*tab.response_pane.response_image->bytes, std::string("\x89PNG\r\n\x1a\n"));
    EXPECT_TRUE(tab.response_pane.show_image);
    EXPECT_EQ(tab.response_pane.response_editor.text, "[Image: 8 bytes, base64 decoded for preview]");
    // An SVG with a text body shows its text.
    receive(response_with("image/svg+xml", "<svg/>"));
    EXPECT_EQ(tab.response_pane.response_editor.text, "<svg/>");
    EXPECT_FALSE(tab.response_pane.response_image);

    // A new request clears what belonged to the old response, but the search text is the user's
    // and stays.
    tab.response_pane.search.search_text = "kept";
    update(response_msg::RequestStarted{});
    EXPECT_EQ(tab.response_pane.status, RequestStatus(request_status::Sending{}));
    EXPECT_FALSE(tab.response_pane.response || tab.response_pane.response_status ||
                 tab.response_pane.response_duration || tab.response_pane.response_size ||
                 tab.response_pane.response_content_type || tab.response_pane.response_image);
    EXPECT_TRUE(tab.response_pane.response_editor.text.empty());
    EXPECT_FALSE(tab.response_pane.show_image);
    EXPECT_EQ(tab.response_pane.search.search_text, "kept");

    // A failed request arrives in the same message, with an error in place of the response.
    update(response_msg::ResponseReceived{std::unexpected(http_error("connection refused")), nullptr, std::nullopt});
    ASSERT_TRUE(std::holds_alternative<request_status::Error>(tab.response_pane.status));
    EXPECT_EQ(std::get<request_status::Error>(tab.response_pane.status).text,
              "Error: " + app_error_display(http_error("connection refused")));
    // There is no response to copy now, so the same command copies the error text that is shown.
    update(response_msg::CopyResponse{});
    EXPECT_EQ(copied, std::vector<std::string>{std::get<request_status::Error>(tab.response_pane.status).text});

    update(response_msg::RequestCancelled{});
    EXPECT_EQ(tab.response_pane.status, RequestStatus(request_status::Idle{}));
    // After a cancel there is neither a response nor an error. Nothing is copied, and the count
    // stays at 1.
    update(response_msg::CopyResponse{});
    EXPECT_EQ(copied.size(), 1u);
}

TEST_F(RequestViewUpdate, SearchCountsOverlappingMatchesAndCycles) {
    receive(response_with("text/plain", "aaaa"));
    update(search_msg::SearchChanged{"aa"});
    // After a hit the search moves on by one character, not by the length of the match, so "aa" is
    // found three times in "aaaa".
    EXPECT_EQ(tab.response_pane.search.search_matches, (std::vector<std::size_t>{0, 1, 2}));
    EXPECT_EQ(tab.response_pane.search.current_match, 0u);
    // Going back from the first match wraps to the last, from 0 to 2, and the next step forward
    // wraps to 0 again.
    update(search_msg::PreviousMatch{});
    EXPECT_EQ(tab.response_pane.search.current_match, 2u);
    update(search_msg::NextMatch{});
    EXPECT_EQ(tab.response_pane.search.current_match, 0u);
    update(search_msg::NextMatch{});
    EXPECT_EQ(tab.response_pane.search.current_match, 1u);

    // Case is ignored: "Ab" matches "aB" at 1 and "ab" at 4. The position was 1 before, so this
    // also shows that a new search starts at its first match.
    receive(response_with("text/plain", "xaBxab"));
    update(search_msg::SearchChanged{"Ab"});
    EXPECT_EQ(tab.response_pane.search.search_matches, (std::vector<std::size_t>{1, 4}));
    EXPECT_EQ(tab.response_pane.search.current_match, 0u);

    update(search_msg::SearchChanged{""});
    EXPECT_TRUE(tab.response_pane.search.search_matches.empty());
    // With no matches there is nothing to wrap around, and both steps must leave the position at
    // 0.
    update(search_msg::NextMatch{});
    update(search_msg::PreviousMatch{});
    EXPECT_EQ(tab.response_pane.search.current_match, 0u);
}

TEST_F(RequestViewUpdate, CopiesTakeTheShownTextAndTheSelection) {
    // Without a response both commands do nothing; not even an empty text is copied.
    update(response_msg::CopyResponseBody{});
    update(response_msg::CopyResponseSelection{});
    EXPECT_TRUE(copied.empty());
    receive(response_with("text/plain", "hello world"));
    // The selection is given from its end back to its start. Offsets 6 to 11 cover "world".
    update(response_msg::ResponseEditorAction{editor_action::Select{11, 6}});
    update(response_msg::CopyResponseSelection{});
    // Replaces the five characters at 6, turning the shown text into "hello there".
    update(response_msg::ResponseEditorAction{editor_action::Edit{
        .position = 6, .removed = 5, .inserted = "there", .cursor = 11, .anchor = 11}});
    // Both copies take the text in the viewer, so they carry the edit. The stored response keeps
    // its original body, as the last check shows.
    update(response_msg::CopyResponseBody{});
    update(response_msg::CopyResponse{});
    update(auth_action::CopyUserCode{"WDJB-MJHT"});
    EXPECT_EQ(copied, (std::vector<std::string>{"world", "hello there", "hello there", "WDJB-MJHT"}));
    EXPECT_EQ(tab.response_pane.response->body, "hello world");
}

TEST_F(RequestViewUpdate, SnippetFollowsTheRequestOnlyWhenAsked) {
    tab.document.url = "https://h.test/a";
    update(http_msg::ShowCode{});
    EXPECT_TRUE(tab.show_code);
    // The expected snippet is generated from the same document, so the test does not depend on how
    // a snippet is worded.
    HttpRequest request = *build_http_request(tab.document);
    EXPECT_EQ(tab.snippet_editor.text, generate_code_snippet(request, SnippetLanguage::Curl));

    update(document_msg::UrlChanged{"https://h.test/b"});
    // The URL has changed but the snippet still describes the earlier request, since editing the
    // document does not rebuild it.
    EXPECT_EQ(tab.snippet_editor.text, generate_code_snippet(request, SnippetLanguage::Curl));
    // Choosing a language builds the request again from the current document, which brings in the
    // new URL as well.
    update(http_msg::SnippetLanguageSelected{SnippetLanguage::Python});
    EXPECT_EQ(tab.snippet_editor.text,
              generate_code_snippet(*build_http_request(tab.document), SnippetLanguage::Python));
    update(http_msg::CopySnippet{});
    EXPECT_EQ(copied, std::vector<std::string>{tab.snippet_editor.text});
    update(http_msg::HideCode{});
    EXPECT_FALSE(tab.show_code);
}

TEST_F(RequestViewUpdate, AuthKindsStartEmpty) {
    // Starting from a filled API key and choosing the same kind again shows that a selection
    // always begins with empty fields and the header location.
    tab.document.auth = auth::ApiKey{"k", "v", ApiKeyLocation::Query};
    update(auth_msg::AuthTypeSelected{AuthType::ApiKey});
    EXPECT_EQ(tab.document.auth, Auth(auth::ApiKey{"", "", ApiKeyLocation::Header}));
    update(auth_msg::AuthTypeSelected{AuthType::OAuth2});
    EXPECT_EQ(tab.document.auth, Auth(auth::OAuth2{default_oauth2_config()}));
    // A field edit changes the auth that is set and leaves its kind alone, so the token lands in
    // the OAuth2 config chosen just before.
    update(auth_msg::AuthFieldChanged{auth_field_edit::AccessTokenChanged{"tok"}});
    EXPECT_EQ(std::get<auth::OAuth2>(tab.document.auth).config.access_token, "tok");
    update(auth_msg::AuthTypeSelected{AuthType::Basic});
    EXPECT_EQ(tab.document.auth, Auth(auth::Basic{}));
}

TEST_F(RequestViewUpdate, SettingsEdits) {
    update(settings_msg::FollowRedirectsToggled{false});
    EXPECT_EQ(tab.document.request_config.redirect_policy, RedirectPolicy(redirect_policy::NoFollow{}));
    update(settings_msg::FollowRedirectsToggled{true});
    EXPECT_EQ(tab.document.request_config.redirect_policy, RedirectPolicy(redirect_policy::Follow{}));

    // A password can arrive before there is any proxy. One is then created with an empty URL and
    // user name, which the next two edits fill in without losing the password.
    update(settings_msg::ProxyPasswordChanged{"pw"});
    EXPECT_EQ(tab.document.request_config.proxy, std::optional<ProxyConfig>(ProxyConfig{"", ProxyAuth{"", "pw"}}));
    update(settings_msg::ProxyUrlChanged{"http://127.0.0.1:3128"});
    update(settings_msg::ProxyUsernameChanged{"ann"});
    EXPECT_EQ(tab.document.request_config.proxy,
              std::optional<ProxyConfig>(ProxyConfig{"http://127.0.0.1:3128", ProxyAuth{"ann", "pw"}}));
    // The proxy with credentials follows the URL as it is edited afterwards.
    update(settings_msg::ProxyUrlChanged{"http://127.0.0.1:3129"});
    EXPECT_EQ(tab.document.request_config.proxy,
              std::optional<ProxyConfig>(ProxyConfig{"http://127.0.0.1:3129", ProxyAuth{"ann", "pw"}}));
    // The address is held twice, in proxy_url and inside the proxy. Emptying it unsets the first,
    // while the proxy itself remains with an empty URL.
    update(settings_msg::ProxyUrlChanged{""});
    EXPECT_FALSE(tab.document.request_config.proxy_url);
    EXPECT_EQ(tab.document.request_config.proxy->url, "");

    update(settings_msg::CaCertPathChanged{"/ca.pem"});
    update(settings_msg::ClientCertPathChanged{"/c.pem"});
    update(settings_msg::ClientKeyPathChanged{"/k.pem"});
    update(settings_msg::VerifySslToggled{false});
    EXPECT_EQ(tab.document.request_config.tls, (TlsConfig{"/ca.pem", "/c.pem", "/k.pem", false}));
    // An empty text unsets the path, so no file with an empty name is left in the settings.
    update(settings_msg::CaCertPathChanged{""});
    EXPECT_FALSE(tab.document.request_config.tls.ca_cert_path);
    update(settings_msg::ResetSettings{});
    EXPECT_EQ(tab.document.request_config, request_config_default());
}

TEST_F(RequestViewUpdate, MultipartAndFormRowsAreAddressedById) {
    update(body_msg::AddMultipartField{});
    update(body_msg::MultipartNameChanged{1, "doc"});
    update(body_msg::MultipartKindSelected{1, MultipartKind::File});
    update(body_msg::MultipartFilePicked{1, "/tmp/a.txt"});
    // A pick that brings no path keeps the file chosen before.
    update(body_msg::MultipartFilePicked{1, std::nullopt});
    // No row has id 7, so the message is ignored and no row is created.
    update(body_msg::MultipartValueChanged{7, "nobody"});
    EXPECT_EQ(tab.document.body.multipart_rows, (std::vector<MultipartRow>{{"", "", 0, MultipartKind::Text},
                                                             {"doc", "/tmp/a.txt", 1, MultipartKind::File}}));
    // Selecting the kind a row already has keeps its value. Only a real change, as with Text
    // below, clears it, so a file path is not left behind as the text to send.
    update(body_msg::MultipartKindSelected{1, MultipartKind::File});
    EXPECT_EQ(tab.document.body.multipart_rows[1].value, "/tmp/a.txt");
    update(body_msg::MultipartKindSelected{1, MultipartKind::Text});
    EXPECT_EQ(tab.document.body.multipart_rows[1].value, "");
    // One row is left after this, yet the next one gets id 2, so ids come from a counter and not
    // from the number of rows.
    update(body_msg::RemoveMultipartField{0});
    update(body_msg::AddMultipartField{});
    EXPECT_EQ(tab.document.body.multipart_rows.back().id, 2u);

    update(body_msg::AddFormField{});
    update(body_msg::FormKeyChanged{1, "k"});
    update(body_msg::FormValueChanged{1, "v"});
    // Form rows follow the same rules with a counter of their own: row 0 goes, row 1 keeps its id
    // and the new row gets 2.
    update(body_msg::RemoveFormField{0});
    update(body_msg::AddFormField{});
    EXPECT_EQ(tab.document.body.form_rows, (std::vector<KeyValueRow>{{"k", "v", 1, false}, {"", "", 2, false}}));
}

TEST_F(RequestViewUpdate, HandlerMessagesChangeNothingHere) {
    // A full copy taken before any message, so the values can be compared without writing them out
    // here.
    HttpRequestView before = tab;
    // These messages ask for work outside the tab, such as sending, saving or opening a file
    // picker. The update accepts them and leaves the status, the URL and the clipboard as they
    // were; Send, for example, does not set the status to Sending, which RequestStarted does.
    for (HttpRequestMessage message : std::vector<HttpRequestMessage>{
             http_msg::Send{}, http_msg::Cancel{}, http_msg::SaveResponse{}, http_msg::BrowseMultipartFile{0},
             auth_action::GetToken{}, http_msg::ClearKeychainRequested{}, http_msg::ResponseSaved{"x"}}) {
        update(std::move(message));
    }
    EXPECT_EQ(tab.response_pane.status, before.response_pane.status);
    EXPECT_EQ(tab.document.url, before.document.url);
    EXPECT_TRUE(copied.empty());
}

}  // namespace
}  // namespace brimlet
