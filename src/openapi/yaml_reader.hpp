#pragma once

// Reads a YAML text into the generic value of the JSON reader. Exactly one document; keys are their literal text
// ("200:" is the key "200"); plain scalars are resolved by the YAML 1.2 core schema (true/false, null/~, numbers;
// yes/no/on/off stay texts); the last of a repeated key wins, at the place of the first. Hostile input ends in an
// error: aliases that contain themselves, anchors and aliases (as keys or values) copying far beyond the text,
// nesting beyond 128 levels, and keys that are no scalars. Read with libyaml's event parser.

#include <string>
#include <string_view>

#include "json/content.hpp"
#include "util/result.hpp"

namespace brimlet::openapi {

struct YamlDocument {
    json::Content value;
    // The literal text of each plain scalar read as a number or boolean, in the shape ValueView expects.
    json::Content literals;
};

// The error is a ParseError with the reader's message and its line and column.
Result<YamlDocument> read_yaml(std::string_view text);

}  // namespace brimlet::openapi
