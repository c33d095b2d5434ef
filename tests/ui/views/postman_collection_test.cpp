/*
 * Checks the conversion between Postman collection JSON and the program's own request documents
 * and stored records, in both directions. Import tests pass JSON text to import_postman_collection
 * through small helpers and look at the resulting folders, documents and left_out list. Export
 * tests start from a document or from folder and request records and look at the item tree or the
 * written text. The last two tests join both halves: records are exported, the text is imported,
 * and the outcome is compared with what went in. Where a query may sit in the URL text, in the
 * rows or in both, sent_url reduces a document to the URL a send would use.
 */
#include <gtest/gtest.h>

#include "data/json_forms.hpp"
#include "ui/handlers/http_request_send.hpp"
#include "ui/views/http_request_view/request_conversions.hpp"
#include "ui/views/postman_collection.hpp"

namespace brimlet {
namespace {

using Pairs = std::vector<std::pair<std::string, std::string>>;

// Records a failed import with the reader's message and goes on with an empty collection. EXPECT
// is used because ASSERT cannot return from a function that gives back a value, so callers check
// sizes before they index.
GeneratedCollection imported(std::string_view text) {
    auto collection = import_postman_collection(text);
    EXPECT_TRUE(collection.has_value()) << (collection ? "" : app_error_display(collection.error()));
    return collection.value_or(GeneratedCollection{});
}

// One request item around `request` (a JSON text).
RequestDocument imported_request(std::string_view request) {
    // The doubled braces are fmt's escape for single ones; only the lone {} is filled in. The
    // request goes in unquoted, so it has to be valid JSON itself: an object, or a string with its
    // quotes.
    GeneratedCollection collection =
        imported(fmt::format(R"({{"info": {{"name": "c"}}, "item": [{{"name": "r", "request": {}}}]}})", request));
    // An import that drops the item, or failed outright, is reported with the JSON that caused it,
    // and the empty document keeps the index below in range.
    if (collection.requests.size() != 1) {
        ADD_FAILURE() << request;
        return {};
    }
    return collection.requests[0].document;
}

// Reduces rows to key and value in their order, so that comparisons ignore whatever else a row
// holds.
Pairs pairs_of(const std::vector<KeyValueRow>& rows) {
    Pairs out;
    for (const KeyValueRow& row : rows) out.emplace_back(row.key, row.value);
    return out;
}

// What a send puts on the wire for the document, with the variables put in the way a send does it.
std::string sent_url(const RequestDocument& document, const StoredPairs& variables) {
    // Substitution changes the document in place, so it works on a copy and the caller's document
    // keeps its {{...}} placeholders.
    RequestDocument copy = document;
    // The query source has to be read while the URL still holds its placeholders.
    // query_source_after_substitution then needs both this value and the substituted copy, so the
    // three steps cannot change places.
    const UrlQuerySource source = url_query_source(copy.url);
    substitute_variables(copy, variables);
    auto request = build_http_request(copy, query_source_after_substitution(source, copy));
    EXPECT_TRUE(request.has_value());
    // A request that does not build has already been recorded as a failure; the empty string lets
    // the caller's comparison run and print its own context.
    return request ? request->url : std::string();
}

// One tree holds the cases that decide where a request ends up and which auth it gets: nesting
// three deep, an empty folder, items with no request or no URL, and an item that has both a
// request and children.
TEST(PostmanImport, FoldersNestToAnyDepthAndRequestsTakeTheAuthAboveThem) {
    GeneratedCollection collection = imported(R"({
      "info": {"name": "Shop", "description": "All of it"},
      "auth": {"type": "bearer", "bearer": [{"key": "token", "value": "T"}]},
      "item": [
        {"name": "Level 1", "auth": {"type": "basic", "basic": [{"key": "username", "value": "u"},
                                                               {"key": "password", "value": "p"}]},
         "item": [
           {"name": "Level 2", "item": [
              {"name": "Level 3", "item": [{"name": "deep", "request": {"url": "https://h/deep"}}]},
              {"name": "open", "request": {"url": "https://h/open", "auth": {"type": "noauth"}}}]},
           {"name": "in 1", "request": {"url": "https://h/one"}}]},
        {"name": "Empty", "item": []},
        {"name": "Neither"},
        {"name": "No URL", "request": {"method": "POST"}},
        {"name": "Both", "request": {"url": "https://h/both"}, "item": [{"name": "child", "request": "https://h/c"}]},
        {"name": "Own key", "request": {"url": "https://h/key", "auth": {"type": "apikey",
            "apikey": [{"key": "key", "value": "k"}, {"key": "value", "value": "v"}, {"key": "in", "value": "query"}]}}}
      ]})");
    EXPECT_EQ(collection.name, "Shop");
    EXPECT_EQ(collection.description, "All of it");
    // Only "Level 1" and "Empty" become folders here. "Neither" has no item list, so it yields no
    // folder, and it yields no request either.
    ASSERT_EQ(collection.folders.size(), 2U);
    const GeneratedFolder& one = collection.folders[0];
    EXPECT_EQ(one.name, "Level 1");
    ASSERT_EQ(one.folders.size(), 1U);
    ASSERT_EQ(one.folders[0].folders.size(), 1U);
    const GeneratedFolder& three = one.folders[0].folders[0];
    EXPECT_EQ(three.name, "Level 3");
    ASSERT_EQ(three.requests.size(), 1U);
    EXPECT_EQ(three.requests[0].document.url, "https://h/deep");
    // "deep" sets no auth, nor do Level 3 and Level 2, so the search upwards stops at Level 1 with
    // basic u/p; the collection's bearer token is not reached.
    EXPECT_EQ(three.requests[0].document.auth, Auth(auth::Basic{"u", "p"}));
    // An explicit noauth counts as a setting of its own: it ends the inheritance instead of
    // falling through to Level 1's basic auth.
    EXPECT_EQ(one.folders[0].requests[0].document.auth, Auth(auth::None{}));
    EXPECT_EQ(one.requests[0].name, "in 1");
    EXPECT_EQ(collection.folders[1].name, "Empty");
    EXPECT_TRUE(collection.folders[1].requests.empty());

