/*
 * Feeds small OpenAPI documents to the deserializer and checks either the model that comes out or
 * the exact error text. JSON cases pass through parsed, which builds the value tree, then
 * read_spec, which collects the path items and puts them into the finished spec. The YAML case
 * enters at read_spec with a view over two trees, the values and their literal texts. The cases
 * separate what stops a read, such as a missing title, from what is tolerated, such as a wrong
 * type in a member that the import ignores.
 */
#include <gtest/gtest.h>

#include "json/json.hpp"
#include "openapi/deserialize.hpp"
#include "openapi/value_view.hpp"
#include "openapi/yaml_reader.hpp"

namespace brimlet::openapi {
namespace {

// The text has to be well-formed JSON; a test of a malformed document does not belong here.
// Repeated members are reduced to their last occurrence before the tree is returned, so the
// deserializer never has to choose between two members of one name.
json::Content parsed(std::string_view text) {
    json::TextReader reader(text);
    auto content = reader.read_content();
    EXPECT_TRUE(content.has_value()) << text;
    keep_last_members(*content);
    return *content;
}

// The model as the import reads it: each path item handed over as soon as it is read, kept here in order.
json::Expected<OpenApiSpec> read_spec(ValueView document) {
    OrderedMap<PathItem> paths;
    // The deserializer hands out path items through the callback instead of storing them in the
    // spec, so the local list is captured by reference and filled during this call.
    auto spec = deserialize_openapi_spec(document, [&paths](std::string path, PathItem item) {
        paths.push_back(Named<PathItem>{std::move(path), std::move(item)});
    });
    // Only a successful read receives the collected paths. On failure the error is returned as it
    // is, and path items read before it are dropped with the local list.
    if (spec) spec->paths = std::move(paths);
    return spec;
}

json::Expected<OpenApiSpec> read_json(std::string_view text) {
    // The tree stays in a named local because read_spec works on a view made from it. The tree is
    // gone once this function returns, so the spec must own everything the tests look at later.
    const json::Content content = parsed(text);
    return read_spec(content);
}

// If the document is read after all, the helper records a failure and returns an empty string, so
// error() is not called on a success and the caller's comparison with a real message fails too.
std::string spec_error(std::string_view text) {
    auto spec = read_json(text);
    EXPECT_FALSE(spec.has_value()) << text;
    return spec ? std::string() : spec.error().message;
}

TEST(SpecModel, MinimalDocumentHasNoEndpointsAndDefaults) {
    auto spec = read_json(R"({"openapi": "3.0.0", "info": {"title": "T"}, "paths": {}})");
    ASSERT_TRUE(spec.has_value());
    EXPECT_EQ(spec->info.title, "T");
    EXPECT_EQ(spec->openapi, "3.0.0");
    EXPECT_TRUE(spec->paths.empty());
    EXPECT_TRUE(spec->servers.empty());
    EXPECT_TRUE(spec->tags.empty());
    EXPECT_FALSE(spec->components.has_value());
}

TEST(SpecModel, FailuresCarryTheReaderTexts) {
    // Each message pins one rule. Info may also be written as a list read by position: four
    // elements are too many and none is too few. Where both paths and servers are wrong, the fault
    // in paths is the one reported. Null is refused for the lists servers and parameters, unlike
    // the optional members in the next test.
    const std::pair<std::string_view, std::string_view> cases[] = {
        {R"({"info": {"title": "T"}})", "missing field `paths`"},
        {R"({"paths": {}})", "missing field `info`"},
        {R"({"info": {}, "paths": {}})", "missing field `title`"},
        {R"({"info": {"title": 5}, "paths": {}})", "invalid type: integer `5`, expected a string"},
        {R"({"info": "x", "paths": {}})", "invalid type: string \"x\", expected struct Info"},
        {R"({"info": {"title": "T"}, "paths": [], "servers": null})", "invalid type: sequence, expected a map"},
        {R"({"info": {"title": "T"}, "paths": {}, "servers": null})", "invalid type: null, expected a sequence"},
        {R"({"info": {"title": "T"}, "paths": {}, "servers": [{}]})", "missing field `url`"},
        {R"({"info": ["T", null, null, 1], "paths": {}})", "invalid length 4, expected fewer elements in array"},
        {R"({"info": [], "paths": {}})", "invalid length 0, expected struct Info with 3 elements"},
        {R"({"info": {"title": "T"}, "paths": {"/a": {"get": {"parameters": [{"in": "query"}]}}}})",
         "missing field `name`"},
        {R"({"info": {"title": "T"}, "paths": {"/a": {"get": {"parameters": null}}}})",
         "invalid type: null, expected a sequence"},
        {R"({"info": {"title": "T"}, "paths": {"/a": {"get": {"requestBody": {}}}}})", "missing field `content`"},
        {R"({"info": {"title": "T"}, "paths": {"/a": {"get": {"tags": "x"}}}})",
         "invalid type: string \"x\", expected a sequence"},
    };
    for (const auto& [text, message] : cases) EXPECT_EQ(spec_error(text), message) << text;
}

// Null counts as absent at each depth tried here: operation, parameter and schema. A null example
// therefore reads as no example, not as an example whose value is null.
TEST(SpecModel, NullOptionalMembersReadAsAbsent) {
    auto spec = read_json(R"({"info": {"title": "T", "description": null}, "components": null, "paths": {
        "/a": {"get": {"summary": null, "requestBody": null,
                       "parameters": [{"name": "p", "in": "query", "example": null, "schema": {"items": null}}]}}}})");
    ASSERT_TRUE(spec.has_value());
    const Operation& get = *spec->paths.at(0).value.get;
    EXPECT_FALSE(get.summary);
    EXPECT_FALSE(get.request_body);
    EXPECT_FALSE(get.parameters.at(0).example);
    EXPECT_FALSE(get.parameters.at(0).schema->items);
}

