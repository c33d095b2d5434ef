/*
 * Checks the reader that turns a query text into an outline: its operations with their variables,
 * and its selection sets with the type each selects from. The types come from a schema that may be
 * left out. Texts that are incomplete or nested too deeply give no outline at all, so the tests
 * assert the result before they look inside it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphql_test_schema.hpp"
#include "ui/views/graphql_view/query_outline.hpp"

namespace brimlet {
namespace {

const SchemaInfo peer_schema = test::peer_sample_schema();

// Keeps the order of the outline, so a test can compare the whole walk through a query with one
// list.
std::vector<std::string> types_of(const QueryOutline& outline) {
    std::vector<std::string> types;
    for (const auto& set : outline.selection_sets) types.push_back(set.type);
    return types;
}

TEST(QueryOutline, SelectionSetsKnowTheTypeTheySelectFrom) {
    const std::string text =
        "query Q($code: ID!, $n: [Int!] = [1]) @live {\n"
        "  mine: country(code: $code) @include(if: true) { name }\n"
        "  search(text: \"x\") { ... on City { country { code } } ...Named }\n"
        "  node(id: \"1\") { ... @skip(if: false) { id } }\n"
        "}\n"
        "fragment Named on Country { name }\n"
        "mutation { addCountry(code: \"A\", name: \"B\", continent: ASIA) { id } }\n";
    auto outline = outline_query(text, &peer_schema);
    ASSERT_TRUE(outline);
    // The sets follow their opening braces. An alias does not matter ("mine" is typed by country),
    // and a fragment without a type condition keeps the type around it, which gives Node twice.
    EXPECT_EQ(types_of(*outline), (std::vector<std::string>{"Query", "Country", "SearchResult", "City", "Country",
                                                            "Node", "Node", "Country", "Mutation", "Country"}));
    ASSERT_EQ(outline->operations.size(), 2u);
    const OperationOutline& query = outline->operations[0];
    EXPECT_EQ(query.name, std::optional<std::string>("Q"));
    EXPECT_EQ(text.substr(query.definitions_at, 1), "(");
    ASSERT_TRUE(query.definitions_close);
    EXPECT_EQ(text[*query.definitions_close], ')');
    ASSERT_EQ(query.variables.size(), 2u);
    EXPECT_EQ(query.variables[1].name, "n");
    // The type text stops before the default value, so "= [1]" is not part of it.
    EXPECT_EQ(query.variables[1].type_text, "[Int!]");
    EXPECT_EQ(outline->operations[1].kind, OperationKind::Mutation);
    EXPECT_EQ(text[outline->selection_sets[7].close], '}');
    EXPECT_FALSE(outline->selection_sets[7].operation);  // the fragment's
    // Operation indices skip fragments: the mutation is the third definition but has index 1.
    EXPECT_EQ(outline->selection_sets[9].operation, std::optional<std::size_t>(1));
}

TEST(QueryOutline, WithoutASchemaOnlyTheRootsAreUnknownToo) {
    auto outline = outline_query("{ a { b } }", nullptr);
    ASSERT_TRUE(outline);
    // A missing schema is no failure; the sets are still found, with empty type names.
    EXPECT_EQ(types_of(*outline), (std::vector<std::string>{"", ""}));
    EXPECT_TRUE(outline->operations[0].shorthand);
}

TEST(QueryOutline, TextsThatAreNoCompleteDocumentGiveNone) {
    // Among these are a fragment named "on", a variable without a type, a type definition and a
    // list that is never closed.
    for (const char* text : {"{", "{ a", "{ a } }", "query { a(x: \"open) }", "{ a(x: \"\"\"open) }", "type Query { a: Int }",
                             "fragment on on X { a }", "query ($x) { a }", "{ a % }", "{ a(x: [1) }"}) {
        EXPECT_FALSE(outline_query(text, &peer_schema)) << text;
    }
    EXPECT_TRUE(outline_query("\xEF\xBB\xBF# note\n{ a, b }", &peer_schema));
    EXPECT_TRUE(outline_query("", &peer_schema));
}

TEST(QueryOutline, NestingDeeperThanAnyQueryEndsTheReadingNotTheStack) {
    std::string deep;
    for (int i = 0; i < 20000; ++i) deep += "{ a ";
    // The braces balance, so the depth alone is the reason for the refusal.
    for (int i = 0; i < 20000; ++i) deep += "}";
    EXPECT_FALSE(outline_query(deep, &peer_schema));
    std::string lists = "query ($x: ";
    for (int i = 0; i < 20000; ++i) lists += "[";
    EXPECT_FALSE(outline_query(lists, &peer_schema));
    // Fifty levels must still be read, which keeps the depth limit from being set too low.
    std::string fine;
    for (int i = 0; i < 50; ++i) fine += "{ a ";
    for (int i = 0; i < 50; ++i) fine += "}";
    EXPECT_TRUE(outline_query(fine, &peer_schema));
}

}  // namespace
}  // namespace brimlet