    // "No URL" is dropped because it gives nothing to send. "Both" is taken as a request and its
    // child is left out, so two requests remain at the top: "Both" and "Own key".
    ASSERT_EQ(collection.requests.size(), 2U);
    EXPECT_EQ(collection.requests[0].name, "Both");
    // With no folder above it, "Both" takes the auth of the collection itself.
    EXPECT_EQ(collection.requests[0].document.auth, Auth(auth::BearerToken{"T"}));
    EXPECT_EQ(collection.requests[1].document.auth, Auth(auth::ApiKey{"k", "v", ApiKeyLocation::Query}));
}

// The query is sent once, whether the URL's text, its query list or both carry it.
TEST(PostmanImport, TheQueryIsHeldAndSentOnce) {
    // The url member is JSON text, either an object or a quoted string, and goes into the request
    // as it stands. The document URL and rows are checked before substitution, the sent URL after
    // it.
    struct Case {
        std::string_view url;
        std::string_view sent;
        std::string_view document_url;
        Pairs rows;
    };
    const StoredPairs variables{{"baseUrl", "http://127.0.0.1:9"}, {"id", "7"}};
    // Two cases show the subtle parts. With raw "?a=1&b=2#f" and b disabled, b must vanish from
    // the URL text as well as from the rows, while the fragment stays: "?a=1#f". With a query list
    // and no raw text, the value a+b is written to the URL unchanged, yet its row reads "a b",
    // because plus stands for a space in a query; the send must still give "q=a+b".
    const Case cases[] = {
        {R"({"raw": "{{baseUrl}}/items?a=1", "host": ["{{baseUrl}}"], "path": ["items"],
             "query": [{"key": "a", "value": "1"}]})",
         "http://127.0.0.1:9/items?a=1", "{{baseUrl}}/items?a=1", {{"a", "1"}}},
        {R"("{{baseUrl}}/items?a=1")", "http://127.0.0.1:9/items?a=1", "{{baseUrl}}/items?a=1", {{"a", "1"}}},
        {R"({"raw": "https://h/items?a=1", "query": [{"key": "a", "value": "1"}]})", "https://h/items?a=1",
         "https://h/items?a=1", {{"a", "1"}}},
        {R"({"raw": "https://h/items?a=1&b=2#f",
             "query": [{"key": "a", "value": "1"}, {"key": "b", "value": "2", "disabled": true}]})",
         "https://h/items?a=1#f", "https://h/items?a=1#f", {{"a", "1"}}},
        {R"({"host": ["{{baseUrl}}"], "path": ["items"], "query": [{"key": "q", "value": "a+b"},
             {"key": "id", "value": "{{id}}"}, {"key": "off", "value": "1", "disabled": true}]})",
         "http://127.0.0.1:9/items?q=a+b&id=7", "{{baseUrl}}/items?q=a+b&id={{id}}", {{"q", "a b"}, {"id", "{{id}}"}}},
        {R"({"protocol": "https", "host": ["api", "local"], "port": "8443", "path": ["v1", "items"],
             "query": [{"key": "id", "value": "{{id}}"}]})",
         "https://api.local:8443/v1/items?id=7", "https://api.local:8443/v1/items?id={{id}}", {{"id", "{{id}}"}}},
        {R"({"raw": "https://h/plain"})", "https://h/plain", "https://h/plain", {}},
    };
    for (const Case& c : cases) {
        RequestDocument document = imported_request(fmt::format(R"({{"url": {}}})", c.url));
        EXPECT_EQ(document.url, c.document_url) << c.url;
        EXPECT_EQ(pairs_of(document.params.rows), c.rows) << c.url;
        // A query that was held in both the text and the rows would show up here twice, as in
        // "?a=1&a=1", if the send added the rows to the URL again.
        EXPECT_EQ(sent_url(document, variables), c.sent) << c.url;
    }
}

