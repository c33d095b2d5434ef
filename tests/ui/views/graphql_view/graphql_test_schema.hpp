/*
 * Builds a small but varied GraphQL schema in memory, so that tests can work on one without
 * fetching it. Three local helpers make arguments, fields and types; the types are then filled in
 * one by one, collected, and passed to the same finishing step that other schemas in the tests go
 * through. References between types are plain names, so a type may mention another that is added
 * later.
 */
#pragma once

#include "ui/views/graphql_view/schema_model.hpp"

namespace brimlet::test {

// The schema of the npm GraphQL peer's "sample" as its introspection gives it: a query root with arguments, an
// object implementing an interface, a union, an enum, an input object and a mutation root.
inline SchemaInfo peer_sample_schema() {
    // A default is kept as GraphQL source text: a string brings its own quotes, as in "\"world\"",
    // while the enum value EUROPE and the number 10 stand bare.
    auto arg = [](const char* name, const char* type, std::optional<std::string> default_value = std::nullopt) {
        return InputValueInfo{name, type, std::nullopt, std::move(default_value)};
    };
    auto field = [](const char* name, const char* type, std::vector<InputValueInfo> args = {}) {
        FieldInfo info;
        info.name = name;
        info.args = std::move(args);
        // The wrappers stay in the text: "[Country!]!" is a list that is never null, of countries
        // that are never null.
        info.type_text = type;
        return info;
    };
    auto named = [](const char* name, TypeKind kind = TypeKind::Scalar) {
        TypeInfo info;
        info.name = name;
        info.kind = kind;
        return info;
    };
    SchemaInfo schema;
    TypeInfo query = named("Query", TypeKind::Object);
    // The helper has no parameter for deprecation, so this field is made first, marked, and then
    // copied into the list.
    FieldInfo old_hello = field("oldHello", "String");
    old_hello.is_deprecated = true;
    query.fields = {field("hello", "String!", {arg("name", "String", "\"world\"")}),
                    field("country", "Country", {arg("code", "ID!")}),
                    field("countries", "[Country!]!", {arg("filter", "CountryFilterInput"), arg("first", "Int", "10")}),
                    field("search", "[SearchResult!]!", {arg("text", "String!")}),
                    field("node", "Node", {arg("id", "ID!")}),
                    old_hello,
                    field("boom", "String")};
    TypeInfo country = named("Country", TypeKind::Object);
    country.fields = {field("id", "ID!"), field("code", "ID!"), field("name", "String!"),
                      field("continent", "Continent!")};
    country.interfaces = {"Node"};
    TypeInfo city = named("City", TypeKind::Object);
    city.fields = {field("id", "ID!"), field("name", "String!"), field("country", "Country!")};
    TypeInfo node = named("Node", TypeKind::Interface);
    node.fields = {field("id", "ID!")};
    TypeInfo continent = named("Continent", TypeKind::Enum);
    continent.enum_values = {EnumValueInfo{"EUROPE", std::nullopt, false}, EnumValueInfo{"ASIA", std::nullopt, false}};
    TypeInfo filter = named("CountryFilterInput", TypeKind::InputObject);
    filter.input_fields = {arg("code", "String"), arg("continent", "Continent", "EUROPE")};
    TypeInfo result = named("SearchResult", TypeKind::Union);
    result.possible_types = {"Country", "City"};
    TypeInfo mutation = named("Mutation", TypeKind::Object);
    mutation.fields = {field("addCountry", "Country!",
                             {arg("code", "ID!"), arg("name", "String!"), arg("continent", "Continent", "EUROPE")})};
    TypeInfo id = named("ID");
    TypeInfo string = named("String");
    TypeInfo integer = named("Int");
    schema.types = {query, country, city, node, continent, filter, result, mutation, id, string, integer};
    schema.query_type = "Query";
    schema.mutation_type = "Mutation";
    // Has to come after all types are in place: it sorts them by name and gathers the names
    // offered as completions. The order in which they are listed above therefore does not matter.
    finish_schema_info(schema);
    return schema;
}

}  // namespace brimlet::test
