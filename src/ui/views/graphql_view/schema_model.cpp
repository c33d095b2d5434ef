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
    names.erase(std::unique(names.begin(), names.end()), names.end());
    schema.completion_names = std::move(names);
}

}  // namespace brimlet
