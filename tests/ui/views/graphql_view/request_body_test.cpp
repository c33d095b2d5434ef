/*
 * Checks how the state of a GraphQL tab becomes the JSON body of a request. The query is validated
 * first, then the variables text is parsed, and the result is written in a compact or an indented
 * form. A lenient variant builds a body without these checks. Substitution of {{name}}
 * placeholders works on the view itself, before any body is built.
 */
#include <gtest/gtest.h>

#include <string>

#include "ui/views/graphql_view/request_body.hpp"

namespace brimlet {
namespace {

// Starts from a new view, so the endpoint, headers and auth keep their initial values while the
// sample query is replaced.
GraphQLView view_with(std::string query, std::string variables = "", std::string operation = "") {
    GraphQLView view = new_graphql_view();
    view.query_editor = text_editor_with_text(std::move(query));
    view.variables_editor = text_editor_with_text(std::move(variables));
    view.operation_name = std::move(operation);
    return view;
}

std::string compact_of(const GraphQLView& view) {
    auto body = build_graphql_request(view);
    // EXPECT rather than ASSERT, because ASSERT returns without a value and cannot be used in a
    // function that returns a string. After a failure the empty string makes the caller's
    // comparison fail too.
    EXPECT_TRUE(body) << (body ? "" : app_error_display(body.error()));
    return body ? graphql_body_json(*body) : std::string();
}

TEST(GraphQLRequestBody, TheInitialTabHoldsTheSampleQuery) {
    GraphQLView view = new_graphql_view();
    EXPECT_EQ(view.query_editor.text.size(), 49u);
    EXPECT_EQ(view.query_editor.text, "{\n  countries {\n    code\n    name\n    emoji\n  }\n}");
    EXPECT_TRUE(view.endpoint.starts_with("https://") && view.endpoint.ends_with("/"));
    ASSERT_EQ(view.headers.rows.size(), 1u);
    EXPECT_EQ(view.headers.next_id, 1u);
    EXPECT_EQ(view.headers.add_label, "Add Header");
    EXPECT_EQ(view.config, request_config_default());
    EXPECT_EQ(view.auth, Auth(auth::None{}));
}

TEST(GraphQLRequestBody, VariablesAndOperationNameFollowTheirTexts) {
    struct Case {
        std::string variables;
        std::string operation;
        std::string compact;
    };
    // Blank texts leave their key out, while the text null is sent as a value. Parsing shows in
    // the output: object keys are sorted and 1e2 becomes 100.0, but a 30-digit integer keeps its
    // digits. The operation name is tested for blankness without being trimmed, so "Op " keeps its
    // space.
    const Case cases[] = {
        {"", "", R"({"query":"{ a }"})"},
        {"  \n\t", "   ", R"({"query":"{ a }"})"},
        {"null", "", R"({"query":"{ a }","variables":null})"},
        {"[1, \"x\"]", "", R"({"query":"{ a }","variables":[1,"x"]})"},
        {R"({"b": 2, "a": 1e2})", "", R"({"query":"{ a }","variables":{"a":100.0,"b":2}})"},
        {R"({"id": 123456789012345678901234567890})", "Op ",
         R"({"query":"{ a }","variables":{"id":123456789012345678901234567890},"operationName":"Op "})"},
    };
    for (const Case& c : cases) EXPECT_EQ(compact_of(view_with("{ a }", c.variables, c.operation)), c.compact);
}

TEST(GraphQLRequestBody, TheSentFormIsIndentedByTwo) {
    auto body = build_graphql_request(view_with("query Q {\n  a\n}", R"({"x": {"y": [1]}})", "Q"));
    ASSERT_TRUE(body);
    EXPECT_EQ(graphql_body_pretty_json(*body),
              "{\n  \"query\": \"query Q {\\n  a\\n}\",\n  \"variables\": {\n    \"x\": {\n      \"y\": [\n        "
              "1\n      ]\n    }\n  },\n  \"operationName\": \"Q\"\n}");
    // Members without a value leave out their keys instead of writing null.
    GraphQLRequestBody bare{"{ a }", std::nullopt, std::nullopt};
    EXPECT_EQ(graphql_body_pretty_json(bare), "{\n  \"query\": \"{ a }\"\n}");
}

TEST(GraphQLRequestBody, TheQueryIsCheckedBeforeTheVariables) {
    // Both texts are bad here, and the error must be the query's.
    auto blank = build_graphql_request(view_with("  \n ", "{bad"));
    ASSERT_FALSE(blank);
    EXPECT_EQ(app_error_display(blank.error()), "Validation error: Query cannot be empty");

    // The closing brace stands where a value is due; it is the seventh character, hence column 7.
    auto variables = build_graphql_request(view_with("{ a }", "{\"a\": }"));
    ASSERT_FALSE(variables);
    EXPECT_EQ(app_error_display(variables.error()),
              "Validation error: Invalid variables JSON: expected value at line 1 column 7");

    // A save keeps the body without the variables it cannot read, and without any check.
    EXPECT_EQ(graphql_body_json(lenient_graphql_body(view_with("  ", "{bad", " op"))),
              R"({"query":"  ","operationName":" op"})");
}

TEST(GraphQLRequestBody, SubstitutionPassesOncePerVariableInListOrder) {
    GraphQLView view = view_with("{ user(id: \"{{x}}\") }", R"({"token": "{{token}}"})", "{{op}}");
    view.endpoint = "https://{{host}}/graphql";
    view.headers.rows = {{"X-{{key}}", "{{key}}", 0, false}};
    view.auth = auth::ApiKey{"{{key}}", "{{token}}", ApiKeyLocation::Query};

    GraphQLView later_first = view;
    // The pass for x puts {{y}} into the query, and the later pass for y turns that into 1.
    substitute_graphql_variables(later_first, {{"x", "{{y}}"}, {"y", "1"}, {"host", "api.test"}, {"key", "k"},
                                               {"token", "t"}, {"op", "Op"}});
    EXPECT_EQ(later_first.query_editor.text, "{ user(id: \"1\") }");
    EXPECT_EQ(later_first.endpoint, "https://api.test/graphql");
    EXPECT_EQ(later_first.variables_editor.text, R"({"token": "t"})");
    EXPECT_EQ(later_first.operation_name, "Op");
    // A header's value is substituted but its key is not, whereas both texts of the API key are.
    EXPECT_EQ(later_first.headers.rows[0].key, "X-{{key}}");
    EXPECT_EQ(later_first.headers.rows[0].value, "k");
    EXPECT_EQ(later_first.auth, Auth(auth::ApiKey{"k", "t", ApiKeyLocation::Query}));

    GraphQLView earlier_first = view;
    // The pass for y finds nothing yet, so the {{y}} that x brings in afterwards stays.
    substitute_graphql_variables(earlier_first, {{"y", "1"}, {"x", "{{y}}"}});
    EXPECT_EQ(earlier_first.query_editor.text, "{ user(id: \"{{y}}\") }");
    EXPECT_EQ(earlier_first.endpoint, "https://{{host}}/graphql");  // no such variable
}

}  // namespace
}  // namespace brimlet