// A schema reference stays a string and is not followed: Pet is defined nowhere in this document,
// yet the read succeeds. The media type keeps its charset parameter as part of the key, so a
// lookup needs the full text.
TEST(SpecModel, SchemaReferenceKeepsItsReference) {
    auto spec = read_json(R"({"info": {"title": "T"}, "paths": {"/a": {"post": {"requestBody": {"content": {
        "application/json; charset=utf-8": {"schema": {"$ref": "#/components/schemas/Pet"}}}}}}}})");
    ASSERT_TRUE(spec.has_value());
    const auto& content = spec->paths.at(0).value.post->request_body->content;
    // Checked with an assertion first, because at() on a missing key would throw instead of
    // reporting a plain failure.
    ASSERT_EQ(content.count("application/json; charset=utf-8"), 1u);
    EXPECT_EQ(content.at("application/json; charset=utf-8").schema->ref, "#/components/schemas/Pet");
}

// A repeated path replaces the earlier item as a whole but keeps the earlier position. The second
// /zebra stands at index 0 with its post, and the get of the first one is gone rather than merged
// in.
TEST(SpecModel, PathsKeepTheDocumentOrderAndTheLastOfARepeatedKey) {
    auto spec = read_json(R"({"info": {"title": "first"}, "info": {"title": "T"}, "paths": {
        "/zebra": {"get": {}}, "/apple": {"get": {}, "trace": {}}, "/mango": {"put": {}}, "/zebra": {"post": {}}}})");
    ASSERT_TRUE(spec.has_value());
    EXPECT_EQ(spec->info.title, "T");
    ASSERT_EQ(spec->paths.size(), 3u);
    EXPECT_EQ(spec->paths[0].name, "/zebra");
    EXPECT_FALSE(spec->paths[0].value.get);
    EXPECT_TRUE(spec->paths[0].value.post);
    EXPECT_EQ(spec->paths[1].name, "/apple");
    EXPECT_EQ(spec->paths[2].name, "/mango");
}

// The choice skips "null" wherever it stands, so ["null", "integer"] gives "integer". When nothing
// else is listed, as in C, "null" itself is the type instead of no type.
TEST(SpecModel, TypeListsReadTheirFirstTypeThatIsNotNull) {
    auto spec = read_json(R"({"info": {"title": "T"}, "paths": {}, "components": {"schemas": {
        "A": {"type": ["string", "null"]}, "B": {"type": ["null", "integer"]}, "C": {"type": ["null"]},
        "D": {"type": "object"}}}})");
    ASSERT_TRUE(spec.has_value());
    const auto& schemas = *spec->components->schemas;
    EXPECT_EQ(schemas.at("A").type, "string");
    EXPECT_EQ(schemas.at("B").type, "integer");
    EXPECT_EQ(schemas.at("C").type, "null");
    EXPECT_EQ(schemas.at("D").type, "object");
}

// Both true and false become a schema without a type. False does not mean absence: items of B is
// still there to be dereferenced.
TEST(SpecModel, BooleanSchemasReadAsEmptySchemas) {
    auto spec = read_json(R"({"info": {"title": "T"}, "paths": {}, "components": {"schemas": {
        "A": true, "B": {"type": "array", "items": false, "properties": {"x": true}}}}})");
    // The streamed part is evaluated only when the assertion fails, so error() is not called on a
    // spec that was read.
    ASSERT_TRUE(spec.has_value()) << spec.error().message;
    EXPECT_FALSE(spec->components->schemas->at("A").type);
    EXPECT_FALSE(spec->components->schemas->at("B").items->type);
}