TEST(PostmanImport, MethodHeadersAndBodies) {
    RequestDocument plain = imported_request(R"({"url": "https://h/x",
        "header": [{"key": "A", "value": "1"}, {"key": "Off", "value": "0", "disabled": true}, {"key": "N", "value": null}]})");
    // No method is given, so GET is assumed.
    EXPECT_EQ(plain.method, "GET");
    // The disabled header is dropped, whereas a null value keeps its header with an empty value.
    EXPECT_EQ(pairs_of(plain.headers.rows), (Pairs{{"A", "1"}, {"N", ""}}));
    EXPECT_EQ(imported_request(R"({"method": "purge", "url": "https://h/x"})").method, "purge");

    // Files written by hand or by other tools hold the standard methods in any case; they go out in upper case.
    const std::pair<std::string_view, std::string_view> methods[] = {
        {"delete", "DELETE"}, {"Patch", "PATCH"}, {"get", "GET"},   {"oPtIoNs", "OPTIONS"},
        {"head", "HEAD"},     {"PUT", "PUT"},     {"purge", "purge"}, {"Propfind", "Propfind"}, {"gets", "gets"}};
    // Only a match of the whole word, ignoring case, is raised to upper case: "oPtIoNs" becomes
    // "OPTIONS", but "gets" merely begins like GET and stays as written. Method names are
    // case-sensitive in HTTP, so unknown ones must not be altered.
    for (const auto& [written, read] : methods) {
        EXPECT_EQ(imported_request(fmt::format(R"({{"method": "{}", "url": "https://h/x"}})", written)).method, read)
            << written;
    }

    RequestDocument json = imported_request(R"({"method": "POST", "url": "https://h/x",
        "body": {"mode": "raw", "raw": "{\"a\": 1}", "options": {"raw": {"language": "json"}}}})");
    EXPECT_EQ(json.body.body_mode, BodyMode::Text);
    // The type comes from options.raw.language; the text itself is not changed, so its spacing
    // survives.
    EXPECT_EQ(json.body.raw_body_type, RawBodyType::Json);
    EXPECT_EQ(json.body.body_editor.text, "{\"a\": 1}");

    // A body with raw text but no mode is still read as a raw body, and without a language it is
    // plain text.
    RequestDocument text = imported_request(R"({"url": "https://h/x", "body": {"raw": "hello"}})");
    EXPECT_EQ(text.body.raw_body_type, RawBodyType::Text);
    EXPECT_EQ(text.body.body_editor.text, "hello");

    RequestDocument form = imported_request(R"({"url": "https://h/x", "body": {"mode": "urlencoded",
        "urlencoded": [{"key": "a", "value": "1 2"}, {"key": "b", "value": "x", "disabled": true}]}})");
    EXPECT_EQ(form.body.body_mode, BodyMode::FormUrlEncoded);
    EXPECT_EQ(pairs_of(form.body.form_rows), (Pairs{{"a", "1 2"}}));
    // Ids count the rows that are kept: "a" got id 0, the disabled "b" took none, so the next free
    // id is 1.
    EXPECT_EQ(form.body.next_form_id, 1U);

    RequestDocument multipart = imported_request(R"({"url": "https://h/x", "body": {"mode": "formdata",
        "formdata": [{"key": "t", "value": "v", "type": "text"}, {"key": "f", "type": "file", "src": "/tmp/a.bin"},
                     {"key": "off", "value": "x", "disabled": true}]}})");
    EXPECT_EQ(multipart.body.body_mode, BodyMode::Multipart);
    // A file part keeps its path in the same member that holds a text part's value; the kind tells
    // the two apart. The disabled part leaves no row behind.
    EXPECT_EQ(multipart.body.multipart_rows,
              (std::vector<MultipartRow>{{"t", "v", 0, MultipartKind::Text}, {"f", "/tmp/a.bin", 1, MultipartKind::File}}));

    // A body that names no content, whether by a missing mode, missing raw text or a null file
    // path, must equal the body of a fresh document and not become an empty text body.
    for (std::string_view body : {R"({})", R"({"mode": "raw"})", R"({"mode": "file", "file": {"src": null}})"}) {
        RequestDocument none = imported_request(fmt::format(R"({{"url": "https://h/x", "body": {}}})", body));
        EXPECT_EQ(none.body, new_request_document().body) << body;
    }
}

// Bodies a runner sends are kept in the form this program sends the same: a GraphQL body as the JSON a runner
// sends, a file body as a Binary File body, a file part with its type.
TEST(PostmanImport, GraphQLAndFileBodiesAreKept) {
    RequestDocument graphql = imported_request(R"({"method": "POST", "url": "https://h/graphql",
        "body": {"mode": "graphql", "graphql": {"query": "query Q($n: Int) { me(n: $n) { \"id\" } }",
                                                "variables": "{\n  \"n\": 1\n}"}}})");
    EXPECT_EQ(graphql.body.body_mode, BodyMode::Text);
    EXPECT_EQ(graphql.body.raw_body_type, RawBodyType::Json);
    // The query is written as a JSON string with its quotes escaped. The variables arrive as a
    // string that itself contains JSON, and are put in as an object with their line breaks kept,
    // not quoted a second time.
    EXPECT_EQ(graphql.body.body_editor.text,
              "{\"query\":\"query Q($n: Int) { me(n: $n) { \\\"id\\\" } }\",\"variables\":{\n  \"n\": 1\n}}");
    // The request sets no headers, so the Content-Type found below can only follow from the body
    // being kept as JSON.
    auto sent = build_http_request(graphql);
    ASSERT_TRUE(sent.has_value());
    EXPECT_EQ(sent->headers, (HeaderList{{"Content-Type", "application/json"}}));
    // Blank or missing variables are not sent; variables given as an object are sent as written.
    for (const auto& [variables, body] : std::vector<std::pair<std::string, std::string>>{
             {R"("")", R"({"query":"{ me }"})"},
             {"null", R"({"query":"{ me }"})"},
             {R"({"n": 2})", R"({"query":"{ me }","variables":{"n":2}})"}}) {
        // fmt halves the doubled braces, so the query reads "{ me }". Each variables entry is JSON
        // text put in without quotes, which is why the blank string brings its own pair.
        RequestDocument document = imported_request(fmt::format(
            R"({{"url": "https://h/g", "body": {{"mode": "graphql", "graphql": {{"query": "{{ me }}", "variables": {}}}}}}})",
            variables));
        EXPECT_EQ(document.body.body_editor.text, body) << variables;
    }

    RequestDocument file = imported_request(R"({"method": "PUT", "url": "https://h/upload",
        "body": {"mode": "file", "file": {"src": "/data/photo.png"}}})");
    EXPECT_EQ(file.body.body_mode, BodyMode::Binary);
    EXPECT_EQ(file.body.binary_file, "/data/photo.png");
    // Content given inline has no path to refer to, so it becomes a text body and not a Binary
    // one.
    RequestDocument inline_file = imported_request(R"({"url": "https://h/x", "body": {"mode": "file",
        "file": {"content": "inline text"}}})");
    EXPECT_EQ(inline_file.body.body_mode, BodyMode::Text);
    EXPECT_EQ(inline_file.body.body_editor.text, "inline text");

    RequestDocument form = imported_request(R"({"url": "https://h/x", "body": {"mode": "formdata",
        "formdata": [{"key": "doc", "type": "file", "src": "/tmp/a.bin", "contentType": "application/pdf"},
                     {"key": "f", "type": "file", "src": "/tmp/b.bin"}]}})");
    // The second part gives no contentType, so its row equals one built without the fifth member.
    EXPECT_EQ(form.body.multipart_rows,
              (std::vector<MultipartRow>{{"doc", "/tmp/a.bin", 0, MultipartKind::File, "application/pdf"},
                                         {"f", "/tmp/b.bin", 1, MultipartKind::File}}));
}

