#include <gtest/gtest.h>

#include <string>

#include "ui/handlers/graphql_introspection.hpp"
#include "ui/handlers/graphql_introspection_query.hpp"

namespace brimlet {
namespace {

std::string read_error(std::string_view body) {
    auto reply = parse_introspection_response(body);
    return reply ? "read" : json::error_text(reply.error());
}

std::string reply_outcome(std::string_view body) {
    auto schema = read_introspection_reply(body);
    return schema ? "schema" : app_error_display(schema.error());
}

std::string with_types(std::string_view types) {
    return std::string(R"({"data":{"__schema":{"queryType":{"name":"Query"},"mutationType":null,"types":[)") +
           std::string(types) + R"(],"directives":[]}}})";
}

TEST(IntrospectionQuery, IsTheFixedText) {
    EXPECT_EQ(INTROSPECTION_QUERY.size(), 1195u);
    EXPECT_TRUE(INTROSPECTION_QUERY.starts_with("\nquery IntrospectionQuery {\n  __schema {\n    queryType { name }"));
    EXPECT_TRUE(INTROSPECTION_QUERY.ends_with("              name\n            }\n          }\n        }\n      }\n    }\n  }\n}\n"));
    EXPECT_EQ(std::count(INTROSPECTION_QUERY.begin(), INTROSPECTION_QUERY.end(), '\n'), 90);
    EXPECT_NE(INTROSPECTION_QUERY.find("\n\nfragment FullType on __Type {\n"), std::string_view::npos);
    EXPECT_NE(INTROSPECTION_QUERY.find("\n  fields(includeDeprecated: true) {\n"), std::string_view::npos);
    EXPECT_NE(INTROSPECTION_QUERY.find("\n\nfragment InputValue on __InputValue {\n"), std::string_view::npos);
    EXPECT_NE(INTROSPECTION_QUERY.find("\n\nfragment TypeRef on __Type {\n"), std::string_view::npos);
}

TEST(IntrospectionWire, ReadsTheRecordsByTheirRules) {
    const std::string_view readable[] = {
        "{}",
        R"({"data":null})",
        R"({"errors":null})",
        R"({"errors":[{"message":"m","locations":[{"line":1,"column":1}],"path":["a"],"extensions":{}}]})",
        R"( {"data":{"__schema":{"types":[],"directives":[]}}} )",
        R"({"data":{"__schema":{"queryType":null,"types":[],"directives":[{"name":"skip","description":null,"locations":["FIELD"]}]}}})",
        R"({"data":{"__schema":{"types":[["OBJECT","Q",null]],"directives":[]}}})",
        R"({"data":{"__schema":{"types":[{"kind":"OBJECT","name":"Q","fields":null,"extra":{"deep":[[[1]]]}}],"directives":[]}}})",
        R"([null])",
    };
    for (std::string_view body : readable) EXPECT_EQ(read_error(body), "read") << body;

    struct Case {
        std::string_view body;
        std::string_view error;
    };
    const Case refused[] = {
        {R"({"errors":{}})", "invalid type: map, expected a sequence at line 1 column 10"},
        {R"({"errors":[{"path":[]}]})", "missing field `message` at line 1 column 22"},
        {R"({"data":{"__schema":{"types":[]}}})", "missing field `directives` at line 1 column 32"},
        {R"({"data":{"__schema":{}}})", "missing field `types` at line 1 column 22"},
        {R"({"data":{}})", "missing field `__schema` at line 1 column 10"},
        {R"({"data":{"__schema":{"types":[{"kind":null}],"directives":[]}}})",
         "invalid type: null, expected a string at line 1 column 42"},
        {R"({"data":{"__schema":{"types":[{"kind":"OBJECT","name":"A","name":"B"}],"directives":[]}}})",
         "duplicate field `name` at line 1 column 64"},
        {R"({"data":{"__schema":{"types":[["OBJECT","Q"]],"directives":[]}}})",
         "invalid length 2, expected struct FullType with 8 elements at line 1 column 44"},
        {R"({"data":{"__schema":{"types":[{"kind":"OBJECT","fields":[{"name":"f","args":null,"type":{}}]}],"directives":[]}}})",
         "invalid type: null, expected a sequence at line 1 column 80"},
        {R"({"data":{"__schema":{"types":[{"kind":"OBJECT","fields":[{"name":"f","isDeprecated":null,"type":{}}]}],"directives":[]}}})",
         "invalid type: null, expected a boolean at line 1 column 88"},
        {R"({"data":{"__schema":{"types":[],"directives":[]}}} {})", "trailing characters at line 1 column 52"},
        {"", "EOF while parsing a value at line 1 column 0"},
        {"<html>", "expected value at line 1 column 1"},
        {"[]", "invalid length 0, expected struct IntrospectionResponse with 2 elements at line 1 column 2"},
    };
    for (const Case& c : refused) EXPECT_EQ(read_error(c.body), c.error) << c.body;
}

TEST(IntrospectionWire, NestingBeyondTheLimitIsRefusedOnlyInRecords) {
    // The reply, data, __schema, types, a type, fields, a field and its type: eight levels before the chain.
    auto chain = [](int links) {
        std::string ref;
        for (int i = 0; i < links; ++i) ref += R"({"kind":"NON_NULL","name":null,"ofType":)";
        ref += R"({"kind":"SCALAR","name":"String","ofType":null})";
        ref += std::string(static_cast<std::size_t>(links), '}');
        return with_types(R"({"kind":"OBJECT","name":"Q","fields":[{"name":"f","type":)" + ref + "}]}");
    };
    EXPECT_EQ(read_error(chain(119)), "read");
    EXPECT_TRUE(read_error(chain(120)).starts_with("recursion limit exceeded at line 1 column "));
    std::string skipped = with_types(R"({"kind":"OBJECT","name":"Q","unnamed":)" + std::string(300, '[') +
                                     std::string(300, ']') + "}");
    EXPECT_EQ(read_error(skipped), "read");
}

TEST(IntrospectionModel, TypeTextsFollowTheWrappers) {
    auto text_of = [](std::string_view ref_json) {
        auto schema = read_introspection_reply(
            with_types(R"({"kind":"OBJECT","name":"Q","fields":[{"name":"f","type":)" + std::string(ref_json) + "}]}"));
        EXPECT_TRUE(schema);
        return schema ? schema->types.at(0).fields.at(0).type_text : std::string();
    };
    const auto named = [](std::string_view kind, std::string_view inner) {
        return fmt::format(R"({{"kind":"{}","name":null,"ofType":{}}})", kind, inner);
    };
    const std::string string_ref = R"({"kind":"SCALAR","name":"String","ofType":null})";
    EXPECT_EQ(text_of(string_ref), "String");
    EXPECT_EQ(text_of(named("NON_NULL", named("LIST", named("NON_NULL", string_ref)))), "[String!]!");
    EXPECT_EQ(text_of(R"({"kind":"NON_NULL","name":"Ignored","ofType":{"kind":"SCALAR","name":"Int"}})"), "Int!");
    EXPECT_EQ(text_of(named("NON_NULL", R"({"kind":"SCALAR"})")), "Unknown!");
    EXPECT_EQ(text_of(R"({"kind":"SCALAR"})"), "Unknown");
    EXPECT_EQ(text_of(named("OTHER", string_ref)), "String");
}

TEST(IntrospectionModel, KeepsNamedTypesSortedWithTheirMembers) {
    auto schema = read_introspection_reply(with_types(R"(
        {"kind":"OBJECT","name":"__Type"},
        {"kind":"OBJECT","name":null},
        {"kind":"object","name":"b","description":""},
        {"kind":"SCALAR","name":"_"},
        {"kind":"SCALAR","name":"_Any"},
        {"kind":"ENUM","name":"B","enumValues":[{"name":"OLD","description":"d","isDeprecated":true,"deprecationReason":"gone"},{"name":"NEW","description":null}]},
        {"kind":"OBJECT","name":"Query","description":"Root","interfaces":[{"kind":"INTERFACE","name":null},{"kind":"INTERFACE","name":"Node"}],
         "fields":[{"name":"__typename","description":null,"type":{"kind":"SCALAR","name":"String"}},
                   {"name":"old","description":null,"args":[{"name":"x","description":"the x","type":{"kind":"SCALAR","name":"Int"},"defaultValue":"1"}],
                    "type":{"kind":"SCALAR","name":"String"},"isDeprecated":true,"deprecationReason":"Use new"}]},
        {"kind":"INPUT_OBJECT","name":"A","inputFields":[{"name":"f","description":null,"type":{"kind":"SCALAR","name":"ID"},"defaultValue":"\"x\""}]},
        {"kind":"UNION","name":"U","possibleTypes":[{"kind":"OBJECT","name":"Query"},{"kind":"OBJECT","name":null}]}
    )"));
    ASSERT_TRUE(schema) << app_error_display(schema.error());
    std::vector<std::string> names;
    for (const TypeInfo& type : schema->types) names.push_back(type.name);
    EXPECT_EQ(names, (std::vector<std::string>{"A", "B", "Query", "U", "_", "_Any", "b"}));
    EXPECT_EQ(schema->query_type, std::optional<std::string>("Query"));
    EXPECT_FALSE(schema->mutation_type);

    const TypeInfo& input = schema->types[0];
    EXPECT_EQ(input.kind, TypeKind::InputObject);
    EXPECT_EQ(input.input_fields, (std::vector<InputValueInfo>{{"f", "ID", std::nullopt, "\"x\""}}));
    const TypeInfo& enumeration = schema->types[1];
    EXPECT_EQ(enumeration.enum_values,
              (std::vector<EnumValueInfo>{{"OLD", "d", true}, {"NEW", std::nullopt, false}}));
    const TypeInfo& query = schema->types[2];
    EXPECT_EQ(query.description, std::optional<std::string>("Root"));
    EXPECT_EQ(query.interfaces, std::vector<std::string>{"Node"});
    ASSERT_EQ(query.fields.size(), 2u);
    EXPECT_EQ(query.fields[0].name, "__typename");
    EXPECT_EQ(query.fields[1], (FieldInfo{"old", {{"x", "Int", "the x", "1"}}, "String", std::nullopt, "Use new", true}));
    EXPECT_EQ(schema->types[3].possible_types, std::vector<std::string>{"Query"});
    EXPECT_EQ(schema->types[6].kind, TypeKind::Scalar);
    EXPECT_EQ(schema->types[6].description, std::optional<std::string>(""));
}

TEST(IntrospectionModel, ErrorsAndMissingDataFailTheFetch) {
    EXPECT_EQ(reply_outcome(R"({"errors":[{"message":"a"},{"message":"b"}]})"),
              "Validation error: Introspection errors: a, b");
    EXPECT_EQ(reply_outcome(with_types("").insert(1, R"("errors":[{"message":"no"}],)")),
              "Validation error: Introspection errors: no");
    EXPECT_EQ(reply_outcome(R"({"data":null})"), "Validation error: No data in introspection response");
    EXPECT_EQ(reply_outcome("{}"), "Validation error: No data in introspection response");
    EXPECT_EQ(reply_outcome(with_types("").insert(1, R"("errors":[],)")), "schema");
    EXPECT_EQ(reply_outcome("<html>"),
              "Parse error: Failed to parse introspection response: expected value at line 1 column 1");
}

}  // namespace
}  // namespace brimlet
