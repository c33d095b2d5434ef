/*
 * Checks how collection JSON is read into structs, written back as text, and how URLs are split
 * and joined. Small helpers wrap the reader: one expects success and hands back the collection,
 * one expects failure and hands back the error text, and one wraps a single request in a minimal
 * collection first. The reader tests move from accepted shapes to exact error messages and then to
 * randomly damaged input. The writer and URL tests feed hand-built values through the opposite
 * direction. No state is shared between tests.
 */
#include <gtest/gtest.h>

#include <random>

#include "util/app_error.hpp"
#include "import/postman.hpp"
#include "import/postman_url.hpp"

namespace brimlet {
namespace {

// Uses EXPECT because gtest's ASSERT macros can only return from void functions. After a failed
// read the caller therefore continues with an empty collection, so tests that index into the
// result must assert its size first.
PostmanCollection postman_of(std::string_view text) {
    auto result = parse_postman_collection(text);
    EXPECT_TRUE(result.has_value()) << text << "\n" << (result ? "" : app_error_display(result.error()));
    return result.value_or(PostmanCollection{});
}

// Returns an empty string when the text unexpectedly reads, so the caller's comparison with the
// expected message fails too, next to the failure recorded here.
std::string parse_failure(std::string_view text) {
    auto result = parse_postman_collection(text);
    EXPECT_FALSE(result.has_value()) << text;
    return result ? std::string() : app_error_display(result.error());
}

// One request item holding `request` (a JSON text), read back.
PostmanRequest request_of(std::string_view request) {
    // Doubled braces in the format string come out as single JSON braces; the lone {} after
    // "request": is where the argument goes. An extra JSON brace added here must be doubled as
    // well.
    PostmanCollection collection =
        postman_of(fmt::format(R"({{"info": {{"name": "c"}}, "item": [{{"name": "r", "request": {}}}]}})", request));
    // Guards the index and the dereference below, since postman_of may have returned an empty
    // collection and a null request reads as no request.
    if (collection.item.size() != 1 || !collection.item[0].request) {
        ADD_FAILURE() << request;
        return {};
    }
    return *collection.item[0].request;
}

TEST(PostmanReader, MinimalDocumentsAndSkippedMembers) {
    PostmanCollection bare = postman_of(R"({"info": {"name": "Empty"}})");
    EXPECT_EQ(bare.info.name, "Empty");
    EXPECT_TRUE(bare.item.empty());

    // The members mixed in here, such as event, variable, response and _postman_id, have no effect
    // on the read. Descriptions on the item and the request even have odd types, an object and the
    // number 5, and still must not fail the document.
    PostmanCollection full = postman_of(R"({
      "info": {"_postman_id": "1", "name": "N", "schema": "https://schema.getpostman.com/x", "description": null},
      "event": [{"listen": "test", "script": {"exec": ["x"]}}], "variable": [{"key": "a", "value": 1}],
      "item": [{"name": "r", "id": "2", "response": [{"code": 200}], "description": {"x": [1]},
                "request": {"method": "POST", "description": 5, "url": {"raw": "https://h/x", "variable": [{}]}}}]})");
    // A null description reads the same as an absent one.
    EXPECT_EQ(full.info.description, std::nullopt);
    EXPECT_EQ(full.info.schema, "https://schema.getpostman.com/x");
    ASSERT_EQ(full.item.size(), 1U);
    EXPECT_EQ(full.item[0].request->method, "POST");
    EXPECT_EQ(full.item[0].request->url->raw, "https://h/x");
}

// Every shape the published format allows in place of an object or a list reads.
TEST(PostmanReader, PublishedUnionShapes) {
    // The UTF-8 byte order mark sits in its own ordinary literal because escapes are not processed
    // inside a raw string. One mark is accepted before the document.
    PostmanCollection document = postman_of(
        "\xEF\xBB\xBF"
        R"({"info": {"name": "N", "description": {"content": "About", "type": "text/markdown"}},
            "item": [{"name": "plain", "request": "https://h/plain?x=1"},
                     {"name": "url text", "request": {"url": "{{baseUrl}}/items?a=1"}}]})");
    // A description given as an object is reduced to its content text; the type is not kept in
    // this value.
    EXPECT_EQ(document.info.description, "About");
    ASSERT_EQ(document.item.size(), 2U);
    // A request that is only a string becomes a request whose URL has that raw text, and its
    // method stays empty instead of turning into GET.
    EXPECT_EQ(document.item[0].request->url->raw, "https://h/plain?x=1");
    EXPECT_EQ(document.item[0].request->method, "");
    EXPECT_EQ(document.item[1].request->url->raw, "{{baseUrl}}/items?a=1");

