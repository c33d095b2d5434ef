/*
 * Checks the quick test a query passes before it is used: it must not be empty, it must start like
 * an operation, and its braces must match in number. This is no full parse, as some accepted texts
 * here are not valid GraphQL. Each case is reduced to one string, so tables can hold accepted and
 * refused queries alike.
 */
#include <gtest/gtest.h>

#include <string>

#include "ui/views/graphql_view/query_validation.hpp"

namespace brimlet {
namespace {

const std::string empty = "Validation error: Query cannot be empty";
const std::string bad_start =
    "Validation error: Query must start with a valid operation: query, mutation, subscription, fragment, or "
    "shorthand { }";

// Folds success and failure into one string: "valid", or the error as it is displayed, including
// its "Validation error: " prefix.
std::string outcome(std::string_view query) {
    auto result = validate_graphql_query(query);
    return result ? "valid" : app_error_display(result.error());
}

TEST(QueryValidation, AcceptsEveryValidDocumentStart) {
    // A keyword may be followed directly by a brace, a parenthesis, white space or a comment, and
    // commas, comments or a byte order mark may come before it.
    const std::string_view valid[] = {
        "{ a }",
        "query{a}",
        "query ($id: ID) { a }",
        "query Named { a }",
        "query\n{ a }",
        "query\t{ a }",
        "query @cached { a }",
        "mutation { a }",
        "mutation($x: Int){ a }",
        "subscription OnEvent { a }",
        "fragment F on T { a }",
        "fragment\nF on T { a }",
        "  \n\t{ a }  ",
        "# the countries\nquery { a }",
        ",,{ a }",
        "\xEF\xBB\xBF{ a }",
        "\xEF\xBB\xBFquery Q { a }",
        "query # about it\n Q { a }",
        "\xC2\xA0{ a }",  // Unicode white space is trimmed
    };
    for (std::string_view query : valid) EXPECT_EQ(outcome(query), "valid") << query;
}

TEST(QueryValidation, RefusesWhatIsNoOperation) {
    struct Case {
        std::string_view query;
        std::string expected;
    };
    // White space, commas and comments count as nothing, so a text made of them is empty. A
    // keyword with nothing after it is a bad start instead, and keywords are case-sensitive.
    const Case cases[] = {
        {"", empty},
        {" \n\t \n", empty},
        {"# only a comment", empty},
        {",,, # and commas", empty},
        {"query", bad_start},
        {"query   ", bad_start},
        {"query # nothing follows", bad_start},
        {"Query { a }", bad_start},
        {"QUERY { a }", bad_start},
        {"queryX { a }", bad_start},
        {"fragment{ a }", bad_start},
        {"fragment", bad_start},
        {"type Query { a: String }", bad_start},
        {"(a)", bad_start},
        {"mutation }", bad_start},
    };
    for (const Case& c : cases) EXPECT_EQ(outcome(c.query), c.expected) << c.query;
}

TEST(QueryValidation, CountsOnlyTheBracesOfTheDocument) {
    struct Case {
        std::string_view query;
        std::string expected;
    };
    // In the last case the open string ends at the line break, so the brace on the second line
    // counts: two opening, one closing.
    const Case cases[] = {
        {"{ a(x: \"{\") }", "valid"},
        {"{ a(x: \"\\\"{\") }", "valid"},
        {"{ a(x: \"\"\"block { with \\\"\"\" inside\"\"\") }", "valid"},
        {"{ a # } not counted\n}", "valid"},
        {"{ a }} {", "valid"},  // only the counts are compared
        {"{ a { b }", "Validation error: Unbalanced braces: 2 opening, 1 closing"},
        {"{ a } }", "Validation error: Unbalanced braces: 1 opening, 2 closing"},
        {"{ a(x: \"unterminated {\n) }", "valid"},  // a plain string ends with its line
        {"{ a(x: \"open\n{ b }", "Validation error: Unbalanced braces: 2 opening, 1 closing"},
    };
    for (const Case& c : cases) EXPECT_EQ(outcome(c.query), c.expected) << c.query;
}

}  // namespace
}  // namespace brimlet
