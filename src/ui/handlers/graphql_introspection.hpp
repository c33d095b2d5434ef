#pragma once

// The reply to the introspection query, read straight from its text into records that mirror it, and the schema
// model built from them.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "util/result.hpp"
#include "json/error.hpp"
#include "ui/views/graphql_view/schema_model.hpp"

namespace brimlet {

namespace introspection {

// A type reference; it owns its ofType, so a chain of references is a chain of nested records.
struct TypeRef {
    std::optional<std::string> kind;
    std::optional<std::string> name;
    std::unique_ptr<TypeRef> of_type;
};

struct InputValue {
    std::string name;
    std::optional<std::string> description;
    TypeRef type;
    std::optional<std::string> default_value;
};

struct Field {
    std::string name;
    std::optional<std::string> description;
    std::vector<InputValue> args;
    TypeRef type;
    bool is_deprecated = false;
    std::optional<std::string> deprecation_reason;
};

struct EnumValue {
    std::string name;
    std::optional<std::string> description;
    bool is_deprecated = false;
    std::optional<std::string> deprecation_reason;
};

struct FullType {
    std::string kind;
    std::optional<std::string> name;
    std::optional<std::string> description;
    std::optional<std::vector<Field>> fields;
    std::optional<std::vector<InputValue>> input_fields;
    std::optional<std::vector<TypeRef>> interfaces;
    std::optional<std::vector<EnumValue>> enum_values;
    std::optional<std::vector<TypeRef>> possible_types;
};

struct Directive {
    std::string name;
    std::optional<std::string> description;
    std::vector<std::string> locations;
    std::vector<InputValue> args;
};

struct Schema {
    std::optional<TypeRef> query_type;
    std::optional<TypeRef> mutation_type;
    std::optional<TypeRef> subscription_type;
    std::vector<FullType> types;
    std::vector<Directive> directives;
};

struct IntrospectionData {
    Schema schema;
};

struct IntrospectionError {
    std::string message;
};

struct IntrospectionResponse {
    std::optional<IntrospectionData> data;
    std::vector<IntrospectionError> errors;  // a JSON null reads as none
};

}  // namespace introspection

// Reads a whole reply body (white space around the value allowed, nothing else after it).
json::Expected<introspection::IntrospectionResponse> parse_introspection_response(std::string_view body);

// "String", "[String!]!": the named type at the core with "!" for each NON_NULL and brackets for each LIST around
// it; "Unknown" where a reference ends without a name.
std::string type_ref_text(const introspection::TypeRef& ref);

// The model of a reply: "Introspection errors: {}" (ValidationError) when it carries errors, "No data in
// introspection response" (ValidationError) without data, else the schema.
Result<SchemaInfo> schema_from_introspection(introspection::IntrospectionResponse reply);

// A reply body to the model; an unreadable body is a ParseError "Failed to parse introspection response: {}".
Result<SchemaInfo> read_introspection_reply(std::string_view body);

}  // namespace brimlet