    // A host given as text becomes a one-element list, while a path given as text is split at
    // slashes with the leading one dropped: "/v1/items" gives v1 and items. Null or missing keys
    // and values in query and header entries become empty strings, and the entries themselves stay
    // in the list.
    PostmanRequest parts = request_of(R"({"url": {"host": "api.local", "path": "/v1/items",
        "query": [{"key": "a", "value": null}, {"key": "b"}, {"key": null, "value": "c"}]},
        "header": [{"key": "X", "value": null}, {"key": "Y"}], "body": {}})");
    EXPECT_EQ(parts.url->host, (std::vector<std::string>{"api.local"}));
    EXPECT_EQ(parts.url->path, (std::vector<std::string>{"v1", "items"}));
    ASSERT_EQ(parts.url->query->size(), 3U);
    EXPECT_EQ((*parts.url->query)[0].value, "");
    EXPECT_EQ((*parts.url->query)[1].value, "");
    EXPECT_EQ((*parts.url->query)[2].key, "");
    ASSERT_EQ(parts.header.size(), 2U);
    EXPECT_EQ(parts.header[0].value, "");
    EXPECT_EQ(parts.header[1].value, "");
    // An empty body object still counts as a body, with an empty mode, so the optional is set
    // here.
    EXPECT_EQ(parts.body->mode, "");

    // A numeric port is turned into text, 8080 to "8080". A hash of an unusable type is dropped
    // instead of failing the request.
    PostmanRequest numbers = request_of(R"({"url": {"host": ["h"], "port": 8080, "hash": ["skipped"]}})");
    EXPECT_EQ(numbers.url->port, "8080");
    EXPECT_EQ(numbers.url->hash, std::nullopt);

    // A path segment may be an object, of which only the value is taken; a null value gives an
    // empty segment, so the count of segments is kept. Header text is split into lines at either
    // CRLF or LF, and blank lines yield no entry. "A: 1" loses the space after the colon, the
    // space inside "two words" stays, and "C" without a colon becomes a key.
    PostmanRequest segments = request_of(
        R"({"url": {"path": ["v1", {"type": "string", "value": ":id"}, {"value": null}]}, "header": "A: 1\r\nB:two words\n\nC"})");
    EXPECT_EQ(segments.url->path, (std::vector<std::string>{"v1", ":id", ""}));
    ASSERT_EQ(segments.header.size(), 3U);
    EXPECT_EQ(segments.header[0].key, "A");
    EXPECT_EQ(segments.header[0].value, "1");
    EXPECT_EQ(segments.header[1].value, "two words");
    EXPECT_EQ(segments.header[2].key, "C");
}