// Variables, scripts, authentications without a form here and text parts' types are counted wherever they are
// given; empty scripts are nothing lost.
TEST(PostmanImport, WhatCannotBeKeptIsCounted) {
    // The json delimiter is needed because the text contains a parenthesis followed by a quote, at
    // the end of pm.test('ok'), which would close a plain raw string early.
    GeneratedCollection collection = imported(R"json({
      "info": {"name": "c"},
      "variable": [{"key": "a", "value": "1"}, {"key": "b", "value": 2}],
      "event": [{"listen": "prerequest", "script": {"exec": ["pm.variables.set('x', 1);"]}},
                {"listen": "test", "script": {"exec": [""]}}],
      "item": [
        {"name": "folder", "variable": [{"key": "c"}], "auth": {"type": "oauth1"},
         "event": [{"listen": "test", "script": {"exec": "pm.test('ok')"}}],
         "item": [{"name": "r", "request": {"url": "https://h/x", "auth": {"type": "awsv4"}}}]},
        {"name": "form", "event": [{"listen": "prerequest", "script": {"exec": ["  ", ""]}}],
         "request": {"url": "https://h/f", "body": {"mode": "formdata", "formdata": [
           {"key": "t", "value": "{}", "type": "text", "contentType": "application/json"},
           {"key": "u", "value": "x", "type": "text"}]}}},
        {"name": "odd", "request": {"url": "https://h/o", "body": {"mode": "binary", "raw": "bytes"}}}
      ]})json");
    // The variables are a and b at the top and c in the folder. The scripts are the top prerequest
    // and the folder's test; lists holding just blank lines add nothing. oauth1 and awsv4 make two
    // authentications, the "binary" mode one body, and the JSON type of text part "t" one part
    // type. Wording follows the count: "1 body", but "2 scripts".
    EXPECT_EQ(collection.left_out, (std::vector<std::string>{"3 variables", "2 scripts", "2 authentications", "1 body",
                                                             "1 form part type"}));
    // Kinds with a count of zero get no entry, so a collection that loses nothing gives an empty
    // list, not a row of zeros.
    EXPECT_TRUE(imported(R"({"info": {"name": "c"}, "variable": [], "item": []})").left_out.empty());
}

