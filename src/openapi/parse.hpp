#pragma once

#include <string>
#include <string_view>

#include "util/result.hpp"
#include "openapi/converted_spec.hpp"
#include "openapi/value_view.hpp"

namespace brimlet::openapi {

// A description's text to its endpoints; every failure is a ParseError: "Invalid JSON: {}", "Invalid YAML: {}",
// "Not a valid OpenAPI or Swagger spec: ..." or "Failed to parse spec: {}".
Result<ConvertedSpec> parse_openapi_json(std::string_view text);
Result<ConvertedSpec> parse_openapi_yaml(std::string_view text);

// JSON when the text, past its leading white space, begins with "{"; YAML otherwise.
Result<ConvertedSpec> parse_openapi_text(std::string_view text);

// The same for a text that is freed as soon as it has been read, before the description is converted.
Result<ConvertedSpec> consume_openapi_text(std::string text);

// A parsed description by its version member: `openapi` (OpenAPI 3, also when both are there), else `swagger`.
Result<ConvertedSpec> convert_openapi_document(ValueView document);

}  // namespace brimlet::openapi