TEST(PostmanReader, DisabledFlagsBodiesAndAuth) {
    PostmanRequest request = request_of(R"({
      "header": [{"key": "On", "value": "1"}, {"key": "Off", "value": "0", "disabled": true}],
      "body": {"mode": "formdata", "formdata": [{"key": "t", "value": "v", "type": "text"},
                                               {"key": "f", "type": "file", "src": ["/tmp/a.txt"]},
                                               {"key": "n", "type": "file", "src": null, "disabled": true}],
               "options": {"raw": {"language": "json"}}},
      "auth": {"type": "apikey", "apikey": [{"key": "key", "value": "X-Key"}, {"key": "in", "value": "query"},
                                            {"key": "value", "value": 42, "type": "any"}]},
      "url": {"raw": "https://h/x"}})");
    // A missing disabled flag means enabled, and disabled entries remain in the list, so callers
    // have to test the flag themselves.
    EXPECT_FALSE(is_disabled(request.header[0].disabled));
    EXPECT_TRUE(is_disabled(request.header[1].disabled));
    ASSERT_EQ(request.body->formdata.size(), 3U);
    // A file source given as a list is stored as plain text, here its single path, while a null
    // source reads as absent.
    EXPECT_EQ(request.body->formdata[1].src, "/tmp/a.txt");
    EXPECT_EQ(request.body->formdata[2].src, std::nullopt);
    EXPECT_EQ(request.body->options->raw->language, "json");
    ASSERT_TRUE(request.auth);
    EXPECT_EQ(request.auth->type, "apikey");
    // Attributes are looked up by key and not by position: "value" comes last in the list. Its
    // number 42 is converted to text on reading.
    EXPECT_EQ(postman_auth_value(request.auth->apikey, "value"), "42");
    EXPECT_EQ(postman_auth_value(request.auth->apikey, "in"), "query");

    // The older object form of the attributes.
    PostmanRequest older = request_of(R"({"auth": {"type": "basic", "basic": {"username": "u", "password": "p"}}})");
    // The object form is reachable through the same lookup as the list form, so callers need not
    // know which one the document used.
    EXPECT_EQ(postman_auth_value(older.auth->basic, "password"), "p");
}

TEST(PostmanReader, FoldersNestAndAnEmptyItemListIsKept) {
    PostmanCollection document = postman_of(R"({"info": {"name": "N"}, "item": [
        {"name": "A", "item": [{"name": "B", "item": [{"name": "C", "item": [{"name": "r", "request": {}}]}]}]},
        {"name": "Empty", "item": []}, {"name": "Nothing"}, {"name": "Null request", "request": null}]})");
    ASSERT_EQ(document.item.size(), 4U);
    // Walks A, then B, then C through the first child at each level; the optional item lists are
    // dereferenced directly because the input sets each of them.
    const PostmanItem& c = (*(*document.item[0].item)[0].item)[0];
    EXPECT_EQ(c.name, "C");
    // An empty request object is still a request. It must stay distinct from the null request of
    // the last item, which reads as none.
    EXPECT_TRUE((*c.item)[0].request.has_value());
    // An empty item list and a missing one are kept apart, which lets an empty folder be written
    // back as a folder.
    EXPECT_EQ(document.item[1].item, std::vector<PostmanItem>{});
    EXPECT_EQ(document.item[2].item, std::nullopt);
    EXPECT_EQ(document.item[3].request, std::nullopt);
}

// What is really malformed still fails the whole document with the reader's message and position.
TEST(PostmanReader, MalformedDocumentsFail) {
    struct Case {
        std::string_view text;
        std::string_view error;
    };
    // Messages are compared whole, so wording and column both matter. A missing field is reported
    // at the closing brace: {"item": []} has 12 characters, hence column 12. A duplicate is
    // reported at the end of its second key. Null is refused for info and item although it is
    // accepted for request. In the last case the first byte order mark is removed without being
    // counted, so the second one is the bad value at column 1.
    const Case cases[] = {
        {R"({"item": []})", "Parse error: Invalid Postman collection: missing field `info` at line 1 column 12"},
        {R"({"info": {"name": "a"}, "info": {"name": "b"}})",
         "Parse error: Invalid Postman collection: duplicate field `info` at line 1 column 30"},
        {R"({"info": null})",
         "Parse error: Invalid Postman collection: invalid type: null, expected struct PostmanInfo at line 1 column 13"},
        {R"({"info": []})",
         "Parse error: Invalid Postman collection: invalid length 0, expected struct PostmanInfo with 2 elements at "
         "line 1 column 11"},
        {R"({"info": {"name": "a"}, "item": null})",
         "Parse error: Invalid Postman collection: invalid type: null, expected a sequence at line 1 column 36"},
        {R"({"info": {"name": "a"}, "item": [{"name": "f", "item": null}]})",
         "Parse error: Invalid Postman collection: invalid type: null, expected a sequence at line 1 column 59"},
        {R"({"info": {"name": "a"}, "item": [{"name": "r", "request": {"method": 5}}]})",
         "Parse error: Invalid Postman collection: invalid type: integer `5`, expected a string at line 1 column 70"},
        {R"({"info": {"name": "a"}, "item": [{"name": "r", "request": {"url": 5}}]})",
         "Parse error: Invalid Postman collection: invalid type: integer `5`, expected struct PostmanUrl at line 1 "
         "column 67"},
        {R"({"info": {"name": "a"}, "item": [{"name": "r", "request": {"header": [{"value": "v"}]}}]})",
         "Parse error: Invalid Postman collection: missing field `key` at line 1 column 84"},
        {R"({"info": {"name": "a"}} x)",
         "Parse error: Invalid Postman collection: trailing characters at line 1 column 25"},
        {"\xEF\xBB\xBF\xEF\xBB\xBF{}",
         "Parse error: Invalid Postman collection: expected value at line 1 column 1"},
    };
    for (const Case& c : cases) EXPECT_EQ(parse_failure(c.text), c.error) << c.text;
}

