/*
 * Turns the text of a GraphQL introspection reply into the schema model in two passes. The Record
 * descriptions tell the JSON reader which member of an object fills which field of the mirroring
 * structs; schema_from_introspection then checks those structs and converts the roots and the
 * named types. The second pass moves names and descriptions out of the reply, so a parsed reply is
 * used up by one conversion. Nested type references become text such as "[Int!]" on the way.
 */
#include "ui/handlers/graphql_introspection.hpp"

#include <utility>

#include <fmt/format.h>

#include "json/json.hpp"

namespace brimlet::json {

using namespace brimlet::introspection;

// Declared ahead because Record<TypeRef> names it as the codec of "ofType", while its own body
// reads a TypeRef in turn.
struct OfTypeCodec;

// A list that a JSON null leaves empty.
template <class T>
struct NullAsEmptyList {
    template <class S>
    static Expected<std::vector<T>> read(S& source) {
        // Three outcomes: a value that is no readable list is an error, a null leaves the outer
        // optional empty, and a list is moved out.
        auto value = source.read_option([](auto& s) { return Codec<std::vector<T>>::read(s); });
        if (!value) return fail(std::move(value.error()));
        if (!*value) return std::vector<T>();
        return std::move(**value);
    }
};

template <>
struct Record<TypeRef> {
    static constexpr std::string_view expecting = "struct TypeRef";
    static constexpr auto members =
        std::make_tuple(member("kind", &TypeRef::kind), member("name", &TypeRef::name),
                        member<OfTypeCodec>("ofType", &TypeRef::of_type, Presence::Optional));
};

// A nested reference: null or absent is none.
struct OfTypeCodec {
    template <class S>
    static Expected<std::unique_ptr<TypeRef>> read(S& source) {
        // Each level of "ofType" comes back through Codec<TypeRef>, so the reading recurses as
        // deep as the reply nests its references.
        auto value = source.read_option([](auto& s) { return Codec<TypeRef>::read(s); });
        if (!value) return fail(std::move(value.error()));
        if (!*value) return std::unique_ptr<TypeRef>();
        return std::make_unique<TypeRef>(std::move(**value));
    }
};

template <>
struct Record<InputValue> {
    static constexpr std::string_view expecting = "struct InputValue";
    static constexpr auto members = std::make_tuple(
        member("name", &InputValue::name), member("description", &InputValue::description),
        member("type", &InputValue::type), member("defaultValue", &InputValue::default_value, defaulted));
};

template <>
struct Record<Field> {
    static constexpr std::string_view expecting = "struct Field";
    static constexpr auto members = std::make_tuple(
        member("name", &Field::name), member("description", &Field::description),
        member("args", &Field::args, defaulted), member("type", &Field::type),
        member("isDeprecated", &Field::is_deprecated, defaulted),
        member("deprecationReason", &Field::deprecation_reason, defaulted));
};

template <>
struct Record<EnumValue> {
    static constexpr std::string_view expecting = "struct EnumValue";
    static constexpr auto members = std::make_tuple(
        member("name", &EnumValue::name), member("description", &EnumValue::description),
        member("isDeprecated", &EnumValue::is_deprecated, defaulted),
        member("deprecationReason", &EnumValue::deprecation_reason, defaulted));
};

template <>
struct Record<FullType> {
    static constexpr std::string_view expecting = "struct FullType";
    // By the GraphQL standard a type answers null for the lists that do not apply to its kind,
    // such as "fields" of a scalar. The optional lists can hold that null; type_info turns it into
    // an empty list.
    static constexpr auto members = std::make_tuple(
        member("kind", &FullType::kind), member("name", &FullType::name),
        member("description", &FullType::description), member("fields", &FullType::fields, defaulted),
        member("inputFields", &FullType::input_fields, defaulted),
        member("interfaces", &FullType::interfaces, defaulted),
        member("enumValues", &FullType::enum_values, defaulted),
        member("possibleTypes", &FullType::possible_types, defaulted));
};

template <>
struct Record<Directive> {
    static constexpr std::string_view expecting = "struct Directive";
    static constexpr auto members = std::make_tuple(
        member("name", &Directive::name), member("description", &Directive::description),
        member("locations", &Directive::locations), member("args", &Directive::args, defaulted));
};

template <>
struct Record<Schema> {
    static constexpr std::string_view expecting = "struct Schema";
    // A schema without mutations or subscriptions answers null for that root, hence the optional
    // references.
    static constexpr auto members = std::make_tuple(
        member("queryType", &Schema::query_type), member("mutationType", &Schema::mutation_type),
        member("subscriptionType", &Schema::subscription_type), member("types", &Schema::types),
        member("directives", &Schema::directives));
};

template <>
struct Record<IntrospectionData> {
    static constexpr std::string_view expecting = "struct IntrospectionData";
    static constexpr auto members = std::make_tuple(member("__schema", &IntrospectionData::schema));
};

template <>
struct Record<IntrospectionError> {
    static constexpr std::string_view expecting = "struct IntrospectionError";
    static constexpr auto members = std::make_tuple(member("message", &IntrospectionError::message));
};

template <>
struct Record<IntrospectionResponse> {
    static constexpr std::string_view expecting = "struct IntrospectionResponse";
    // With null read as an empty list, schema_from_introspection needs to test `errors` for
    // emptiness only.
    static constexpr auto members =
        std::make_tuple(member("data", &IntrospectionResponse::data),
                        member<NullAsEmptyList<IntrospectionError>>("errors", &IntrospectionResponse::errors, defaulted));
};

}  // namespace brimlet::json