TEST(PostmanExport, TheUrlIsWrittenWithItsQueryOnce) {
    struct Case {
        std::string url;
        Pairs rows;
        std::string raw;
    };
    // Where the URL already has its query, the matching rows must not be added again. In the
    // fourth case the URL has none, so the rows supply it: the ampersand in "a&b" becomes %26 so
    // that it does not split the pair, and the row without a key is skipped.
    const Case cases[] = {
        {"https://h/items?a=1&b=x%20y#f", {{"a", "1"}, {"b", "x y"}}, "https://h/items?a=1&b=x%20y#f"},
        {"{{baseUrl}}/items?a=1", {{"a", "1"}}, "{{baseUrl}}/items?a=1"},
        {"{{baseUrl}}/items?a=1&b={{id}}", {{"a", "1"}, {"b", "{{id}}"}}, "{{baseUrl}}/items?a=1&b={{id}}"},
        {"{{baseUrl}}/items", {{"q", "a&b"}, {"", "ignored"}}, "{{baseUrl}}/items?q=a%26b"},
        {"https://h/plain", {}, "https://h/plain"},
    };
    for (const Case& c : cases) {
        RequestDocument document = new_request_document();
        document.url = c.url;
        replace_key_value_rows(document.params, c.rows);
        const PostmanRequest request = postman_request_from_document(document);
        // The URL is optional in the written request, so this has to hold before it is
        // dereferenced.
        ASSERT_TRUE(request.url);
        EXPECT_EQ(request.url->raw, c.raw) << c.url;
    }
}

