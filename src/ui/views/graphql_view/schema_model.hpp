#pragma once

// The schema of a GraphQL endpoint as its introspection described it: plain texts, flags and lists, built once
// and replaced whole by the next fetch.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace brimlet {

enum class TypeKind : std::uint8_t { Scalar, Object, Interface, Union, Enum, InputObject, NonNull, List };

// The kind text of a reply, compared exactly; any text not listed (also a lower-case one) is Scalar.
TypeKind type_kind_from_text(std::string_view text);
// "Scalar", "Object", "Interface", "Union", "Enum", "Input Object", "NonNull", "List".
std::string_view graphql_type_kind_label(TypeKind kind);

struct InputValueInfo {
    std::string name;
    std::string type_text;
    std::optional<std::string> description;
    std::optional<std::string> default_value;  // GraphQL value syntax as the server wrote it
    bool operator==(const InputValueInfo&) const = default;
};

struct FieldInfo {
    std::string name{};
    std::vector<InputValueInfo> args{};
    std::string type_text{};
    std::optional<std::string> description{};
    std::optional<std::string> deprecation_reason{};
    bool is_deprecated = false;
    bool operator==(const FieldInfo&) const = default;
};

struct EnumValueInfo {
    std::string name;
    std::optional<std::string> description;
    bool is_deprecated = false;
    bool operator==(const EnumValueInfo&) const = default;
};

struct TypeInfo {
    std::string name{};
    std::vector<FieldInfo> fields{};
    std::vector<InputValueInfo> input_fields{};
    std::vector<EnumValueInfo> enum_values{};
    std::vector<std::string> interfaces{};
    std::vector<std::string> possible_types{};
    std::optional<std::string> description{};
    TypeKind kind = TypeKind::Scalar;
    bool operator==(const TypeInfo&) const = default;
};

struct SchemaInfo {
    std::vector<TypeInfo> types;  // sorted by name, byte by byte
    std::optional<std::string> query_type;
    std::optional<std::string> mutation_type;
    std::optional<std::string> subscription_type;
    // Every type name and every field name of every type, each once, in byte order: what the query completions
    // search, built with the schema so that a keystroke costs a lookup, not a pass over the schema.
    std::vector<std::string> completion_names;
    bool operator==(const SchemaInfo&) const = default;
};

// Sorts the types by name (stable) and builds the completion names.
void finish_schema_info(SchemaInfo& schema);

// The type of that exact name (the types are sorted), or none.
const TypeInfo* find_schema_type(const SchemaInfo& schema, std::string_view name);
// The name at the core of a type text: "Country" of "[Country!]!".
std::string_view named_type(std::string_view type_text);

}  // namespace brimlet