// Cut or damaged files fail with a position and never bring the reader down; whatever reads is written and read
// back as the same document.
TEST(PostmanReader, DamagedFilesFailCleanlyAndWhatReadsWritesBack) {
    // Mixes list, object and plain text forms, nested folders and both auth layouts, so that
    // damage can land in many different reading paths.
    const std::string text = R"({"info": {"name": "N", "description": {"content": "d"}}, "auth": {"type": "bearer",
        "bearer": [{"key": "token", "value": "t"}]}, "item": [{"name": "F", "item": [{"name": "r", "request": {
        "method": "POST", "header": [{"key": "A", "value": null, "disabled": true}], "url": {"raw": "https://h/x?a=1",
        "host": "h", "path": ["x", {"value": "y"}], "port": 80, "query": [{"key": "a", "value": "1"}]},
        "body": {"mode": "formdata", "formdata": [{"key": "f", "type": "file", "src": ["/p"]}],
        "options": {"raw": {"language": "json"}}}, "auth": {"type": "basic", "basic": {"username": "u"}}}},
        {"name": "s", "request": "https://h/s"}]}]})";
    // Stops one short of the full length, because the complete text is valid. Each shorter prefix,
    // the empty one included, lacks at least the final brace and must fail.
    for (std::size_t length = 0; length < text.size(); ++length) {
        auto read = parse_postman_collection(text.substr(0, length));
        ASSERT_FALSE(read) << text.substr(0, length);
        EXPECT_NE(app_error_display(read.error()).find(" at line "), std::string::npos);
    }
    // The fixed seed repeats the same damage on each run, and mt19937 with plain remainders gives
    // the same numbers on any standard library.
    std::mt19937 random(2024);
    // Mostly structural characters, plus a digit, a space, a backslash and letters, chosen to
    // break or reshape the JSON around them.
    const std::string bytes = "{}[]\",:0n \\x";
    int read_count = 0;
    for (int round = 0; round < 3000; ++round) {
        std::string damaged = text;
        // The right side of an assignment is evaluated first, so the byte is drawn before the
        // position. Splitting this into statements in the other order would change the whole
        // sequence.
        damaged[random() % damaged.size()] = bytes[random() % bytes.size()];
        auto read = parse_postman_collection(damaged);
        if (!read) continue;
        ++read_count;
        auto written = write_postman_collection(*read);
        ASSERT_TRUE(written.has_value());
        auto again = parse_postman_collection(*written);
        ASSERT_TRUE(again.has_value()) << *written;
        // Compares the second written text with the first, so the check is that writing is stable
        // once the document has been through the reader.
        auto rewritten = write_postman_collection(*again);
        EXPECT_EQ(rewritten, written) << damaged;
    }
    // Keeps the round trip from passing without being exercised, which would happen if nearly all
    // damaged texts were rejected.
    EXPECT_GT(read_count, 100);
}

