#pragma once

#include "openapi/collection_generator.hpp"
#include "ui/views/generated_collection.hpp"

namespace brimlet {

// The requests an API description generated, as request documents (each query shows in an absolute URL).
GeneratedCollection generated_collection(const openapi::OpenApiCollection& collection);

}  // namespace brimlet
