/*
 * Checks the data the schema explorer shows, without drawing anything. A search gives indices into
 * the schema's types, pressing an entry gives a message that selects or deselects it, and the
 * selection decides what the details hold: a hint, a notice or the parts of one type. The texts
 * are compared with their leading spaces and punctuation, since the model delivers them ready to
 * show.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/views/graphql_view/schema_explorer_view_model.hpp"
#include "util/unicode_case.hpp"

namespace brimlet {
namespace {

// Holds one example of each part the details can show: arguments with a description or a default,
// a deprecated field and enum value, interfaces, input fields, and a type with nothing inside. The
// field "old" has an empty description rather than none, which is a case of its own.
SchemaInfo explorer_schema() {
    SchemaInfo schema;
    TypeInfo query{.name = "Query", .kind = TypeKind::Object};
    query.fields = {
        FieldInfo{.name = "countries",
                  .args = {InputValueInfo{"filter", "CountryFilterInput", std::string("Which ones"), std::nullopt},
                           InputValueInfo{"first", "Int", std::nullopt, std::string("10")}},
                  .type_text = "[Country!]!",
                  .description = std::string("All countries")},
        FieldInfo{.name = "old", .type_text = "String", .description = std::string(""), .is_deprecated = true},
    };
    TypeInfo country{.name = "Country", .description = std::string("A country"), .kind = TypeKind::Object};
    country.fields = {FieldInfo{.name = "code", .type_text = "ID!"}};
    country.interfaces = {"Node", "Named"};
    TypeInfo filter{.name = "CountryFilterInput", .kind = TypeKind::InputObject};
    filter.input_fields = {InputValueInfo{"code", "String", std::string("Exact code"), std::nullopt},
                           InputValueInfo{"continent", "Continent", std::nullopt, std::string("EUROPE")}};
    TypeInfo continent{.name = "Continent", .kind = TypeKind::Enum};
    continent.enum_values = {EnumValueInfo{"EUROPE", std::nullopt, false},
                             EnumValueInfo{"OCEANIA", std::string("The old name"), true}};
    TypeInfo empty{.name = "Empty", .description = std::string("Nothing inside"), .kind = TypeKind::Scalar};
    schema.types = {query, country, filter, continent, empty};
    schema.query_type = "Query";
    finish_schema_info(schema);
    return schema;
}

// Turns the indices into names so that failures are readable. The indices fit only the schema they
// were computed from.
std::vector<std::string> listed(const SchemaInfo& schema, std::string_view search) {
    std::vector<std::string> names;
    for (std::size_t i : matching_type_indices(schema, search)) names.push_back(schema.types[i].name);
    return names;
}

TEST(SchemaExplorerViewModel, SearchIgnoresCaseAndKeepsTheSchemaOrder) {
    const SchemaInfo schema = explorer_schema();
    EXPECT_EQ(listed(schema, "COUN"), (std::vector<std::string>{"Country", "CountryFilterInput"}));
    // An empty search matches all types. They come out by name, not in the order in which
    // explorer_schema lists them.
    EXPECT_EQ(listed(schema, ""), (std::vector<std::string>{"Continent", "Country", "CountryFilterInput", "Empty", "Query"}));
    EXPECT_TRUE(listed(schema, "zzz").empty());
    // Letters outside ASCII are lowered too, and ß, already lower case, stays as it is.
    EXPECT_EQ(unicode_lower("ÄÖÜ Straße"), "äöü straße");
    EXPECT_EQ(unicode_lower("ÉCOLE"), "école");
}

TEST(SchemaExplorerViewModel, KindsLabelsAndColours) {
    EXPECT_EQ(type_kind_tag(TypeKind::InputObject), "[Input Object]");
    EXPECT_EQ(type_kind_color(TypeKind::Scalar), (ViewColor{0.6f, 0.6f, 0.6f}));
    EXPECT_EQ(type_kind_color(TypeKind::Object), (ViewColor{0.2f, 0.6f, 0.9f}));
    EXPECT_EQ(type_kind_color(TypeKind::Interface), (ViewColor{0.5f, 0.3f, 0.8f}));
    EXPECT_EQ(type_kind_color(TypeKind::Union), (ViewColor{0.8f, 0.4f, 0.6f}));
    EXPECT_EQ(type_kind_color(TypeKind::Enum), (ViewColor{0.9f, 0.6f, 0.1f}));
    EXPECT_EQ(type_kind_color(TypeKind::InputObject), (ViewColor{0.3f, 0.7f, 0.4f}));
    // NonNull and List wrap other types in GraphQL rather than being named types; they share one
    // grey.
    EXPECT_EQ(type_kind_color(TypeKind::NonNull), (ViewColor{0.5f, 0.5f, 0.5f}));
    EXPECT_EQ(type_kind_color(TypeKind::List), (ViewColor{0.5f, 0.5f, 0.5f}));
}

TEST(SchemaExplorerViewModel, AreaFollowsLoadingAndSchema) {
    GraphQLView view = new_graphql_view();
    EXPECT_EQ(explorer_area(view), ExplorerArea::NoSchema);
    view.schema_loading = true;
    EXPECT_EQ(explorer_area(view), ExplorerArea::Loading);
    view.schema = explorer_schema();
    // Loading wins over a schema that is already there, so a reload shows as loading until the
    // flag is cleared.
    EXPECT_EQ(explorer_area(view), ExplorerArea::Loading);
    view.schema_loading = false;
    EXPECT_EQ(explorer_area(view), ExplorerArea::Loaded);
}

TEST(SchemaExplorerViewModel, PressingTheSelectedTypeDeselectsIt) {
    GraphQLView view = new_graphql_view();
    view.schema = explorer_schema();
    EXPECT_EQ(type_entry_message(view.selected_type, "Country"), (graphql_message::SelectType{std::string("Country")}));
    view.selected_type = "Country";
    // No name at all: the details go back to the hint instead of looking for a type with an empty name.
    EXPECT_EQ(type_entry_message(view.selected_type, "Country"), (graphql_message::SelectType{std::nullopt}));
    // Pressing another type moves the selection directly, with no deselecting step between.
    EXPECT_EQ(type_entry_message(view.selected_type, "Query"), (graphql_message::SelectType{std::string("Query")}));
}

TEST(SchemaExplorerViewModel, DetailsWithoutASelection) {
    // Not const, because the root types are changed between the checks below.
    SchemaInfo schema = explorer_schema();
    // Roots that are not set get no line: the mutation and subscription lines appear once their
    // names are given.
    EXPECT_EQ(explorer_details_model(schema, std::nullopt),
              ExplorerDetails(explorer_details::Hint{{"Query root: Query"}}));
    schema.mutation_type = "Mutation";
    schema.subscription_type = "Subscription";
    EXPECT_EQ(explorer_details_model(schema, std::nullopt),
              ExplorerDetails(explorer_details::Hint{
                  {"Query root: Query", "Mutation root: Mutation", "Subscription root: Subscription"}}));
    schema.query_type.reset();
    // The missing query type replaces the whole hint, although the other two roots are still set.
    EXPECT_EQ(explorer_details_model(schema, std::nullopt), ExplorerDetails(explorer_details::NoQueryType{}));
    // Looking up a selected type is case-sensitive, unlike the search: "Country" exists, "country"
    // is not found. The selection is handled even though the query type is missing.
    EXPECT_EQ(explorer_details_model(schema, std::string("country")), ExplorerDetails(explorer_details::NotFound{}));
}

TEST(SchemaExplorerViewModel, FieldsWithArgumentsDescriptionsAndDeprecation) {
    // The model needs a name of its own, because details below is a reference into it and would
    // dangle if the model were a temporary. std::get throws if the model holds another
    // alternative, which fails the test.
    const ExplorerDetails model = explorer_details_model(explorer_schema(), std::string("Query"));
    const auto& details = std::get<TypeDetails>(model);
    EXPECT_EQ(details.kind_tag, "[Object]");
    EXPECT_EQ(details.fields_title, std::optional<std::string>("Fields (2):"));
    ASSERT_EQ(details.fields.size(), 2u);
    const FieldBlock& countries = details.fields[0];
    EXPECT_EQ(countries.type_text, "[Country!]!");
    EXPECT_EQ(countries.description_text, std::optional<std::string>("  All countries"));
    // A default is written as " = 10" and a description in parentheses; whichever the schema lacks
    // stays unset.
    EXPECT_EQ(countries.arguments,
              (std::vector<ArgumentLine>{{"filter", "CountryFilterInput", std::nullopt, std::string("  (Which ones)")},
                                         {"first", "Int", std::string(" = 10"), std::nullopt}}));
    // The message carries the names and types of the arguments but neither their defaults nor
    // their descriptions.
    EXPECT_EQ(countries.insert, (graphql_message::InsertField{
                                    "countries", {{"filter", "CountryFilterInput"}, {"first", "Int"}}, "[Country!]!"}));
    EXPECT_TRUE(details.fields[1].deprecated);
    EXPECT_FALSE(details.fields[1].description_text) << "an empty description shows nothing";
    EXPECT_EQ(details.fields[1].insert, (graphql_message::InsertField{"old", {}, "String"}));
    // A section without entries has no title, so the view can tell it apart by the title alone.
    EXPECT_FALSE(details.input_fields_title);
    EXPECT_FALSE(details.enum_values_title);
    EXPECT_FALSE(details.implements);
}

TEST(SchemaExplorerViewModel, InputFieldsEnumValuesAndInterfaces) {
    const SchemaInfo schema = explorer_schema();
    // Copied out by value, since the model is a temporary that ends with this statement.
    const auto filter = std::get<TypeDetails>(explorer_details_model(schema, std::string("CountryFilterInput")));
    EXPECT_EQ(filter.input_fields_title, std::optional<std::string>("Input Fields (2):"));
    // Input fields word their default differently from arguments: "  Default: EUROPE" rather than
    // " = ...".
    EXPECT_EQ(filter.input_fields,
              (std::vector<InputFieldLine>{{"code", "String", std::string("  Exact code"), std::nullopt},
                                           {"continent", "Continent", std::nullopt, std::string("  Default: EUROPE")}}));
    const auto continent = std::get<TypeDetails>(explorer_details_model(schema, std::string("Continent")));
    EXPECT_TRUE(continent.enum_values_title);
    // The flag marks deprecation, and a description gets a leading dash.
    EXPECT_EQ(continent.enum_values, (std::vector<EnumValueLine>{{"EUROPE", false, std::nullopt},
                                                                 {"OCEANIA", true, std::string("- The old name")}}));
    const auto country = std::get<TypeDetails>(explorer_details_model(schema, std::string("Country")));
    EXPECT_EQ(country.implements, std::optional<std::string>("Implements: Node, Named"));
    EXPECT_EQ(country.description, std::optional<std::string>("A country"));
    const auto empty = std::get<TypeDetails>(explorer_details_model(schema, std::string("Empty")));
    // Comparing the whole struct shows that the members not named here keep their defaults: no
    // titles, no entries and no interfaces.
    EXPECT_EQ(empty, (TypeDetails{.kind_tag = "[Scalar]", .name = "Empty", .description = std::string("Nothing inside")}));
}

}  // namespace
}  // namespace brimlet