TEST(PostmanWriter, PrettyDocumentWithTheSchemaAndOnlyWhatIsSet) {
    PostmanCollection document;
    document.info.name = "Shop \"v2\"";
    document.info.schema = std::string(postman_schema_url);
    PostmanItem folder;
    folder.name = "Empty folder";
    // Sets the optional to an empty list, which is written as "item": []. The request item below
    // leaves it unset, and there no item member appears.
    folder.item = std::vector<PostmanItem>{};
    PostmanItem request;
    request.name = "List";
    request.request = PostmanRequest{};
    request.request->method = "GET";
    // Fills the separate URL parts as well as the raw text, which is why protocol, host, port,
    // path, query and hash show up in the output.
    request.request->url = postman_url_from_raw("https://h:8080/v1/items?page=2#top");
    document.item = {folder, request};

    auto text = write_postman_collection(document);
    ASSERT_TRUE(text.has_value());
    // Pins the member order, the two-space indentation and the escaped quotes. An empty header
    // list is still written, while the unset description, body and auth are left out.
    EXPECT_EQ(*text, R"({
  "info": {
    "name": "Shop \"v2\"",
    "schema": "https://schema.getpostman.com/json/collection/v2.1.0/collection.json"
  },
  "item": [
    {
      "name": "Empty folder",
      "item": []
    },
    {
      "name": "List",
      "request": {
        "method": "GET",
        "header": [],
        "url": {
          "raw": "https://h:8080/v1/items?page=2#top",
          "protocol": "https",
          "host": [
            "h"
          ],
          "port": "8080",
          "path": [
            "v1",
            "items"
          ],
          "query": [
            {
              "key": "page",
              "value": "2"
            }
          ],
          "hash": "top"
        }
      }
    }
  ]
})");
    EXPECT_EQ(postman_of(*text), document);
}

TEST(PostmanUrlText, PartsJoinAndSplitLikePostman) {
    // No raw text is set, so the URL has to be assembled from its parts: host labels joined with
    // dots, path segments with slashes.
    PostmanUrl parts;
    parts.protocol = "http";
    parts.host = {"api", "local"};
    parts.port = "3000";
    parts.path = {"v1", "items"};
    parts.hash = "f";
    EXPECT_EQ(postman_url_text(parts), "http://api.local:3000/v1/items#f");
    // Without parts no separators may appear either.
    EXPECT_EQ(postman_url_text(PostmanUrl{}), "");

    // Without a scheme the protocol stays unset and the placeholder is taken as one host label.
    // The slash before the question mark leaves a final empty segment, so "/items/" can be told
    // from "/items". A query entry without an equals sign still yields a key.
    PostmanUrl placeholder = postman_url_from_raw("{{baseUrl}}/items/?a=1&b");
    EXPECT_EQ(placeholder.protocol, std::nullopt);
    EXPECT_EQ(placeholder.host, (std::vector<std::string>{"{{baseUrl}}"}));
    EXPECT_EQ(placeholder.path, (std::vector<std::string>{"items", ""}));
    ASSERT_TRUE(placeholder.query);
    EXPECT_EQ((*placeholder.query)[1].key, "b");

    // Colons inside the brackets belong to the address; only the one after the closing bracket
    // starts the port. With no slash after the host the path is unset, not an empty list.
    PostmanUrl ipv6 = postman_url_from_raw("http://[::1]:8080");
    EXPECT_EQ(ipv6.host, (std::vector<std::string>{"[::1]"}));
    EXPECT_EQ(ipv6.port, "8080");
    EXPECT_EQ(ipv6.path, std::nullopt);

    // Only a closed placeholder is left as it is. The unclosed "{{x" is ordinary text, so its
    // braces are percent-encoded like the space and the ampersand.
    EXPECT_EQ(encode_keeping_placeholders("a b{{id}}&{{x"), "a%20b{{id}}%26%7B%7Bx");
}

}  // namespace
}  // namespace brimlet