TEST(PostmanImport, AFileThatDoesNotReadGivesTheReadersError) {
    // The column is where the offending value stands: 58 characters come before the 5 in this
    // text, so the reader reports column 59. Changing the literal's spacing changes the expected
    // message.
    auto result = import_postman_collection(R"({"info": {"name": "a"}, "item": [{"name": "r", "request": 5}]})");
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(app_error_display(result.error()),
              "Parse error: Invalid Postman collection: invalid type: integer `5`, expected struct PostmanRequest at "
              "line 1 column 59");
}

// Builds a stored GET request in collection 1. A folder of nullopt puts it at the top level.
SavedRequestRecord record(std::int32_t id, std::optional<std::int32_t> folder, std::string name, std::string url) {
    SavedRequestRecord r;
    r.id = id;
    r.fields.collection_id = 1;
    r.fields.folder_id = folder;
    r.fields.name = std::move(name);
    r.fields.method = "GET";
    r.fields.url = std::move(url);
    return r;
}

TEST(PostmanExport, StoredFoldersNestAndEveryListedRecordIsWritten) {
    const CollectionRecord collection{1, "Shop", "All of it", 0};
    // A, B and C form a proper chain. Folder 13 names a parent, 99, that is not in the list, and
    // folders 14 and 15 name each other, so neither can be reached from the top. A walk that
    // simply followed parents down from the root would lose these three.
    const std::vector<FolderRecord> folders{
        {10, 1, "A", std::nullopt, 0}, {11, 1, "B", 10, 1}, {12, 1, "C", 11, 2},
        {13, 1, "Lost parent", 99, 3}, {14, 1, "Loop x", 15, 4}, {15, 1, "Loop y", 14, 5}};
    std::vector<SavedRequestRecord> requests{record(1, std::nullopt, "root", "https://h/root"),
                                             record(2, 12, "deep", "https://h/deep"),
                                             record(3, 10, "in A", "https://h/a"),
                                             record(4, 77, "lost folder", "https://h/lost")};
    PostmanCollection document = postman_document_from_records(collection, folders, requests);
    EXPECT_EQ(document.info.description, "All of it");
    EXPECT_EQ(document.info.schema, std::string(postman_schema_url));
    std::vector<std::string> top;
    for (const PostmanItem& item : document.item) top.push_back(item.name);
    // Folders come first, then requests. An unknown parent or folder id moves the record to the
    // top level, and the loop is cut at its first folder: "Loop x" is written at the top with
    // "Loop y" inside it, so no name is lost or written twice.
    EXPECT_EQ(top, (std::vector<std::string>{"A", "Lost parent", "Loop x", "root", "lost folder"}));
    const PostmanItem& a = document.item[0];
    // A holds folder B and then its own request, in the same folders-first order as the top level.
    ASSERT_EQ(a.item->size(), 2U);
    EXPECT_EQ((*a.item)[1].name, "in A");
    const PostmanItem& c = (*(*a.item)[0].item)[0];
    EXPECT_EQ(c.name, "C");
    EXPECT_EQ((*c.item)[0].request->url->raw, "https://h/deep");
    EXPECT_EQ((*document.item[2].item)[0].name, "Loop y");

    // With no description the key is left out altogether instead of being written as null, while
    // the empty item list is still written. The whole text is compared, so indentation and key
    // order are fixed by this check too.
    auto text = export_postman_collection(CollectionRecord{2, "Empty", std::nullopt, 0}, {}, {});
    ASSERT_TRUE(text.has_value());
    EXPECT_EQ(*text, R"({
  "info": {
    "name": "Empty",
    "schema": "https://schema.getpostman.com/json/collection/v2.1.0/collection.json"
  },
  "item": []
})");
}

