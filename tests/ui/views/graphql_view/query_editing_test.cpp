/*
 * Checks the text helpers of the query editor with literal inputs and outputs. One finds where the
 * last word of the text begins, the suggestions are looked up by that word, and a chosen name then
 * replaces it. The prettifier works on the whole text instead, and its output size is bounded as
 * well as its layout.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/views/graphql_view/query_editing.hpp"

namespace brimlet {
namespace {

// "code" and "countries" sit in two types each, so the expected lists show that a shared name is
// suggested once. The types are filled in before finish_schema_info sees them.
SchemaInfo countries_schema() {
    SchemaInfo schema;
    TypeInfo query{.name = "Query", .kind = TypeKind::Object};
    query.fields = {FieldInfo{.name = "countries"}, FieldInfo{.name = "country"}, FieldInfo{.name = "continent"}};
    TypeInfo country{.name = "Country", .kind = TypeKind::Object};
    country.fields = {FieldInfo{.name = "code"}, FieldInfo{.name = "name"}};
    TypeInfo continent{.name = "Continent", .kind = TypeKind::Object};
    continent.fields = {FieldInfo{.name = "code"}, FieldInfo{.name = "countries"}};
    schema.types = {query, country, continent};
    finish_schema_info(schema);
    return schema;
}

using Names = std::vector<std::string>;

TEST(QueryEditing, SuggestsNamesThatBeginWithTheLastWordCaseMatters) {
    const SchemaInfo schema = countries_schema();
    EXPECT_EQ(completion_suggestions(schema, "query { coun", 20), (Names{"countries", "country"}));
    EXPECT_EQ(completion_suggestions(schema, "query { Co", 20), (Names{"Continent", "Country"}));
    // An empty last word matches all eight names. They come in byte order, which puts capitals
    // first: "Query" precedes "code".
    EXPECT_EQ(completion_suggestions(schema, "query { ", 20),
              (Names{"Continent", "Country", "Query", "code", "continent", "countries", "country", "name"}));
    // The limit cuts the sorted list, so these are the first three of the eight names above.
    EXPECT_EQ(completion_suggestions(schema, "query { ", 3), (Names{"Continent", "Country", "Query"}));
    EXPECT_EQ(completion_suggestions(schema, "country(code:cou", 20), (Names{"countries", "country"}));
    EXPECT_EQ(completion_suggestions(schema, "{ x", 20), Names{});
}

TEST(QueryEditing, TheLastWordEndsAtWhiteSpaceAndTheThreeDelimiters) {
    EXPECT_EQ(end_word_start("query { coun"), 8u);
    EXPECT_EQ(end_word_start("coun"), 0u);
    EXPECT_EQ(end_word_start(""), 0u);
    EXPECT_EQ(end_word_start("a(b"), 2u);
    EXPECT_EQ(end_word_start("a:b"), 2u);
    EXPECT_EQ(end_word_start("{ "), 2u);
    // The space takes two bytes after the one of "x", hence offset 3. The literal is split because
    // a hex escape would otherwise swallow the "c" of "coun" as another digit.
    EXPECT_EQ(end_word_start("x\xC2\xA0" "coun"), 3u);  // after a no-break space
    EXPECT_EQ(end_word_start("na\xC3\xAFve"), 0u);      // multi-byte letters belong to the word
}

TEST(QueryEditing, ApplyingASuggestionReplacesTheLastWord) {
    EXPECT_EQ(apply_suggestion("query { coun", "country"), "query { country");
    EXPECT_EQ(apply_suggestion("coun", "country"), "country");
    EXPECT_EQ(apply_suggestion("query { ", "country"), "query { country");
    EXPECT_EQ(apply_suggestion("x\xC2\xA0" "coun", "country"), "x\xC2\xA0" "country");
}

TEST(QueryEditing, PrettifyLaysOutBracesCommasAndLines) {
    EXPECT_EQ(prettify_query("query{a,b}"), "query{\n  a,\n  b\n}");
    // The line break of the input is kept beside the two that the braces bring, so three come out.
    EXPECT_EQ(prettify_query("{\n}"), "{\n  \n  \n}");
    EXPECT_EQ(prettify_query("{a(x:1,y:\"x,{y}\")}"), "{\n  a(\n    x:1,\n    y:\"x,{y}\"\n  )\n}");
    EXPECT_EQ(prettify_query("# a, b {\n{a}"), "# a, b {\n{\n  a\n}");
    EXPECT_EQ(prettify_query("  {   a    b }  "), "{\n  a b \n}");
    EXPECT_EQ(prettify_query("{ a(s: \"esc \\\" {\") }"), "{\n  a(\n    s: \"esc \\\" {\"\n  ) \n}");
    EXPECT_EQ(prettify_query("}}"), "}\n}");
    EXPECT_EQ(prettify_query("{ \"open"), "{\n  \"open");
}

// Indentation stops growing at the sixteenth level: 24 KB of nested braces gave 576 MB when every level indented
// further.
TEST(QueryEditing, PrettifyIndentsNoDeeperThanSixteenLevels) {
    std::string deep = "{";
    for (int level = 2; level <= 18; ++level) deep += "{";
    const std::string out = prettify_query(deep + "a" + std::string(18, '}'));
    std::vector<std::size_t> indents;
    // On the last line find gives npos, which min turns into the text's size; start then passes
    // the end and the loop stops.
    for (std::size_t start = 0; start < out.size();) {
        const std::size_t end = std::min(out.find('\n', start), out.size());
        indents.push_back(out.find_first_not_of(' ', start) - start);
        start = end + 1;
    }
    // 18 opening lines, one for "a" and 18 closing lines.
    ASSERT_EQ(indents.size(), 37u);
    for (std::size_t line = 1; line <= 18; ++line) EXPECT_EQ(indents[line], 2 * std::min<std::size_t>(line, 16)) << line;
    EXPECT_EQ(indents[19], 32u);  // the closing braces come back from the deepest indentation
    EXPECT_EQ(indents[36], 0u);

    // With 32 spaces at most, a byte that brings a line break costs about 34 bytes, below the
    // factor of 40.
    for (const std::string& hostile : {std::string(24'000, '{'), std::string(24'000, '(') + std::string(24'000, ','),
                                       std::string(24'000, '{') + std::string(24'000, '\n')}) {
        EXPECT_LE(prettify_query(hostile).size(), 40 * hostile.size());
    }
}

}  // namespace
}  // namespace brimlet