// Members of the wrong kind are dropped one by one while their neighbours survive. The tag without
// a name leaves the list empty, and a required that is not a list gives an empty one. Making any
// of these strict would refuse whole documents over data the import ignores.
TEST(SpecModel, MembersTheImportDoesNotUseNeverFailTheDocument) {
    auto spec = read_json(R"({"openapi": 3.1, "swagger": true, "info": {"title": "T", "version": 1.5,
        "description": {"x": 1}}, "tags": [{"description": "no name"}], "paths": {"/a": {"get": {
        "description": 5, "deprecated": "yes", "security": "all", "responses": {"200": 42, "404": {"content": 1}},
        "parameters": [{"name": "p", "in": "query", "description": [], "type": 7}],
        "requestBody": {"required": "no", "content": {"application/json": {"schema": {
            "required": true, "enum": "x", "allOf": 3, "title": 1, "description": false}}}}}}}})");
    ASSERT_TRUE(spec.has_value()) << spec.error().message;
    // A JSON number is not taken as version text, since this view has no literal texts beside it.
    // The YAML test at the end shows the opposite result.
    EXPECT_FALSE(spec->openapi);
    EXPECT_FALSE(spec->info.version);
    EXPECT_TRUE(spec->tags.empty());
    const Operation& get = *spec->paths.at(0).value.get;
    EXPECT_FALSE(get.deprecated);
    EXPECT_EQ(get.parameters.at(0).name, "p");
    EXPECT_TRUE(get.request_body->content.at("application/json").schema->required.empty());
}

// References are followed through several steps: Alias leads to Limit, which yields the parameter
// named limit. An unknown target, a reference to itself and one into another document are each
// left out without failing the read. In the path references, ~1 is the JSON Pointer escape for a
// slash, so ~1pets means /pets.
TEST(SpecModel, ReferenceObjectsAreResolvedOrSkipped) {
    auto spec = read_json(R"({"info": {"title": "T"},
        "components": {
            "parameters": {"Limit": {"name": "limit", "in": "query", "example": "10"},
                           "Alias": {"$ref": "#/components/parameters/Limit"},
                           "Loop": {"$ref": "#/components/parameters/Loop"}},
            "requestBodies": {"Pet": {"content": {"application/json": {"example": {"b": 1}}}}},
            "responses": {"NotFound": {"description": "gone"}}},
        "paths": {
            "/pets": {"parameters": [{"$ref": "#/components/parameters/Alias"}, {"$ref": "#/nowhere"}],
                      "post": {"parameters": [{"$ref": "#/components/parameters/Limit"},
                                              {"$ref": "#/components/parameters/Loop"},
                                              {"$ref": "other.yaml#/Limit"}],
                               "requestBody": {"$ref": "#/components/requestBodies/Pet"},
                               "responses": {"404": {"$ref": "#/components/responses/NotFound"}}},
                      "put": {"requestBody": {"$ref": "#/components/requestBodies/Missing"}}},
            "/alias": {"$ref": "#/paths/~1pets"},
            "/broken": {"$ref": "#/paths/~1missing"}}})");
    ASSERT_TRUE(spec.has_value()) << spec.error().message;
    // /broken points at a path that does not exist and is left out, which leaves /pets and /alias.
    ASSERT_EQ(spec->paths.size(), 2u);
    const PathItem& pets = spec->paths[0].value;
    ASSERT_EQ(pets.parameters.size(), 1u);
    EXPECT_EQ(pets.parameters[0].name, "limit");
    // Of the three references in post only Limit resolves; Loop never reaches a parameter and
    // other.yaml lies outside the document.
    ASSERT_EQ(pets.post->parameters.size(), 1u);
    EXPECT_TRUE(pets.post->request_body->content.contains("application/json"));
    EXPECT_EQ(pets.post->responses.at("404").description, "gone");
    // The unresolved body goes missing alone; the put operation around it stays.
    EXPECT_FALSE(pets.put->request_body);
    EXPECT_EQ(spec->paths[1].name, "/alias");
    EXPECT_TRUE(spec->paths[1].value.post);
}

TEST(SpecModel, YamlTextMembersTakeAPlainScalarsLiteralText) {
    auto document = read_yaml("swagger: 2.0\ninfo:\n  title: 1.10\n  version: 1.0\npaths:\n  /a:\n    get:\n"
                              "      operationId: 007\n      tags: [2024, true]\n      parameters:\n"
                              "        - {name: 10, in: query, example: 10, required: true}\n");
    ASSERT_TRUE(document.has_value()) << document.error();
    // The view pairs each value with the text it was written as, which lets a text member recover
    // 1.10 where the number alone would give 1.1. Both trees belong to document, which has to live
    // through the read.
    auto spec = read_spec(ValueView(&document->value, &document->literals));
    ASSERT_TRUE(spec.has_value()) << spec.error().message;
    EXPECT_EQ(spec->swagger, "2.0");
    EXPECT_EQ(spec->info.title, "1.10");
    EXPECT_EQ(spec->info.version, "1.0");
    const Operation& get = *spec->paths.at(0).value.get;
    EXPECT_EQ(get.operation_id, "007");
    EXPECT_EQ(get.tags, (std::vector<std::string>{"2024", "true"}));
    EXPECT_EQ(get.parameters.at(0).name, "10");
    // Literal text is used only where the model wants a string; a boolean member still reads the
    // parsed value.
    EXPECT_TRUE(get.parameters.at(0).required);
    // A value of any kind keeps its kind.
    EXPECT_EQ(get.parameters.at(0).example, json::Content{std::uint64_t{10}});
}

}  // namespace
}  // namespace brimlet::openapi