// Describes a folder by name, depth and number of direct requests. A tree flattened into these can
// be compared as a plain vector.
struct FolderPlace {
    std::string name;
    int level = 0;
    std::size_t requests = 0;
    bool operator==(const FolderPlace&) const = default;
};

// Lists a folder before its children, so a single chain f1, f2, f3 comes out in number order.
// Siblings share a level, which is how folders that were moved up appear.
void folder_places(const std::vector<GeneratedFolder>& folders, int level, std::vector<FolderPlace>& out) {
    for (const GeneratedFolder& folder : folders) {
        out.push_back({folder.name, level, folder.requests.size()});
        folder_places(folder.folders, level + 1, out);
    }
}

// Stored folders nested deeper than the reader takes back (62 nested folders failed with "recursion limit
// exceeded"): below the deepest level that reads back, each folder follows its ancestor there with its requests.
TEST(PostmanExport, DeeplyNestedFoldersReadBack) {
    for (int depth : {60, 62, 200}) {
        std::vector<FolderRecord> folders;
        std::vector<SavedRequestRecord> requests;
        std::vector<FolderPlace> expected;
        for (int i = 1; i <= depth; ++i) {
            // Each folder is the child of the one before, giving a single chain as deep as the
            // loop runs; the first has no parent.
            const std::optional<std::int32_t> parent = i == 1 ? std::nullopt : std::optional<std::int32_t>(i - 1);
            folders.push_back({i, 1, fmt::format("f{}", i), parent, i});
            // The deepest shapes a request item takes: a JSON body's options, a form's pairs, a query, an auth.
            SavedRequestRecord json = record(2 * i, i, fmt::format("json{}", i), "https://h/a?q=1");
            // The record ids 2i and 2i+1 cannot meet: folder 1 uses 2 and 3, folder 2 uses 4 and
            // 5.
            json.fields.method = "POST";
            json.fields.params = {{"q", "1"}};
            json.fields.body = R"({"a": 1})";
            json.fields.body_type = BodyType::Json;
            json.fields.auth_type = AuthKind::Basic;
            json.fields.auth_data = *auth_to_storage_json(auth::Basic{"u", "p"});
            requests.push_back(json);
            SavedRequestRecord form = record(2 * i + 1, i, fmt::format("form{}", i), "https://h/b");
            form.fields.method = "POST";
            form.fields.body = "user=a&pass=b";
            form.fields.body_type = BodyType::FormUrlEncoded;
            requests.push_back(form);
            // Folders down to the limit keep their own level. Deeper ones all sit at the limit,
            // and each keeps its own two requests instead of handing them to an ancestor.
            expected.push_back({fmt::format("f{}", i), std::min(i, postman_deepest_folder_level), 2});
        }
        auto text = export_postman_collection(CollectionRecord{1, "Deep", std::nullopt, 0}, folders, requests);
        ASSERT_TRUE(text.has_value());
        const GeneratedCollection again = imported(*text);
        std::vector<FolderPlace> places;
        folder_places(again.folders, 1, places);
        EXPECT_EQ(places, expected) << depth;
        // Follows the first child at each step from level 1 to the deepest level kept. The at()
        // calls throw when a level is missing, so a tree that is too shallow fails the test
        // instead of reading out of range.
        const GeneratedFolder* deepest = &again.folders.at(0);
        for (int level = 2; level <= std::min(depth, postman_deepest_folder_level); ++level) {
            deepest = &deepest->folders.at(0);
        }
        // Index 1 is the form request, added after the JSON one. Its two pairs, user and pass,
        // show that the innermost content was read back too.
        EXPECT_EQ(deepest->requests.at(1).document.body.form_rows.size(), 2u) << depth;
    }
}

