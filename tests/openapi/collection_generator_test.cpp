/*
 * Feeds short OpenAPI 3 and Swagger 2 texts, in JSON and YAML, to the importer and compares what
 * comes out with literal expectations. A text is first read into a ConvertedSpec, which holds the
 * title, base address and endpoints; a collection of folders and requests is generated from that,
 * and then turned into the request documents that the import stores. Small helpers run that chain
 * up to the stage a case looks at and record a failure if reading goes the wrong way. The later
 * cases build large texts in loops to check that references and schema examples stay within
 * limits. The cases share no state, so they can run in any order.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include <fmt/format.h>

#include "util/app_error.hpp"
#include "openapi/collection_generator.hpp"
#include "openapi/convert.hpp"
#include "openapi/parse.hpp"
#include "openapi/schema_example.hpp"
#include "ui/views/http_request_view/request_conversions.hpp"
#include "ui/views/openapi_collection.hpp"

namespace brimlet::openapi {
namespace {

// A read that fails is recorded with its message, but the caller still gets an empty spec. The
// rest of the case therefore runs on, and its later expectations may fail as a consequence of this
// one.
ConvertedSpec converted(std::string_view text) {
    auto spec = consume_openapi_text(std::string(text));
    EXPECT_TRUE(spec.has_value()) << (spec ? "" : app_error_display(spec.error()));
    return spec ? *spec : ConvertedSpec{};
}

// As the import stores it: request documents.
GeneratedCollection generated(std::string_view text) {
    // Three stages run here: text to spec, spec to collection, collection to request documents.
    // Cases that look at base_url or body_example call converted() instead and stop after the
    // first stage.
    return brimlet::generated_collection(generate_openapi_collection(converted(text)));
}

// The reverse of converted(): success is the failure here. The empty string returned in that case
// cannot equal an expected message, so the caller's comparison fails too, and the text itself is
// printed.
std::string error_of(std::string_view text) {
    auto spec = consume_openapi_text(std::string(text));
    EXPECT_FALSE(spec.has_value()) << text;
    return spec ? std::string() : app_error_display(spec.error());
}

// A document with these paths (a JSON object's members).
std::string document(std::string_view paths, std::string_view extra = R"("servers": [{"url": "https://api.test/v1/"}])") {
    // Doubled braces are fmt's escape for single ones. The extra text lands between two commas, so
    // it must hold at least one whole member and no comma at either end; an empty string would
    // make the JSON invalid. Empty paths are fine and give an empty object.
    return fmt::format(R"({{"openapi": "3.0.0", "info": {{"title": "Pets"}}, {}, "paths": {{{}}}}})", extra, paths);
}

// For descriptions with a single operation, whose request is expected at the root and not in a
// folder. The expectations do not stop the case, so at(0) is used: on an empty list it throws,
// which gtest reports as a failure, where an index would read out of bounds.
GeneratedRequest only_request(const GeneratedCollection& collection) {
    EXPECT_TRUE(collection.folders.empty());
    EXPECT_EQ(collection.requests.size(), 1u);
    return collection.requests.at(0);
}

// Reduces a table to its key and value pairs in row order, so that one comparison checks the
// contents, the order and any repeated key.
std::vector<std::pair<std::string, std::string>> rows(const KeyValueTable& table) {
    std::vector<std::pair<std::string, std::string>> out;
    for (const auto& row : table.rows) out.emplace_back(row.key, row.value);
    return out;
}

TEST(OpenApiImport, ReaderChoiceAndVersionErrors) {
    // Whitespace ahead of the opening brace must not get in the way of reading the text.
    EXPECT_EQ(converted(" \n\t" + document("")).title, "Pets");
    // An array is valid JSON but has no members at all, so it gets the same message as an object
    // that has neither version member.
    EXPECT_EQ(error_of("[1]"), "Parse error: Not a valid OpenAPI or Swagger spec: missing 'openapi' or 'swagger' field");
    EXPECT_EQ(error_of("{\"info\": {}}"),
              "Parse error: Not a valid OpenAPI or Swagger spec: missing 'openapi' or 'swagger' field");
    // Empty text is reported by the YAML reader, since nothing in it marks it as JSON.
    EXPECT_EQ(error_of(""), "Parse error: Invalid YAML: the text holds no document");
    // Columns count from 1 and point at the character that cannot follow: here the comma is column
    // 14 and the closing brace after it column 15. In the next text the stray x is column 4.
    EXPECT_EQ(error_of("{\"openapi\": 1,}"), "Parse error: Invalid JSON: trailing comma at line 1 column 15");
    EXPECT_EQ(error_of("{} x"), "Parse error: Invalid JSON: trailing characters at line 1 column 4");
    // Well-formed JSON that lacks a required member gets a different prefix from a syntax error,
    // so a user can tell a broken text from an incomplete description.
    EXPECT_EQ(error_of(R"({"openapi": "3.0.0", "info": {"title": "T"}})"),
              "Parse error: Failed to parse spec: missing field `paths`");
    // A byte-order mark sends the text to the YAML reader, which reads it.
    EXPECT_EQ(converted("\xEF\xBB\xBF" + document("")).title, "Pets");
    // Both members: OpenAPI 3, whose servers count.
    EXPECT_EQ(converted(R"({"openapi": "3.0.0", "swagger": "2.0", "host": "h", "info": {"title": "T"}, "paths": {}})")
                  .base_url,
              local_default_address);
}

TEST(OpenApiImport, EmptyPathsGiveAnEmptyCollection) {
    const GeneratedCollection collection = generated(document(""));
    EXPECT_EQ(collection.name, "Pets (OpenAPI)");
    EXPECT_TRUE(collection.requests.empty());
    EXPECT_TRUE(collection.folders.empty());
}

TEST(OpenApiImport, FoldersByFirstTag) {
    // Builds n paths, /p0 to /p(n-1), each with a get that has no tags, summary or operationId.
    // The comma goes ahead of every path but the first, as JSON allows none at the end.
    const auto untagged = [](int n) {
        std::string paths;
        for (int i = 0; i < n; ++i) paths += fmt::format(R"({}"/p{}": {{"get": {{}}}})", i ? "," : "", i);
        return document(paths);
    };
    // Small collections stay flat: two requests sit at the root, while four untagged ones move
    // together into a folder named default. HeadersParamsAndBodies pins the edge, with three
    // requests still at the root.
    const GeneratedCollection two = generated(untagged(2));
    EXPECT_TRUE(two.folders.empty());
    EXPECT_EQ(two.requests.size(), 2u);
    const GeneratedCollection four = generated(untagged(4));
    ASSERT_EQ(four.folders.size(), 1u);
    EXPECT_EQ(four.folders[0].name, "default");
    EXPECT_EQ(four.folders[0].requests.size(), 4u);
    EXPECT_TRUE(four.requests.empty());

    // Only the first tag places a request, so operation a, tagged store and then pets, belongs to
    // store alone. Folders sort by character code, which puts Zoo before apple because capitals
    // come before small letters.
    const GeneratedCollection tagged = generated(document(R"(
        "/store": {"get": {"tags": ["store", "pets"], "operationId": "a"}},
        "/pets": {"get": {"tags": ["pets"], "operationId": "b"}, "post": {"tags": ["Zoo"], "operationId": "c"}},
        "/apple": {"get": {"tags": ["apple"], "operationId": "d"}})"));
    ASSERT_EQ(tagged.folders.size(), 4u);
    EXPECT_EQ(tagged.folders[0].name, "Zoo");
    EXPECT_EQ(tagged.folders[1].name, "apple");
    EXPECT_EQ(tagged.folders[2].name, "pets");
    EXPECT_EQ(tagged.folders[3].name, "store");
    EXPECT_EQ(tagged.folders[3].requests.at(0).name, "a");
    // Just operation b. A second one here would mean that a had been filed under its second tag as
    // well.
    EXPECT_EQ(tagged.folders[2].requests.size(), 1u);
}

TEST(OpenApiImport, RequestNames) {
    // The operationId wins over the summary, and the summary over a name made from method and
    // path. In made names post reads Create, put Update, and head and options Request. Segments
    // that contain a parameter are dropped, even when it is only part of the segment, so
    // /pets/{petId}/photos gives GetPetsPhotos and /a/{name}.json gives UpdateA. The root path
    // leaves the verb alone.
    const std::pair<std::string_view, std::string_view> cases[] = {
        {R"("/pets": {"get": {"operationId": "listPets", "summary": "List all pets"}})", "listPets"},
        {R"("/pets": {"get": {"summary": "List all pets"}})", "List all pets"},
        {R"("/users": {"post": {}})", "CreateUsers"},
        {R"("/users/{id}": {"delete": {}})", "DeleteUsers"},
        {R"("/status": {"head": {}})", "RequestStatus"},
        {R"("/status": {"options": {}})", "RequestStatus"},
        {R"("/pets/{petId}/photos": {"get": {}})", "GetPetsPhotos"},
        {R"("/": {"get": {}})", "Get"},
        {R"("/a/{name}.json": {"put": {}})", "UpdateA"},
        {R"("/x": {"patch": {}})", "PatchX"},
    };
    for (const auto& [paths, name] : cases) EXPECT_EQ(only_request(generated(document(paths))).name, name) << paths;
}

TEST(OpenApiImport, Urls) {
    const auto url = [](std::string_view paths, std::string_view extra) {
        return only_request(generated(document(paths, extra))).document.url;
    };
    // The first server counts. Its trailing slash and the leading slash of the path must merge
    // into one.
    const std::string_view server = R"("servers": [{"url": "https://api.test/api/"}, {"url": "https://other"}])";
    EXPECT_EQ(url(R"("/pets/{petId}": {"get": {}})", server), "https://api.test/api/pets/{{petId}}");
    // With no servers the address falls back to localhost. The x-none member is only filler,
    // because document() needs something to put before the paths.
    EXPECT_EQ(url(R"("/pets/{petId}": {"get": {}})", R"("x-none": 1)"), "http://localhost/pets/{{petId}}");
    // A path without its leading slash still gets one between it and the server address.
    EXPECT_EQ(url(R"("pets": {"get": {}})", server), "https://api.test/api/pets");
    EXPECT_EQ(url(R"("/": {"get": {}})", server), "https://api.test/api/");
    // Only a segment that is a parameter as a whole becomes a double-brace placeholder. Here the
    // braces are part of a longer segment and stay as they were written.
    EXPECT_EQ(url(R"("/a/{name}.json": {"get": {}})", server), "https://api.test/api/a/{name}.json");
    // Server variables take their defaults; a relative server URL stays visible behind a placeholder.
    EXPECT_EQ(url(R"("/p": {"get": {}})", R"("servers": [{"url": "https://{region}.api.test:{port}/{v}",
        "variables": {"region": {"default": "eu"}, "port": {"default": "8443"}}}])"),
              "https://eu.api.test:8443/{v}/p");
    // The two relative forms, with and without a leading slash, must both end up with exactly one
    // slash after the placeholder.
    EXPECT_EQ(url(R"("/p": {"get": {}})", R"("servers": [{"url": "/api/v3"}])"), "{{baseUrl}}/api/v3/p");
    EXPECT_EQ(url(R"("/p": {"get": {}})", R"("servers": [{"url": "v3"}])"), "{{baseUrl}}/v3/p");
}

TEST(OpenApiImport, Swagger2Addresses) {
    const auto base = [](std::string_view members) {
        // The members are appended right after paths, so each non-empty argument has to begin with
        // its own comma.
        return converted(fmt::format(R"({{"swagger": "2.0", "info": {{"title": "T"}}, "paths": {{}}{}}})", members))
            .base_url;
    };
    EXPECT_EQ(base(R"(, "host": "h.test", "basePath": "/base")"), "https://h.test/base");
    // An empty schemes list counts as a missing one and gives https; otherwise the first entry
    // wins, even when https is listed after it.
    EXPECT_EQ(base(R"(, "host": "h.test", "basePath": "/base", "schemes": [])"), "https://h.test/base");
    EXPECT_EQ(base(R"(, "host": "h.test", "basePath": "/base", "schemes": ["http", "https"])"), "http://h.test/base");
    // Without a basePath the address ends in a slash. Without a host, or with one that is not a
    // string, the whole address is replaced by the local default.
    EXPECT_EQ(base(R"(, "host": "h.test")"), "https://h.test/");
    EXPECT_EQ(base(""), local_default_address);
    EXPECT_EQ(base(R"(, "host": 5)"), local_default_address);
}

TEST(OpenApiImport, HeadersParamsAndBodies) {
    // The path item's parameters apply to its operations, and an operation's own parameter of the
    // same name replaces the shared one: limit is 10 for list, not 1.
    const GeneratedCollection collection = generated(document(R"(
        "/pets": {
            "parameters": [{"name": "shared", "in": "query", "example": "s"},
                           {"name": "limit", "in": "query", "example": "1"}],
            "get": {"operationId": "list", "parameters": [
                {"name": "limit", "in": "query", "example": "10"},
                {"name": "n", "in": "query", "example": 10},
                {"name": "page", "in": "query", "required": true, "example": 3},
                {"name": "X-Id", "in": "header", "example": "h"},
                {"name": "petId", "in": "path", "example": "p"}]},
            "post": {"operationId": "xml", "requestBody": {"content": {"application/xml": {"example": "<a/>"}}}}},
        "/search": {"get": {"operationId": "search", "requestBody": {"content": {"application/json": {"example": {"b": 1, "a": [true]}}}}}})",
        R"("servers": [{"url": "https://api.test"}])"));
    ASSERT_EQ(collection.requests.size(), 3u);
    const RequestDocument& list = collection.requests[0].document;
    // A string example becomes the value. A number does not: n is optional and disappears, while
    // page is required and stays with an empty value. Header and path parameters add no row here,
    // which is why X-Id and petId are absent.
    EXPECT_EQ(rows(list.params), (std::vector<std::pair<std::string, std::string>>{
                                     {"shared", "s"}, {"limit", "10"}, {"page", ""}}));
    EXPECT_EQ(list.url, "https://api.test/pets?shared=s&limit=10&page=");
    EXPECT_EQ(rows(list.headers), (std::vector<std::pair<std::string, std::string>>{{"Accept", "application/json"}}));

    const RequestDocument& xml = collection.requests[1].document;
    EXPECT_EQ(xml.method, "POST");
    // An XML body is not taken over, even though it has an example. The editor stays empty and
    // Accept is the sole header.
    EXPECT_EQ(xml.body.body_editor.text, "");
    EXPECT_EQ(rows(xml.headers).size(), 1u);

    const RequestDocument& search = collection.requests[2].document;
    // Examples are written out again with sorted keys and an indent of two, so a comes before b
    // although the text has them the other way round. This get has a JSON body and still just one
    // header row, unlike the post of the next case.
    EXPECT_EQ(search.body.body_editor.text, "{\n  \"a\": [\n    true\n  ],\n  \"b\": 1\n}");
    EXPECT_EQ(rows(search.headers).size(), 1u);

    // The query is held twice, in the URL and in the parameter rows. Building the request must not
    // append the rows to a URL that already contains them.
    auto request = build_http_request(list);
    ASSERT_TRUE(request.has_value());
    EXPECT_EQ(request->url, "https://api.test/pets?shared=s&limit=10&page=");
}

TEST(OpenApiImport, JsonBodiesGetAContentType) {
    const GeneratedRequest post = only_request(generated(document(R"("/users": {"post": {"requestBody": {"content": {
        "application/json": {"schema": {"$ref": "#/components/schemas/User"}}}}}})",
        R"("components": {"schemas": {"User": {"type": "object", "properties": {
            "name": {"type": "string"}, "id": {"type": "integer"}}}}})")));
    // No example is given, so the body is made from the schema: 0 for an integer, the word string
    // for a string, and properties sorted by name, not in declared order.
    EXPECT_EQ(post.document.body.body_editor.text, "{\n  \"id\": 0,\n  \"name\": \"string\"\n}");
    EXPECT_EQ(rows(post.document.headers),
              (std::vector<std::pair<std::string, std::string>>{{"Accept", "application/json"},
                                                                {"Content-Type", "application/json"}}));
    auto request = build_http_request(post.document);
    ASSERT_TRUE(request.has_value());
    // What is sent is the editor's text, character for character, with its line breaks and indent.
    EXPECT_EQ(request->body, post.document.body.body_editor.text);
}

TEST(OpenApiImport, Swagger2BodyParameterGivesTheBody) {
    const GeneratedRequest post = only_request(generated(R"({"swagger": "2.0", "info": {"title": "T"}, "host": "h",
        "definitions": {"Pet": {"type": "object", "properties": {"tag": {"type": "string", "format": "uuid"}}}},
        "paths": {"/pets": {"post": {"parameters": [{"name": "body", "in": "body",
                                                     "schema": {"$ref": "#/definitions/Pet"}}]}}}})"));
    // In Swagger 2 the body arrives as a parameter, and it must not show up in the query. The uuid
    // format selects a fixed sample value, so the expected text can be a literal.
    EXPECT_EQ(post.document.body.body_editor.text, "{\n  \"tag\": \"550e8400-e29b-41d4-a716-446655440000\"\n}");
    EXPECT_EQ(post.document.url, "https://h/pets");
}

// Each path item is converted as soon as it is read; a body built from a schema still finds schemas that the
// document declares after its paths, and a body parameter of a path item serves each of its operations.
TEST(OpenApiImport, BodiesFromSchemasDeclaredAfterThePaths) {
    const ConvertedSpec openapi3 = converted(R"({"openapi": "3.0.0", "info": {"title": "T"},
        "paths": {"/a": {"post": {"requestBody": {"content": {"application/json": {"schema": {"$ref": "#/components/schemas/A"}}}}},
                         "put": {"requestBody": {"content": {"application/json": {"example": {"z": 1, "y": 2}}}}}},
                  "/b": {"patch": {"requestBody": {"content": {"application/json": {"schema": {"$ref": "#/components/schemas/A"}}}}}}},
        "components": {"schemas": {"A": {"type": "object", "properties": {"n": {"type": "integer"}}}}}})");
    // The indexes below rely on the order /a post, /a put, /b patch.
    ASSERT_EQ(openapi3.endpoints.size(), 3u);
    EXPECT_EQ(openapi3.endpoints[0].body_example, "{\n  \"n\": 0\n}");
    EXPECT_EQ(openapi3.endpoints[1].body_example, "{\n  \"y\": 2,\n  \"z\": 1\n}");
    EXPECT_EQ(openapi3.endpoints[2].body_example, "{\n  \"n\": 0\n}");

    const ConvertedSpec swagger2 = converted(R"({"swagger": "2.0", "info": {"title": "T"},
        "paths": {"/pets": {"parameters": [{"name": "body", "in": "body", "schema": {"$ref": "#/definitions/Pet"}}],
                            "post": {}, "put": {},
                            "patch": {"parameters": [{"name": "body", "in": "body", "example": [1]}]}}},
        "definitions": {"Pet": {"type": "object", "properties": {"name": {"type": "string"}}}}})");
    // Post and put declare nothing and take the path item's body parameter. Patch declares one of
    // the same name, whose own example then replaces the shared schema.
    ASSERT_EQ(swagger2.endpoints.size(), 3u);
    EXPECT_EQ(swagger2.endpoints[0].body_example, "{\n  \"name\": \"string\"\n}");
    EXPECT_EQ(swagger2.endpoints[1].body_example, "{\n  \"name\": \"string\"\n}");
    EXPECT_EQ(swagger2.endpoints[2].body_example, "[\n  1\n]");
}

// The import hands its text over, to be freed once read; JSON and YAML texts alike.
TEST(OpenApiImport, AHandedOverTextIsRead) {
    const std::string texts[] = {
        document(R"("/pets/{id}": {"get": {"tags": ["pets"], "parameters": [{"name": "q", "in": "query", "example": "x"}]},
                                   "post": {"requestBody": {"content": {"application/json": {"schema": {"$ref": "#/components/schemas/P"}}}}}})",
                 R"("components": {"schemas": {"P": {"type": "string"}}})"),
        "openapi: 3.0.0\ninfo:\n  title: Y\npaths:\n  /a:\n    get:\n      summary: A\n",
        "{\"openapi\": 1,}",
        "a: [",
        "{\"info\": {}}",
        document(R"("/a": {"get": {"parameters": [{"in": "query"}]}})"),
    };
    for (const std::string& text : texts) {
        // The text is const, so a copy is handed over and the original is still there for the
        // checks below.
        auto read = consume_openapi_text(text);
        // The list also holds texts that cannot be read, such as one with a trailing comma and one
        // with an open bracket. Those end here, and the count below applies to what was read.
        if (!read) continue;
        const OpenApiCollection collection = generate_openapi_collection(*read);
        // Requests are counted at the root and in the folders, so the total does not depend on how
        // they are grouped. The JSON text has a get and a post, hence 2; the YAML text has one
        // get.
        std::size_t requests = collection.requests.size();
        for (const auto& folder : collection.folders) requests += folder.requests.size();
        EXPECT_EQ(requests, text.starts_with('{') ? 2u : 1u) << text;
    }
}

struct ExampleCase {
    std::string_view schemas;  // the components' schemas; the example is of "Root"
    // No value means that the endpoint must have no body example at all, which differs from an
    // empty object, written {}.
    std::optional<std::string_view> example;
};

TEST(OpenApiImport, SchemaExamples) {
    // Each case pins one rule. A list of types uses the one that is not null. A oneOf alone gives
    // nothing. A reference to a missing schema falls back on the members beside it. A property
    // without a usable schema, such as x, is left out while its neighbour y stays. Where a schema
    // is reached again inside itself, that inner use is dropped: Root to A to B to A ends as an
    // object whose b is empty.
    const ExampleCase cases[] = {
        {R"({"Root": {"type": "string", "format": "date-time"}})", R"("2024-01-01T00:00:00Z")"},
        {R"({"Root": {"type": "string", "format": "date"}})", R"("2024-01-01")"},
        {R"({"Root": {"type": "string", "format": "email"}})", R"("user@example.com")"},
        {R"({"Root": {"type": "string", "format": "uri"}})", R"("https://example.com")"},
        {R"({"Root": {"type": ["number", "null"]}})", "0"},
        {R"({"Root": {"type": "boolean"}})", "false"},
        {R"({"Root": {"type": "array"}})", "[]"},
        {R"({"Root": {"type": "array", "items": {"type": "integer"}}})", "[\n  0\n]"},
        {R"({"Root": {"type": "object"}})", "{}"},
        {R"({"Root": {"oneOf": [{"type": "string"}]}})", std::nullopt},
        {R"({"Root": {"$ref": "#/components/schemas/Missing", "type": "integer"}})", "0"},
        {R"({"Root": {"type": "object", "properties": {"x": {}, "y": {"example": 1}}}})", "{\n  \"y\": 1\n}"},
        // A tree that refers to itself, and two schemas that refer to each other, end.
        {R"({"Root": {"type": "object", "properties": {"name": {"type": "string"},
             "children": {"type": "array", "items": {"$ref": "#/components/schemas/Root"}}}}})",
         "{\n  \"children\": [],\n  \"name\": \"string\"\n}"},
        {R"({"Root": {"$ref": "#/components/schemas/A"},
             "A": {"type": "object", "properties": {"b": {"$ref": "#/components/schemas/B"}}},
             "B": {"type": "object", "properties": {"a": {"$ref": "#/components/schemas/A"}}}})",
         "{\n  \"b\": {}\n}"},
    };
    for (const auto& [schemas, example] : cases) {
        // The operation always refers to Root, so each case must define a schema of that name;
        // further schemas are reached through it.
        const std::string text = document(R"("/x": {"post": {"requestBody": {"content": {"application/json": {
            "schema": {"$ref": "#/components/schemas/Root"}}}}}})",
                                          fmt::format(R"("components": {{"schemas": {}}})", schemas));
        const ConvertedSpec spec = converted(text);
        ASSERT_EQ(spec.endpoints.size(), 1u);
        EXPECT_EQ(spec.endpoints[0].body_example, example) << schemas;
    }
}

// Ten properties that share the next schema, ten levels deep: 10^10 members if nothing bounded it.
TEST(OpenApiImport, WideSharedSchemasStaySmall) {
    // The text is opened here and closed after the loop, with S0 as the plain string at the
    // bottom. Every level from S1 to S10 then has properties p0 to p9, all of which refer to the
    // level below.
    std::string schemas = R"({"S0": {"type": "string"})";
    for (int level = 1; level <= 10; ++level) {
        schemas += fmt::format(R"(, "S{}": {{"type": "object", "properties": {{)", level);
        for (int i = 0; i < 10; ++i) {
            schemas += fmt::format(R"({}"p{}": {{"$ref": "#/components/schemas/S{}"}})", i ? ", " : "", i, level - 1);
        }
        schemas += "}}";
    }
    schemas += "}";
    auto spec = consume_openapi_text(document(R"("/x": {"post": {"requestBody": {"content": {"application/json": {
        "schema": {"$ref": "#/components/schemas/S10"}}}}}})",
                                            fmt::format(R"("components": {{"schemas": {}}})", schemas)));
    ASSERT_TRUE(spec.has_value());
    ASSERT_TRUE(spec->endpoints.at(0).body_example.has_value());
    // The size must stay bounded, but the example may not simply vanish: p0 has to be in it.
    EXPECT_LT(spec->endpoints[0].body_example->size(), 2'000'000u);
    EXPECT_NE(spec->endpoints[0].body_example->find("\"p0\""), std::string::npos);
}

// Texts that hold one large target and many references to it. The model holds a copy of a target for each
// reference; read without a bound, each of these took from hundreds of MB to more than 2 GB.
TEST(OpenApiImport, ReferencesThatCopyFarBeyondTheDescriptionAreRefused) {
    // An array of 20,000 zeros, about 40,000 characters long. A thousand copies of it would be
    // some 40 million characters, from a text that holds it once.
    std::string big = "[0";
    for (int i = 1; i < 20'000; ++i) big += ",0";
    big += "]";
    const auto operations = [](int count, std::string_view operation) {
        std::string paths;
        for (int i = 0; i < count; ++i) paths += fmt::format(R"({}"/o{}": {{"post": {}}})", i ? "," : "", i, operation);
        return paths;
    };
    struct Shape {
        std::string paths;
        std::string components;
    };
    // One shape for each kind of target: parameter, request body and response. Path items follow
    // separately, since their target lies under paths and not under components.
    const Shape shapes[] = {
        {operations(1'000, R"({"parameters": [{"$ref": "#/components/parameters/P"}]})"),
         fmt::format(R"("parameters": {{"P": {{"name": "p", "in": "query", "example": {}}}}})", big)},
        {operations(1'000, R"({"requestBody": {"$ref": "#/components/requestBodies/B"}})"),
         fmt::format(R"("requestBodies": {{"B": {{"content": {{"text/plain": {{"example": {}}}}}}}}})", big)},
        {operations(1'000, R"({"responses": {"200": {"$ref": "#/components/responses/R"}}})"),
         fmt::format(R"("responses": {{"R": {{"content": {{"text/plain": {{"example": {}}}}}}}}})", big)},
    };
    std::string path_items = fmt::format(R"("/base": {{"get": {{"parameters": [{{"name": "p", "in": "query",
        "example": {}}}]}}}})", big);
    // In a JSON pointer ~1 stands for a slash, so the reference leads to the /base entry under
    // paths.
    for (int i = 0; i < 1'000; ++i) path_items += fmt::format(R"(, "/p{}": {{"$ref": "#/paths/~1base"}})", i);
    for (const Shape& shape : shapes) {
        const std::string text = document(shape.paths, fmt::format(R"("components": {{{}}})", shape.components));
        // Keeps the input itself small, so that the refusal can only come from what the references
        // expand to.
        ASSERT_LT(text.size(), 200'000u);
        EXPECT_EQ(error_of(text), "Parse error: Failed to parse spec: references expand the description beyond its limit");
    }
    EXPECT_EQ(error_of(document(path_items)),
              "Parse error: Failed to parse spec: references expand the description beyond its limit");

    // A few references to it, and a thousand to a small parameter, read.
    std::string shared;
    for (int i = 0; i < 1'000; ++i) {
        // The first ten operations refer to the large P, about 400,000 characters in copies, and
        // then to Q; the others refer to Q twice. The number of references alone must not lead to
        // a refusal.
        shared += fmt::format(R"({}"/o{}": {{"post": {{"parameters": [{{"$ref": "#/components/parameters/{}"}},
            {{"$ref": "#/components/parameters/Q"}}]}}}})", i ? "," : "", i, i < 10 ? "P" : "Q");
    }
    const ConvertedSpec read = converted(document(shared, fmt::format(R"("components": {{"parameters": {{
        "P": {{"name": "p", "in": "query", "example": {}}}, "Q": {{"name": "q", "in": "query"}}}}}})", big)));
    ASSERT_EQ(read.endpoints.size(), 1'000u);
    // Endpoints keep the document's order, so index 9 is the last operation with P in first place
    // and index 999 the last of all.
    EXPECT_EQ(read.endpoints[9].parameters.at(0).name, "p");
    EXPECT_EQ(read.endpoints[999].parameters.at(0).name, "q");
}

// Operations whose body refers to a schema of 60 properties that each hold 60: the examples of the whole
// description share one budget, so that what they take follows the size of the description, not the number of
// its operations times the size of their schema. Unbounded, 800 of them took 405 MB and 3,000 did not end.
TEST(OpenApiImport, TheExamplesOfADescriptionShareOneBudget) {
    std::string leaf = R"("Leaf": {"type": "object", "properties": {)";
    std::string wide = R"("Wide": {"type": "object", "properties": {)";
    for (int i = 0; i < 60; ++i) {
        leaf += fmt::format(R"({}"f{}": {{"type": "string"}})", i ? "," : "", i);
        wide += fmt::format(R"({}"p{}": {{"$ref": "#/components/schemas/Leaf"}})", i ? "," : "", i);
    }
    // The first pair of braces closes Leaf and its properties. The last four close Wide's
    // properties, Wide, the schemas and the components.
    const std::string schemas = R"("components": {"schemas": {)" + leaf + "}}, " + wide + "}}}}";
    for (int count : {800, 3'000}) {
        std::string paths;
        for (int i = 0; i < count; ++i) {
            paths += fmt::format(R"({}"/o{}": {{"post": {{"requestBody": {{"content": {{"application/json": {{
                "schema": {{"$ref": "#/components/schemas/Wide"}}}}}}}}}}}})", i ? "," : "", i);
        }
        const std::string text = document(paths, schemas);
        const ConvertedSpec spec = converted(text);
        ASSERT_EQ(spec.endpoints.size(), static_cast<std::size_t>(count));
        // The first operations get the whole example.
        const std::string& first = spec.endpoints[0].body_example.value();
        // Both levels are checked through their highest numbered property. A whole example holds
        // 60 times 60, so 3,600 strings.
        EXPECT_NE(first.find(R"("p59": {)"), std::string::npos);
        EXPECT_NE(first.rfind(R"("f59": "string")"), std::string::npos);
        std::size_t total = 0;
        // Operations reached after the budget is spent may have no example, and they count as
        // zero.
        for (const OpenApiEndpoint& endpoint : spec.endpoints) total += endpoint.body_example.value_or("").size();
        // The limit scales with the text, so the same factor must hold for 800 operations and for
        // 3,000.
        EXPECT_LT(total, 40 * text.size()) << count;
    }
    // A shared schema's own example counts its size in each example that uses it.
    std::string big = R"("Big": {"example": [0)";
    for (int i = 1; i < 20'000; ++i) big += ",0";
    big += "]}";
    std::string paths;
    for (int i = 0; i < 1'000; ++i) {
        paths += fmt::format(R"({}"/o{}": {{"post": {{"requestBody": {{"content": {{"application/json": {{
            "schema": {{"$ref": "#/components/schemas/Big"}}}}}}}}}}}})", i ? "," : "", i);
    }
    const std::string text = document(paths, R"("components": {"schemas": {)" + big + "}}");
    const ConvertedSpec spec = converted(text);
    ASSERT_EQ(spec.endpoints.size(), 1'000u);
    // The array contains no other character 0, so counting them shows that the first example came
    // through uncut.
    EXPECT_EQ(std::count(spec.endpoints[0].body_example.value().begin(), spec.endpoints[0].body_example->end(), '0'),
              20'000);
    std::size_t total = 0;
    for (const OpenApiEndpoint& endpoint : spec.endpoints) total += endpoint.body_example.value_or("").size();
    EXPECT_LT(total, 40 * text.size());
}

TEST(OpenApiImport, CapitalizeFirst) {
    // Empty input must come back empty, as there is no first character to change. A digit in first
    // place is left alone, and so is what follows it.
    EXPECT_EQ(capitalize_first(""), "");
    EXPECT_EQ(capitalize_first("pets"), "Pets");
    EXPECT_EQ(capitalize_first("Pets"), "Pets");
    EXPECT_EQ(capitalize_first("1st"), "1st");
}

TEST(OpenApiImport, YamlDocumentsImportLikeJson) {
    // The version is unquoted, so YAML can take it for a number, and the response key 200 is not a
    // string either. Both must be read as their JSON counterparts would be.
    const std::string yaml = R"(swagger: 2.0
info:
  title: Store
  version: 1.0
host: store.test
basePath: /v2
schemes: [http]
paths:
  /orders/{id}:
    get:
      tags: [orders]
      parameters:
        - name: expand
          in: query
          example: "all"
      responses:
        200:
          description: ok
)";
    // The operation has a tag, yet a lone request gets no folder, which only_request() relies on.
    const GeneratedRequest get = only_request(generated(yaml));
    EXPECT_EQ(get.name, "GetOrders");
    EXPECT_EQ(get.document.url, "http://store.test/v2/orders/{{id}}?expand=all");
}

}  // namespace
}  // namespace brimlet::openapi
