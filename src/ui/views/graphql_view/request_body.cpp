/*
 * Turns the texts of the tab into a body value, and that value into JSON. build_graphql_request
 * stops at the first failure, the query before the variables, while lenient_graphql_body carries
 * on without variables that do not parse. Both copy the texts, so placeholders have to be
 * substituted in the view before a body is built from it. The two JSON forms share body_json,
 * where a negative indent means compact.
 */
#include "ui/views/graphql_view/request_body.hpp"

#include <utility>

#include <fmt/format.h>

#include "json/json.hpp"
#include "json/value_codec.hpp"
#include "ui/views/common/variable_substitution.hpp"
#include "ui/views/graphql_view/query_validation.hpp"
#include "util/utf8.hpp"

namespace brimlet {

namespace {

std::optional<std::string> operation_name_of(const GraphQLView& view) {
    // Trimming only decides whether there is a name; the text itself goes out untrimmed, blanks
    // around it included.
    if (trim_unicode_space(view.operation_name).empty()) return std::nullopt;
    return view.operation_name;
}

bool blank(std::string_view text) { return trim_unicode_space(text).empty(); }

// The line break before a member is fixed at two spaces, so a pretty indent other than 2 would not
// line up with the nested variables.
std::string body_json(const GraphQLRequestBody& body, int indent) {
    const bool pretty = indent >= 0;
    std::string out = "{";
    auto key = [&](std::string_view name, bool first) {
        if (!first) out.push_back(',');
        if (pretty) out += "\n  ";
        json::append_json_string(out, name);
        out += pretty ? ": " : ":";
    };
    key("query", true);
    json::append_json_string(out, body.query);
    // Tests for presence, not for content: variables typed as null are held as a JSON null and
    // still written as "variables":null.
    if (body.variables) {
        key("variables", false);
        json::append_value(out, *body.variables, indent, 1);
    }
    if (body.operation_name) {
        key("operationName", false);
        json::append_json_string(out, *body.operation_name);
    }
    if (pretty) out.push_back('\n');
    out.push_back('}');
    return out;
}

}  // namespace

Result<GraphQLRequestBody> build_graphql_request(const GraphQLView& view) {
    GraphQLRequestBody body;
    body.query = view.query_editor.text;
    if (auto valid = validate_graphql_query(body.query); !valid) return fail(std::move(valid.error()));
    const std::string& variables = view.variables_editor.text;
    // Blank text leaves the variables unset, so the JSON has no such member instead of an empty
    // object.
    if (!blank(variables)) {
        auto parsed = json::parse<json::Value>(variables);
        if (!parsed) {
            return fail(validation_error(fmt::format("Invalid variables JSON: {}", json::error_text(parsed.error()))));
        }
        body.variables = std::move(*parsed);
    }
    body.operation_name = operation_name_of(view);
    return body;
}

GraphQLRequestBody lenient_graphql_body(const GraphQLView& view) {
    GraphQLRequestBody body;
    body.query = view.query_editor.text;
    if (!blank(view.variables_editor.text)) {
        if (auto parsed = json::parse<json::Value>(view.variables_editor.text)) body.variables = std::move(*parsed);
    }
    body.operation_name = operation_name_of(view);
    return body;
}

std::string graphql_body_json(const GraphQLRequestBody& body) { return body_json(body, -1); }

std::string graphql_body_pretty_json(const GraphQLRequestBody& body) { return body_json(body, 2); }

void substitute_graphql_variables(GraphQLView& view, const StoredPairs& variables) {
    substitute_text(view.endpoint, variables);
    substitute_text(view.query_editor.text, variables);
    substitute_text(view.variables_editor.text, variables);
    substitute_text(view.operation_name, variables);
    for (auto& row : view.headers.rows) substitute_text(row.value, variables);
    substitute_auth(view.auth, variables);
}

}  // namespace brimlet
