#pragma once

#include <string>

#include "util/result.hpp"
#include "openapi/converted_spec.hpp"
#include "openapi/value_view.hpp"

namespace brimlet::openapi {

// A description's text to its endpoints: JSON when the text, past its leading white space, begins with "{"; YAML
// otherwise. The text is freed as soon as it has been read, before the description is converted. Every failure is
// a ParseError: "Invalid JSON: {}", "Invalid YAML: {}", "Not a valid OpenAPI or Swagger spec: ..." or
// "Failed to parse spec: {}".
Result<ConvertedSpec> consume_openapi_text(std::string text);

// A parsed description by its version member: `openapi` (OpenAPI 3, also when both are there), else `swagger`.
Result<ConvertedSpec> convert_openapi_document(ValueView document);

}  // namespace brimlet::openapi
