/*
 * Derives what the explorer draws from the schema, the search text and the selected type, and
 * changes none of them. explorer_details_model picks one of four outcomes; for a type it finds,
 * type_details builds the texts, with field_block doing each field. Optional texts and section
 * titles stay unset when there is nothing to show, so a renderer can test for presence alone.
 * Everything returned owns its strings, except the search result, which holds positions in
 * schema.types.
 */
#include "ui/views/graphql_view/schema_explorer_view_model.hpp"

#include <algorithm>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "util/unicode_case.hpp"

namespace brimlet {

// The three tables are indexed by the numeric value of the kind, so they must follow the order of
// TypeKind. Enum is 4 and gives 0.9, 0.6, 0.1; NonNull is 6, past the six entries, and gets the
// grey.
ViewColor type_kind_color(TypeKind kind) {
    static constexpr std::array<float, 6> red = {0.6f, 0.2f, 0.5f, 0.8f, 0.9f, 0.3f};
    static constexpr std::array<float, 6> green = {0.6f, 0.6f, 0.3f, 0.4f, 0.6f, 0.7f};
    static constexpr std::array<float, 6> blue = {0.6f, 0.9f, 0.8f, 0.6f, 0.1f, 0.4f};
    const auto index = static_cast<std::size_t>(kind);
    if (index >= red.size()) return ViewColor{0.5f, 0.5f, 0.5f};
    return ViewColor{red[index], green[index], blue[index]};
}

std::string type_kind_tag(TypeKind kind) { return fmt::format("[{}]", graphql_type_kind_label(kind)); }

ExplorerArea explorer_area(const GraphQLView& view) {
    // Loading is tested first, so a fetch hides a schema that is already held.
    if (view.schema_loading) return ExplorerArea::Loading;
    return view.schema ? ExplorerArea::Loaded : ExplorerArea::NoSchema;
}

// The positions hold only as long as schema.types keeps its order and size; after another fetch
// they have to be computed again.
std::vector<std::size_t> matching_type_indices(const SchemaInfo& schema, std::string_view search) {
    std::vector<std::size_t> indices;
    indices.reserve(schema.types.size());
    if (search.empty()) {
        for (std::size_t i = 0; i < schema.types.size(); ++i) indices.push_back(i);
        return indices;
    }
    // The search is lowered once, ahead of the loop. "USER" becomes "user" and so finds
    // "UserInput".
    const std::string needle = unicode_lower(search);
    for (std::size_t i = 0; i < schema.types.size(); ++i) {
        if (lower_contains(schema.types[i].name, needle)) indices.push_back(i);
    }
    return indices;
}

graphql_msg::SelectType type_entry_message(const std::optional<std::string>& selected_type, std::string_view name) {
    // An empty selection equals no name, not even an empty one, so without a selection the name is
    // always sent.
    if (selected_type == name) return {std::nullopt};
    return {std::string(name)};
}

namespace {

// An empty text counts as missing, which avoids a bare "  ()" on screen. The format is read at run
// time, so a malformed one throws instead of failing to compile; with "  ({})" the text "ISO code"
// becomes "  (ISO code)".
std::optional<std::string> prefixed(const std::optional<std::string>& text, std::string_view format) {
    if (!text || text->empty()) return std::nullopt;
    return fmt::format(fmt::runtime(format), *text);
}

FieldBlock field_block(const FieldInfo& field) {
    FieldBlock block;
    block.name = field.name;
    block.type_text = field.type_text;
    block.deprecated = field.is_deprecated;
    block.description_text = prefixed(field.description, "  {}");
    // The insert message carries its own copy of the name, the type and the arguments in schema
    // order, so handling it needs no look back into the schema.
    block.insert.name = field.name;
    block.insert.type_text = field.type_text;
    for (const InputValueInfo& arg : field.args) {
        block.insert.args.emplace_back(arg.name, arg.type_text);
        ArgumentLine line{arg.name, arg.type_text, std::nullopt, prefixed(arg.description, "  ({})")};
        // Unlike descriptions, a default is not tested for being empty: 10 gives " = 10", and an
        // empty text gives " = ".
        if (arg.default_value) line.default_text = fmt::format(" = {}", *arg.default_value);
        block.arguments.push_back(std::move(line));
    }
    return block;
}

TypeDetails type_details(const TypeInfo& type) {
    TypeDetails details;
    details.kind_tag = type_kind_tag(type.kind);
    details.name = type.name;
    if (type.description && !type.description->empty()) details.description = type.description;
    // A title is set only together with a non-empty list, and its count is the size of that list:
    // three fields give "Fields (3):".
    if (!type.fields.empty()) {
        details.fields_title = fmt::format("Fields ({}):", type.fields.size());
        details.fields.reserve(type.fields.size());
        for (const FieldInfo& field : type.fields) details.fields.push_back(field_block(field));
    }
    if (!type.input_fields.empty()) {
        details.input_fields_title = fmt::format("Input Fields ({}):", type.input_fields.size());
        for (const InputValueInfo& input : type.input_fields) {
            InputFieldLine line{input.name, input.type_text, prefixed(input.description, "  {}"), std::nullopt};
            if (input.default_value) line.default_text = fmt::format("  Default: {}", *input.default_value);
            details.input_fields.push_back(std::move(line));
        }
    }
    if (!type.enum_values.empty()) {
        details.enum_values_title = true;
        for (const EnumValueInfo& value : type.enum_values) {
            details.enum_values.push_back({value.name, value.is_deprecated, prefixed(value.description, "- {}")});
        }
    }
    if (!type.interfaces.empty()) details.implements = fmt::format("Implements: {}", fmt::join(type.interfaces, ", "));
    return details;
}

}  // namespace

ExplorerDetails explorer_details_model(const SchemaInfo& schema, const std::optional<std::string>& selected_type) {
    if (!selected_type) {
        // The query root decides alone: without it the answer is NoQueryType even when a mutation
        // or subscription root exists. With a type selected this test is never reached.
        if (!schema.query_type) return explorer_details::NoQueryType{};
        explorer_details::Hint hint;
        hint.root_lines.push_back(fmt::format("Query root: {}", *schema.query_type));
        if (schema.mutation_type) hint.root_lines.push_back(fmt::format("Mutation root: {}", *schema.mutation_type));
        if (schema.subscription_type) {
            hint.root_lines.push_back(fmt::format("Subscription root: {}", *schema.subscription_type));
        }
        return hint;
    }
    // Compares whole names, case included, from front to back, so it does not rely on the types
    // being sorted.
    auto found = std::find_if(schema.types.begin(), schema.types.end(),
                              [&](const TypeInfo& type) { return type.name == *selected_type; });
    if (found == schema.types.end()) return explorer_details::NotFound{};
    return type_details(*found);
}

}  // namespace brimlet
