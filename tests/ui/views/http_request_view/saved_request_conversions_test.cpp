/*
 * Checks how a request document becomes a saved row and how such a row is opened again.
 * saved_request_from_document and imported_saved_request produce the row, and
 * document_from_saved_request turns it back into a document, so several tests follow a value both
 * ways. The rest covers the pieces this depends on: the name cut from the URL, authentication
 * texts in an older plain form, and columns that are blank or unreadable, which fall back to
 * defaults instead of failing.
 */
#include <gtest/gtest.h>

#include "data/json_forms.hpp"
#include "data/json_records.hpp"
#include "ui/views/http_request_view/request_conversions.hpp"

namespace brimlet {
namespace {

TEST(SavedRequestName, TheUrlIsCutAtFortyBytesOnACharacterBoundary) {
    const std::string forty = "https://api.example.test/" + std::string(15, 'p');
    ASSERT_EQ(forty.size(), 40u);
    // The limit applies to the URL alone; the method and the space come on top, so this name is 44
    // bytes long. A longer URL is cut without any mark that something is missing.
    EXPECT_EQ(saved_request_name("GET", forty), "GET " + forty);
    EXPECT_EQ(saved_request_name("GET", forty + "x"), "GET " + forty);
    // A two-byte character at bytes 39 and 40 goes with everything after it.
    const std::string straddling = forty.substr(0, 39) + "\xc3\xa9" + "tail";
    // Keeping 40 bytes would leave the first byte of the two-byte character, which is not valid
    // UTF-8, so the cut moves back to 39.
    EXPECT_EQ(saved_request_name("PURGE", straddling), "PURGE " + forty.substr(0, 39));
}

// A URL as the builder sends it carries escapes: the cut never leaves part of one, nor part of a character that
// escapes spell.
TEST(SavedRequestName, TheCutKeepsEscapesAndEscapedCharactersWhole) {
    const std::string base = "https://api.example.test/search?q=";  // 34 bytes
    ASSERT_EQ(base.size(), 34u);
    struct Case {
        std::string url;
        std::string kept;
    };
    // The base leaves room for 6 more bytes. In "a%C3%A9x" these are "a%C3%A"; dropping the broken
    // escape leaves "%C3", half a character, so that goes too and only "a" remains. In "%E2%82%AC"
    // the 6 bytes hold two whole escapes, yet the character needs three, so nothing after the base
    // is kept.
    const std::vector<Case> table = {
        {base + "abcd%7Bx", base + "abcd"},        // "%7" would be left at the end
        {base + "abcde%7Bx", base + "abcde"},      // "%" would be left
        {base + "abc%7Bx", base + "abc%7B"},       // the escape ends at byte 40
        {base + "a%C3%A9x", base + "a"},           // half of the escaped "é"
        {base + "%C3%A9xy", base + "%C3%A9"},      // "é" ends at byte 40
        {base + "%E2%82%AC", base},                // two of the three escapes of "€"
        {base + "abcd%zzz", base + "abcd%z"},      // "%" without hex digits is no escape
        {base + "abcde\xc3\xa9", base + "abcde"},  // a raw two-byte character
    };
    for (const Case& c : table) EXPECT_EQ(saved_request_name("GET", c.url), "GET " + c.kept) << c.url;
}

// One stored pair of kind and text, with the authentication it must be read as.
struct OldAuth {
    AuthKind kind;
    std::string data;
    Auth expected;
};

TEST(SavedRequestAuth, OlderPlainTextsAreReadByTheirKind) {
    OAuth2Config with_token = default_oauth2_config();
    // The old OAuth2 text holds nothing but the access token, so the other settings are expected
    // to come from the default configuration.
    with_token.access_token = "at";
    // Basic splits at the first colon, so a password may contain colons, and without a colon the
    // result is None. A bearer token is taken whole, even when empty. For an API key, a third part
    // equal to "query" in lower case selects the query, but only as the last part:
    // "k:v:query:more" stays in the header with the value "v".
    const std::vector<OldAuth> table = {
        {AuthKind::Basic, "user:pa:ss", auth::Basic{"user", "pa:ss"}},
        {AuthKind::Basic, "no colon", auth::None{}},
        {AuthKind::Digest, "u:p", auth::Digest{"u", "p"}},
        {AuthKind::Bearer, "", auth::BearerToken{""}},
        {AuthKind::Bearer, "tok:en", auth::BearerToken{"tok:en"}},
        {AuthKind::ApiKey, "k:v", auth::ApiKey{"k", "v", ApiKeyLocation::Header}},
        {AuthKind::ApiKey, "k:v:query", auth::ApiKey{"k", "v", ApiKeyLocation::Query}},
        {AuthKind::ApiKey, "k:v:QUERY", auth::ApiKey{"k", "v", ApiKeyLocation::Header}},
        {AuthKind::ApiKey, "k:v:query:more", auth::ApiKey{"k", "v", ApiKeyLocation::Header}},
        {AuthKind::ApiKey, "alone", auth::None{}},
        {AuthKind::OAuth2, "at", auth::OAuth2{with_token}},
        {AuthKind::None, "user:pass", auth::None{}},
        // The JSON form wins whatever the kind says; JSON that does not parse gives none.
        {AuthKind::Basic, json::to_compact(Auth{auth::BearerToken{"t"}}), auth::BearerToken{"t"}},
        {AuthKind::Bearer, "{not json", auth::None{}},
    };
    for (const OldAuth& row : table) {
        EXPECT_EQ(auth_from_saved(row.kind, row.data), row.expected) << row.data;
    }
}

TEST(SavedRequestConversion, ScriptsAreStoredAsBothListsAndReadBack) {
    RequestDocument document = new_request_document();
    auto saved = saved_request_from_document(document, 1, std::nullopt);
    ASSERT_TRUE(saved);
    // Empty script lists are still written out as text, while the absent authentication and the
    // default configuration are stored as no value at all.
    EXPECT_EQ(saved->scripts, "{\n  \"pre_request\": [],\n  \"post_response\": []\n}");
    EXPECT_EQ(saved->auth_type, AuthKind::None);
    EXPECT_EQ(saved->auth_data, std::nullopt);
    EXPECT_EQ(saved->body_type, BodyType::Json);
    EXPECT_EQ(saved->config_json, std::nullopt);

    document.scripts.pre_request_editor = text_editor_with_text(R"([{"action": "log", "message": "hi"}])");
    saved = saved_request_from_document(document, 1, std::nullopt);
    ASSERT_TRUE(saved);
    RequestDocument opened = document_from_saved_request(*saved);
    // The list is laid out afresh on its way through the row, so the one-line text typed above
    // comes back indented. Only the content survives, not the user's spacing.
    EXPECT_EQ(opened.scripts.pre_request_editor.text,
              "[\n  {\n    \"action\": \"log\",\n    \"message\": \"hi\"\n  }\n]");
    EXPECT_EQ(opened.scripts.post_response_editor.text, "[]");

    document.scripts.post_response_editor = text_editor_with_text("not a list");
    // One unreadable editor drops both lists: the pre-request list is still valid here, but the
    // column is left empty. The request itself is still saved.
    EXPECT_EQ(saved_request_from_document(document, 1, std::nullopt)->scripts, std::nullopt);

    // The row from the earlier successful save is reused, and only its scripts column is replaced.
    // Blank text and broken JSON both open with the scripts of a new document.
    NewSavedRequest blank = *saved;
    blank.scripts = "   ";
    EXPECT_EQ(document_from_saved_request(blank).scripts.pre_request_editor.text, "[]");
    blank.scripts = "{broken";
    EXPECT_EQ(document_from_saved_request(blank).scripts, new_request_document().scripts);
}

TEST(SavedRequestConversion, OpeningFillsTheDocumentFromTheColumns) {
    NewSavedRequest saved = new_saved_request(4, 9, "n", "delete", "https://api.test/{{id}}?a=1",
                                              {{"A", "1"}, {"B", "2"}, {"C", "3"}}, std::string("{\"a\":1}"),
                                              {{"a", "1"}});
    // A new row starts as plain text even though this body looks like JSON, so the type has to be
    // set before opening.
    EXPECT_EQ(saved.body_type, BodyType::Text);
    saved.body_type = BodyType::Json;
    RequestDocument document = document_from_saved_request(saved);
    EXPECT_EQ(document.method, "delete");  // as stored
    EXPECT_EQ(document.url, "https://api.test/{{id}}?a=1");
    // The single stored type is split in two: the mode says the body is raw text, and
    // raw_body_type says which kind.
    EXPECT_EQ(document.body.body_mode, BodyMode::Text);
    EXPECT_EQ(document.body.raw_body_type, RawBodyType::Json);
    EXPECT_EQ(document.body.body_editor.text, "{\"a\":1}");
    // Row ids are handed out from 0 when opening: three headers get 0, 1 and 2, and next_id must
    // be 3 so that an added row does not reuse an id.
    EXPECT_EQ(document.headers.next_id, 3u);
    EXPECT_EQ(document.headers.rows.back().id, 2u);
    EXPECT_EQ(document.params.rows.size(), 1u);
    EXPECT_EQ(document.request_config, request_config_default());

    saved.params.clear();
    // The URL still contains "?a=1", but for an absolute URL the stored rows decide, so no row is
    // rebuilt from the URL.
    EXPECT_TRUE(document_from_saved_request(saved).params.rows.empty());

    // A multipart row that is not readable leaves the new document's rows.
    saved.body_type = BodyType::Multipart;
    saved.body = "garbage";
    document = document_from_saved_request(saved);
    // The mode follows the stored type even when the body cannot be read; only the rows fall back.
    EXPECT_EQ(document.body.body_mode, BodyMode::Multipart);
    EXPECT_EQ(document.body.multipart_rows, new_request_body().multipart_rows);
}

// A request stored with its URL and rows apart opens showing in its URL the query it sends: a URL that starts with a
// placeholder sent its own query and then the rows, an absolute one the rows alone.
TEST(SavedRequestConversion, OpeningShowsTheQueryTheRequestSends) {
    struct Case {
        std::string url;
        StoredPairs params;
        std::string shown_url;
        StoredPairs rows;
    };
    // Added rows go before the fragment and are escaped in the URL ("a b" becomes "a%20b"), while
    // the rows keep the plain value and placeholders stay unescaped. In the last case the rows
    // already equal the URL's own query, so nothing is appended and neither the space nor the
    // accented letter is rewritten.
    const Case cases[] = {
        {"{{base}}/login", {{"next", "{{page}}"}}, "{{base}}/login?next={{page}}", {{"next", "{{page}}"}}},
        {"{{base}}/s?term=x#top", {{"p", "a b"}}, "{{base}}/s?term=x&p=a%20b#top", {{"term", "x"}, {"p", "a b"}}},
        {"{{base}}/s?term=x", {}, "{{base}}/s?term=x", {{"term", "x"}}},
        {"https://h.test/s?term=x", {{"p", "1"}}, "https://h.test/s?p=1", {{"p", "1"}}},
        // Stored as one: the URL stays as it was typed.
        {"{{base}}/s?q=caf\xC3\xA9 x", {{"q", "caf\xC3\xA9 x"}}, "{{base}}/s?q=caf\xC3\xA9 x", {{"q", "caf\xC3\xA9 x"}}},
    };
    for (const Case& c : cases) {
        const RequestDocument document =
            document_from_saved_request(new_saved_request(1, std::nullopt, "n", "GET", c.url, {}, std::nullopt, c.params));
        EXPECT_EQ(document.url, c.shown_url) << c.url;
        EXPECT_EQ(keyed_pairs(document.params.rows), c.rows) << c.url;
    }
}

TEST(SavedRequestConversion, TheNameLeavesAnApiKeyInTheQueryOut) {
    RequestDocument document = new_request_document();
    document.url = "https://a.test/x";
    // A key placed in the query would become part of the URL that is sent. The name and the stored
    // URL must come from the document's own URL, or the secret would show up in both.
    document.auth = auth::ApiKey{"key", "secret", ApiKeyLocation::Query};
    auto saved = saved_request_from_document(document, 1, std::nullopt);
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->name, "GET https://a.test/x");
    EXPECT_EQ(saved->url, "https://a.test/x");
    EXPECT_EQ(saved->auth_type, AuthKind::ApiKey);
}

TEST(SavedRequestConversion, AGeneratedDocumentIsStoredWholeUnderItsOwnName) {
    const RequestDocument document =
        document_from_generated_request("POST", "https://api.test/pets/{{id}}", {{"Accept", "application/json"}},
                                        {{"limit", "10"}, {"page", ""}}, std::string("{\n  \"a\": 0\n}"));
    auto saved = imported_saved_request(document, "addPet");
    ASSERT_TRUE(saved);
    // The given name replaces the one that would be built from method and URL.
    EXPECT_EQ(saved->name, "addPet");
    EXPECT_EQ(saved->method, "POST");
    EXPECT_EQ(saved->url, document.url);
    EXPECT_EQ(saved->headers, (StoredPairs{{"Accept", "application/json"}}));
    // A parameter with an empty value is kept as a row, not dropped.
    EXPECT_EQ(saved->params, (StoredPairs{{"limit", "10"}, {"page", ""}}));
    EXPECT_EQ(saved->body, std::optional<std::string>("{\n  \"a\": 0\n}"));
    EXPECT_EQ(saved->body_type, BodyType::Json);
    EXPECT_EQ(saved->auth_type, AuthKind::None);
    EXPECT_FALSE(saved->auth_data);
    EXPECT_FALSE(saved->config_json);
    EXPECT_FALSE(saved->scripts);

    // Opened again, it is the document the reader generated.
    EXPECT_EQ(document_from_saved_request(*saved), document);

    const RequestDocument without_body =
        document_from_generated_request("GET", "https://api.test/", {{"Accept", "application/json"}}, {}, std::nullopt);
    saved = imported_saved_request(without_body, "Get");
    ASSERT_TRUE(saved);
    // No body is stored as no value, which keeps it distinct from an empty text.
    EXPECT_FALSE(saved->body);
}

}  // namespace
}  // namespace brimlet
