#pragma once

#include <optional>
#include <string>

#include "openapi/spec_model.hpp"

namespace brimlet::openapi {

// The nodes that the examples built for one description may still take together (a value a schema gives as its
// example counts its nodes and text bytes). Schemas that refer to each other can describe values far larger than
// the description; with one budget for all its operations, the time and memory an import takes grow with the
// description, not with its operations times the size of their schemas.
struct ExampleBudget {
    std::size_t nodes = 0;
};

// A budget in proportion to the description (its nodes and text bytes).
ExampleBudget example_budget_for(const json::Content& description);

// An example value for a schema as pretty JSON (object members in ascending byte order of their keys), or none.
// References are looked up by the name after their last "/" in `schemas`. A reference back into a schema being
// expanded gives nothing, and so do branches past a depth limit, beyond the size limit of one example or beyond
// what is left of the budget, which the example's nodes are taken from.
std::optional<std::string> example_from_schema(const Schema& schema, const SchemaMap* schemas, ExampleBudget& budget);

// A value given as an example, as pretty JSON with object members in ascending byte order of their keys.
std::string example_json_text(const json::Content& example);

}  // namespace brimlet::openapi
