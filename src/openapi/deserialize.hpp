#pragma once

#include <functional>
#include <string>

#include "json/error.hpp"
#include "openapi/spec_model.hpp"
#include "openapi/value_view.hpp"

namespace brimlet::openapi {

// The whole description mapped onto the model, each path item handed to `take_path_item` in the document's order
// as soon as it is read; the model's `paths` stay empty (they are kept only without a `take_path_item`). Items
// handed on before a failure are of no use. The error's message is the reader's ("missing field `info`",
// "invalid type: ..., expected ...") without a position.
json::Expected<OpenApiSpec> deserialize_openapi_spec(ValueView document,
                                                     std::function<void(std::string path, PathItem item)> take_path_item);

}  // namespace brimlet::openapi
