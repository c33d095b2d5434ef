/*
 * Translates kind texts and labels, puts a filled schema in order and looks types up in it.
 * finish_schema_info has to run after the types are filled in and before find_schema_type, whose
 * binary search relies on the sorting. named_type reduces a field's type text to the bare name
 * that such a lookup needs.
 */
#include "ui/views/graphql_view/schema_model.hpp"

#include <algorithm>

namespace brimlet {

TypeKind type_kind_from_text(std::string_view text) {
    if (text == "OBJECT") return TypeKind::Object;
    if (text == "INTERFACE") return TypeKind::Interface;
    if (text == "UNION") return TypeKind::Union;
    if (text == "ENUM") return TypeKind::Enum;
    if (text == "INPUT_OBJECT") return TypeKind::InputObject;
    if (text == "NON_NULL") return TypeKind::NonNull;
    if (text == "LIST") return TypeKind::List;
    return TypeKind::Scalar;
}

std::string_view graphql_type_kind_label(TypeKind kind) {
    switch (kind) {
        case TypeKind::Scalar: return "Scalar";
        case TypeKind::Object: return "Object";
        case TypeKind::Interface: return "Interface";
        case TypeKind::Union: return "Union";
        case TypeKind::Enum: return "Enum";
        case TypeKind::InputObject: return "Input Object";
        case TypeKind::NonNull: return "NonNull";
        case TypeKind::List: return "List";
    }
    // Reached only by a value outside the enumerators. With no default label in the switch,
    // compilers can still warn about a kind that was added but not handled.
    return "Scalar";
}

void finish_schema_info(SchemaInfo& schema) {
    // std::string compares its bytes as unsigned values: upper-case ASCII before lower-case, a prefix first.
    std::stable_sort(schema.types.begin(), schema.types.end(),
                     [](const TypeInfo& a, const TypeInfo& b) { return a.name < b.name; });
    std::vector<std::string> names;
    for (const TypeInfo& type : schema.types) {
        names.push_back(type.name);
        for (const FieldInfo& field : type.fields) names.push_back(field.name);
    }
    std::sort(names.begin(), names.end());
    // unique drops equal neighbours only, so the sort has to come first. A field "id" found in
    // twenty types ends up as one entry.
    names.erase(std::unique(names.begin(), names.end()), names.end());
    schema.completion_names = std::move(names);
}

// The pointer leads into schema.types and dangles once that vector is changed or replaced.
const TypeInfo* find_schema_type(const SchemaInfo& schema, std::string_view name) {
    auto found = std::lower_bound(schema.types.begin(), schema.types.end(), name,
                                  [](const TypeInfo& type, std::string_view n) { return type.name < n; });
    // lower_bound yields the first name not less than the one sought, which may be a different,
    // later name; hence the second test.
    if (found == schema.types.end() || found->name != name) return nullptr;
    return &*found;
}

std::string_view named_type(std::string_view type_text) {
    while (!type_text.empty() && (type_text.front() == '[' || type_text.front() == ' ')) type_text.remove_prefix(1);
    // "[Country!]!" arrives here as "Country!]!" and loses "!", "]" and "!" in turn. The result is
    // a view into the caller's text and must not outlive it.
    while (!type_text.empty() && (type_text.back() == ']' || type_text.back() == '!' || type_text.back() == ' ')) {
        type_text.remove_suffix(1);
    }
    return type_text;
}

}  // namespace brimlet
