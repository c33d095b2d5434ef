#pragma once

#include <optional>
#include <string>

#include "openapi/spec_model.hpp"

namespace brimlet::openapi {

// An example value for a schema as pretty JSON (object members in ascending byte order of their keys), or none.
// References are looked up by the name after their last "/" in `schemas`. A reference back into a schema being
// expanded gives nothing, and so do branches past a depth limit or beyond the size budget of one example.
std::optional<std::string> example_from_schema(const Schema& schema, const SchemaMap* schemas);

// A value given as an example, as pretty JSON with object members in ascending byte order of their keys.
std::string example_json_text(const json::Content& example);

}  // namespace brimlet::openapi
