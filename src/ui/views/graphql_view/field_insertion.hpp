#pragma once

// Putting a field that the schema explorer shows into the query, so that the query stays one the server accepts.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ui/views/graphql_view/schema_model.hpp"
#include "util/result.hpp"

namespace brimlet {

struct FieldToInsert {
    std::string_view name;
    const std::vector<std::pair<std::string, std::string>>& args;  // (argument name, argument type text)
    std::string_view type_text;
    std::optional<std::string_view> parent_type;  // the type the field belongs to; none: the query root
};

// The query with the field added to the last selection set of its parent type (a root type's field to the last
// operation of that kind, a new operation when there is none). Each argument is passed as a variable of its name
// and type, declared on that operation (one already declared with the same type is reused; another type takes a
// numbered name). A field of an object or interface type selects its scalar and enum fields that need no
// argument (`__typename` when it has none, and for a union). A blank query or a lone "{" becomes a new operation.
// A query that does not read as GraphQL gets the field before its last "}" (or at its end), undeclared.
// Fails with a ValidationError saying so when the query has no selection of the parent type.
Result<std::string> insert_field(std::string_view query, const SchemaInfo* schema, const FieldToInsert& field);

}  // namespace brimlet
