/*
 * Checks how `{{name}}` placeholders are replaced by script variables and how a new script context
 * starts out. Replacement is plain text matching: the name between the braces must agree exactly,
 * blanks and letter case included, and unmatched text stays as it is.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "protocols/scripts/script_context.hpp"

namespace brimlet {
namespace {

// `label` appears only in the failure message, to identify the row.
struct SubstitutionCase {
    const char* label;
    ScriptVariables variables;
    std::string text;
    std::string expected;
};

TEST(SubstituteVariables, Table) {
    // No row has more than one variable, so no result depends on the order in which variables are
    // taken. In `{{{x}}}` the match starts at the second brace, which leaves one brace on each
    // side of the value.
    const std::vector<SubstitutionCase> cases = {
        {"empty map", {}, "GET {{url}}", "GET {{url}}"},
        {"empty text", {{"a", "1"}}, "", ""},
        {"every occurrence", {{"id", "42"}}, "/users/{{id}}/posts/{{id}}", "/users/42/posts/42"},
        {"unknown name stays", {{"id", "42"}}, "{{other}} {{id}}", "{{other}} 42"},
        {"letter case must match", {{"Token", "t"}}, "{{token}}", "{{token}}"},
        {"blanks inside the braces do not match", {{"name", "v"}}, "{{ name }}", "{{ name }}"},
        {"blanks match a name holding them", {{" name ", "v"}}, "{{ name }}", "v"},
        {"triple braces keep one brace on each side", {{"x", "V"}}, "{{{x}}}", "{V}"},
        {"own placeholder in the value is not expanded again", {{"loop", "{{loop}}"}}, "{{loop}}", "{{loop}}"},
        {"value inserted once per occurrence", {{"a", "{{a}}{{a}}"}}, "{{a}}", "{{a}}{{a}}"},
        {"empty name", {{"", "E"}}, "a{{}}b", "aEb"},
        {"multi-byte names and values", {{"città", "Zürich"}}, "{{città}}!", "Zürich!"},
        {"unclosed placeholder", {{"a", "1"}}, "{{a}", "{{a}"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(substitute_variables(c.variables, c.text), c.expected) << c.label;
    }
}

TEST(SubstituteVariables, ChainedPlaceholdersDependOnTheOrder) {
    // "outer" holds the placeholder of "inner": it is expanded only when "inner" is taken after "outer".
    ScriptVariables variables = {{"outer", "<{{inner}}>"}, {"inner", "x"}};
    // Both results are accepted because the order in which the variables are visited is not fixed.
    auto result = substitute_variables(variables, "{{outer}}");
    EXPECT_TRUE(result == "<x>" || result == "<{{inner}}>") << result;
}

TEST(SubstituteVariables, LeavesItsArgumentsUnchanged) {
    const ScriptVariables variables = {{"a", "1"}};
    const std::string text = "{{a}}";
    substitute_variables(variables, text);
    EXPECT_EQ(text, "{{a}}");
    EXPECT_EQ(variables.at("a"), "1");
}

TEST(ScriptContext, StartsEmptyAndKeepsOneValuePerName) {
    auto context = new_script_context();
    EXPECT_TRUE(context.logs.empty());
    EXPECT_TRUE(context.failures.empty());
    EXPECT_TRUE(context.variables.empty());
    context.variables["token"] = "first";
    // Assigning to an existing name overwrites its value, so the size stays at one.
    context.variables["token"] = "second";
    ASSERT_EQ(context.variables.size(), 1u);
    EXPECT_EQ(context.variables["token"], "second");
}

}  // namespace
}  // namespace brimlet
