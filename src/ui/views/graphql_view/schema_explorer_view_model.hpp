#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "ui/views/common/view_color.hpp"
#include "ui/views/graphql_view/graphql_message.hpp"
#include "ui/views/graphql_view/graphql_view.hpp"
#include "ui/views/graphql_view/schema_model.hpp"

namespace brimlet {

// What the schema explorer shows, decided from the GraphQL tab's state alone.

inline constexpr std::string_view loading_schema_text = "Loading schema...";
inline constexpr std::string_view no_schema_text = "No schema loaded.";
inline constexpr std::string_view no_schema_hint = "Click 'Fetch Schema' to introspect the GraphQL endpoint.";
inline constexpr std::string_view search_types_placeholder = "Search types...";
inline constexpr std::string_view select_type_hint = "Select a type from the list to view its details.";
inline constexpr std::string_view no_query_type_text = "Schema loaded but no query type found.";
inline constexpr std::string_view type_not_found_text = "Type not found";

namespace explorer_colors {
inline constexpr ViewColor heading{0.2f, 0.6f, 0.9f};  // the details' kind label and the root lines
inline constexpr ViewColor description{0.6f, 0.6f, 0.6f};
inline constexpr ViewColor section = view_colors::grey;  // headings, field descriptions, defaults, the no-schema hint
inline constexpr ViewColor field_name{0.2f, 0.8f, 0.9f};
inline constexpr ViewColor separator = view_colors::grey;
inline constexpr ViewColor type_text{0.2f, 0.6f, 0.9f};
inline constexpr ViewColor argument_name{0.7f, 0.5f, 0.9f};
inline constexpr ViewColor deprecated{0.8f, 0.4f, 0.1f};
inline constexpr ViewColor argument_description{0.4f, 0.4f, 0.4f};
}  // namespace explorer_colors

// The colour of a kind in the type list; kinds past InputObject are grey.
ViewColor type_kind_color(TypeKind kind);
// "[{}]" with the kind's label.
std::string type_kind_tag(TypeKind kind);

enum class ExplorerArea : std::uint8_t { Loading, NoSchema, Loaded };
ExplorerArea explorer_area(const GraphQLView& view);

// The positions in `schema.types` of the types the search lists, in the schema's order: all for an empty search,
// else those whose lower-cased name contains the lower-cased search.
std::vector<std::size_t> matching_type_indices(const SchemaInfo& schema, std::string_view search);

// Pressing a type's entry: its name, or no name when it is the selected one (the details go back to the hint).
graphql_msg::SelectType type_entry_message(const std::optional<std::string>& selected_type, std::string_view name);

struct ArgumentLine {
    std::string name;
    std::string type_text;
    std::optional<std::string> default_text;      // " = {}"
    std::optional<std::string> description_text;  // "  ({})"
    bool operator==(const ArgumentLine&) const = default;
};

struct FieldBlock {
    std::string name;
    std::string type_text;
    bool deprecated = false;
    std::optional<std::string> description_text;  // "  {}"
    std::vector<ArgumentLine> arguments;
    graphql_msg::InsertField insert;
    bool operator==(const FieldBlock&) const = default;
};

struct InputFieldLine {
    std::string name;
    std::string type_text;
    std::optional<std::string> description_text;  // "  {}"
    std::optional<std::string> default_text;      // "  Default: {}"
    bool operator==(const InputFieldLine&) const = default;
};

struct EnumValueLine {
    std::string name;
    bool deprecated = false;
    std::optional<std::string> description_text;  // "- {}"
    bool operator==(const EnumValueLine&) const = default;
};

struct TypeDetails {
    std::string kind_tag{};
    std::string name{};
    std::optional<std::string> description{};
    std::optional<std::string> fields_title{};  // "Fields ({}):"
    std::vector<FieldBlock> fields{};
    std::optional<std::string> input_fields_title{};  // "Input Fields ({}):"
    std::vector<InputFieldLine> input_fields{};
    bool enum_values_title = false;  // "Enum Values:"
    std::vector<EnumValueLine> enum_values{};
    std::optional<std::string> implements{};  // "Implements: {}"
    bool operator==(const TypeDetails&) const = default;
};

namespace explorer_details {
struct NoQueryType {
    bool operator==(const NoQueryType&) const = default;
};
// The hint and the root lines below it.
struct Hint {
    std::vector<std::string> root_lines;
    bool operator==(const Hint&) const = default;
};
struct NotFound {
    bool operator==(const NotFound&) const = default;
};
}  // namespace explorer_details

using ExplorerDetails =
    std::variant<explorer_details::NoQueryType, explorer_details::Hint, explorer_details::NotFound, TypeDetails>;

ExplorerDetails explorer_details_model(const SchemaInfo& schema, const std::optional<std::string>& selected_type);

}  // namespace brimlet
