#pragma once

#include <string_view>

#include "util/result.hpp"
#include "openapi/converted_spec.hpp"
#include "openapi/schema_example.hpp"
#include "openapi/spec_model.hpp"
#include "openapi/value_view.hpp"

namespace brimlet::openapi {

// The server address when a description names none.
inline constexpr std::string_view local_default_address = "http://localhost";
// Stands for the address a relative server URL is relative to; the user fills it in from an environment.
inline constexpr std::string_view base_url_placeholder = "{{baseUrl}}";

// A parsed OpenAPI 3 / Swagger 2 description to its endpoints; a ParseError "Failed to parse spec: {}" when the
// description does not fit the model.
Result<ConvertedSpec> convert_openapi3(ValueView document);
Result<ConvertedSpec> convert_swagger2(ValueView document);

// The first server's URL with its variables' defaults put in; a relative one behind the base URL placeholder.
std::string openapi3_base_url(const std::string& url, ValueView variables);

}  // namespace brimlet::openapi