namespace brimlet {

namespace {

using namespace introspection;

// A missing root and a root without a name both give none. The name is moved out of the reference.
std::optional<std::string> root_name(std::optional<TypeRef>& ref) {
    if (!ref) return std::nullopt;
    return std::move(ref->name);
}

// Uses up `value`: its strings are moved out, while its type is only read to build the text.
InputValueInfo input_value_info(InputValue& value) {
    return InputValueInfo{std::move(value.name), type_ref_text(value.type), std::move(value.description),
                          std::move(value.default_value)};
}

std::vector<InputValueInfo> input_value_infos(std::vector<InputValue>& values) {
    std::vector<InputValueInfo> out;
    out.reserve(values.size());
    for (InputValue& value : values) out.push_back(input_value_info(value));
    return out;
}

// A null list gives an empty result, and references without a name are left out, so the result can
// be shorter than the list.
std::vector<std::string> named_refs(std::optional<std::vector<TypeRef>>& refs) {
    std::vector<std::string> out;
    if (!refs) return out;
    for (TypeRef& ref : *refs) {
        if (ref.name) out.push_back(std::move(*ref.name));
    }
    return out;
}

// Needs a type that has a name, since the name is dereferenced untested; schema_from_introspection
// skips the others before it calls this. The type's strings are moved into the model, so each type
// is converted once.
TypeInfo type_info(FullType& type) {
    TypeInfo info;
    info.name = std::move(*type.name);
    info.kind = type_kind_from_text(type.kind);
    info.description = std::move(type.description);
    if (type.fields) {
        info.fields.reserve(type.fields->size());
        for (Field& field : *type.fields) {
            info.fields.push_back(FieldInfo{std::move(field.name), input_value_infos(field.args),
                                            type_ref_text(field.type), std::move(field.description),
                                            std::move(field.deprecation_reason), field.is_deprecated});
        }
    }
    if (type.input_fields) info.input_fields = input_value_infos(*type.input_fields);
    if (type.enum_values) {
        info.enum_values.reserve(type.enum_values->size());
        for (EnumValue& value : *type.enum_values) {
            info.enum_values.push_back(
                EnumValueInfo{std::move(value.name), std::move(value.description), value.is_deprecated});
        }
    }
    info.interfaces = named_refs(type.interfaces);
    info.possible_types = named_refs(type.possible_types);
    return info;
}

// The introspection system's own types ("__Type", "__Schema", ...); "_" and "_Any" are the schema's.
bool is_introspection_type(const std::string& name) { return name.size() >= 2 && name.starts_with("__"); }

}  // namespace

// The Record specialisations must stay above this call, because they have to be declared before
// the parse of the response type first uses them.
json::Expected<IntrospectionResponse> parse_introspection_response(std::string_view body) {
    return json::parse<IntrospectionResponse>(body);
}

// Builds the text from the core outwards. For NON_NULL of LIST of NON_NULL of String the calls
// return "String", "String!", "[String!]" and last "[String!]!".
std::string type_ref_text(const TypeRef& ref) {
    // A reference without ofType counts as the core whatever its kind, so a NON_NULL cut off there
    // with no name gives "Unknown" without a "!".
    if (!ref.of_type) return ref.name.value_or("Unknown");
    std::string inner = type_ref_text(*ref.of_type);
    if (ref.kind == "NON_NULL") return inner + "!";
    if (ref.kind == "LIST") return "[" + inner + "]";
    // A wrapper of another kind, or of none, adds nothing to the text inside it.
    return inner;
}

Result<SchemaInfo> schema_from_introspection(IntrospectionResponse reply) {
    // Errors win over data: a reply that carries both is refused, though GraphQL allows partial
    // data beside errors. Two errors "a" and "b" give "Introspection errors: a, b".
    if (!reply.errors.empty()) {
        std::string messages;
        for (std::size_t i = 0; i < reply.errors.size(); ++i) {
            if (i > 0) messages += ", ";
            messages += reply.errors[i].message;
        }
        return fail(validation_error(fmt::format("Introspection errors: {}", messages)));
    }
    if (!reply.data) return fail(validation_error("No data in introspection response"));
    // A reference into `reply`, which this function holds by value, so the helpers may move
    // strings out of it.
    Schema& schema = reply.data->schema;
    SchemaInfo info;
    info.query_type = root_name(schema.query_type);
    info.mutation_type = root_name(schema.mutation_type);
    info.subscription_type = root_name(schema.subscription_type);
    info.types.reserve(schema.types.size());
    for (FullType& type : schema.types) {
        // The test for a name comes first, because both is_introspection_type here and type_info
        // below dereference it.
        if (!type.name || is_introspection_type(*type.name)) continue;
        info.types.push_back(type_info(type));
    }
    // Called last, when the roots and the full list of types are in place.
    finish_schema_info(info);
    return info;
}

// Joins the two passes: only a body that cannot be read gets the "Failed to parse" prefix, while a
// reply that was read but refused keeps the validation error of the second pass.
Result<SchemaInfo> read_introspection_reply(std::string_view body) {
    auto reply = parse_introspection_response(body);
    if (!reply) {
        return fail(parse_error(fmt::format("Failed to parse introspection response: {}", json::error_text(reply.error()))));
    }
    return schema_from_introspection(std::move(*reply));
}

}  // namespace brimlet
