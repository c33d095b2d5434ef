#pragma once

// The outline of a GraphQL document as far as putting a field into it needs: its operations with the variables
// they declare, and every selection set with the type it selects from.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ui/views/graphql_view/schema_model.hpp"

namespace brimlet {

enum class OperationKind : std::uint8_t { Query, Mutation, Subscription };

// "query", "mutation", "subscription".
std::string_view operation_keyword(OperationKind kind);

struct VariableDefinition {
    std::string name;       // without the "$"
    std::string type_text;  // without blanks
};

struct OperationOutline {
    OperationKind kind = OperationKind::Query;
    bool shorthand = false;  // a bare "{ ... }"
    std::optional<std::string> name;
    std::size_t start = 0;           // its keyword, or the "{" of a shorthand
    std::size_t definitions_at = 0;  // just after the keyword or the name, where new "(...)" goes
    std::optional<std::size_t> definitions_close;  // the ")" of its variable definitions
    std::vector<VariableDefinition> variables;
    std::size_t body_open = 0;
};

struct SelectionSetOutline {
    std::size_t open = 0;   // its "{"
    std::size_t close = 0;  // its "}"
    std::string type;       // the named type it selects from; empty when the schema does not tell
    std::optional<std::size_t> operation;  // the operation it belongs to; none inside a fragment
};

struct QueryOutline {
    std::vector<OperationOutline> operations;
    std::vector<SelectionSetOutline> selection_sets;  // in the order they open
};

// None when the text is no complete executable document: a string or a brace left open, a token out of place.
// Field types come from `schema` (none: every selection set below the roots has an empty type).
std::optional<QueryOutline> outline_query(std::string_view text, const SchemaInfo* schema);

}  // namespace brimlet
