#pragma once

#include "json/error.hpp"
#include "openapi/spec_model.hpp"
#include "openapi/value_view.hpp"

namespace brimlet::openapi {

// The whole description mapped onto the model; the error's message is the reader's ("missing field `info`",
// "invalid type: ..., expected ...") without a position.
json::Expected<OpenApiSpec> deserialize_openapi_spec(ValueView document);

}  // namespace brimlet::openapi