// An exported collection, imported again, gives the rows it was exported from, but for their authentication: the
// file holds no credentials.
TEST(PostmanExport, ImportedAgainGivesTheSameRowsWithoutTheirAuthentication) {
    // The three records differ in body and auth kind: JSON with basic, a form with an API key, and
    // a bearer request without a body. Their URLs cover a query in both text and rows, in the rows
    // alone, and in the text alone.
    std::vector<SavedRequestRecord> requests;
    SavedRequestRecord json = record(1, std::nullopt, "json", "https://h/items?page=2&q=a%20b");
    json.fields.method = "POST";
    json.fields.params = {{"page", "2"}, {"q", "a b"}};
    json.fields.headers = {{"X-Trace", "7"}, {"Content-Type", "application/json"}};
    json.fields.body = R"({"a": 1})";
    json.fields.body_type = BodyType::Json;
    json.fields.auth_type = AuthKind::Basic;
    json.fields.auth_data = *auth_to_storage_json(auth::Basic{"u", "p:w"});
    requests.push_back(json);
    SavedRequestRecord form = record(2, std::nullopt, "form", "{{baseUrl}}/login");
    form.fields.method = "POST";
    form.fields.params = {{"next", "{{page}}"}};
    form.fields.body = "user=a%20b&pass=x%26y";
    form.fields.body_type = BodyType::FormUrlEncoded;
    form.fields.auth_type = AuthKind::ApiKey;
    form.fields.auth_data = "X-Key:secret:query";
    requests.push_back(form);
    SavedRequestRecord bearer = record(3, std::nullopt, "bearer", "{{baseUrl}}/search?term=x");
    bearer.fields.auth_type = AuthKind::Bearer;
    bearer.fields.auth_data = "tok";
    requests.push_back(bearer);

    auto text = export_postman_collection(CollectionRecord{1, "Round", std::nullopt, 0}, {}, requests);
    ASSERT_TRUE(text.has_value());
    // The auth key is searched for along with parts of the three credentials, so a credential that
    // leaked into some other field would be found as well.
    for (const char* secret : {"\"auth\"", "p:w", "secret", "tok"}) {
        EXPECT_EQ(text->find(secret), std::string::npos) << secret << " in\n" << *text;
    }
    GeneratedCollection again = imported(*text);
    ASSERT_EQ(again.requests.size(), requests.size());
    for (std::size_t i = 0; i < requests.size(); ++i) {
        // The expected side is the stored record turned into a document, so both sides are
        // compared in the same form.
        RequestDocument stored = document_from_saved_request(requests[i].fields);
        // Proves that the stored row really had an authentication. Without it, clearing the auth
        // below could hide a record that was set up wrongly, and the test would show nothing.
        ASSERT_NE(stored.auth, Auth(auth::None{})) << i;
        stored.auth = auth::None{};
        const RequestDocument& back = again.requests[i].document;
        EXPECT_EQ(again.requests[i].name, requests[i].fields.name);
        EXPECT_EQ(back.method, stored.method) << i;
        EXPECT_EQ(pairs_of(back.headers.rows), pairs_of(stored.headers.rows)) << i;
        EXPECT_EQ(back.body.body_mode, stored.body.body_mode) << i;
        EXPECT_EQ(back.auth, stored.auth) << i;
        // What is sent is compared, not the documents' URL text: the export writes the "next" row
        // of the form request into the URL, so the two texts may differ while the request stays
        // the same.
        EXPECT_EQ(sent_url(back, {{"baseUrl", "http://b"}, {"page", "3"}}),
                  sent_url(stored, {{"baseUrl", "http://b"}, {"page", "3"}}))
            << i;
        // The stored body "user=a%20b&pass=x%26y" is decoded into rows, so the encoded ampersand
        // must come back as part of the password and not as a separator between pairs.
        if (stored.body.body_mode == BodyMode::FormUrlEncoded) {
            EXPECT_EQ(pairs_of(back.body.form_rows), (Pairs{{"user", "a b"}, {"pass", "x&y"}}));
        } else {
            EXPECT_EQ(back.body.body_editor.text, stored.body.body_editor.text) << i;
        }
    }
    EXPECT_EQ(again.requests[0].document.body.raw_body_type, RawBodyType::Json);
    EXPECT_EQ(again.requests[0].document.url, "https://h/items?page=2&q=a%20b");
}

}  // namespace
}  // namespace brimlet
