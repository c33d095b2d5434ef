#pragma once

#include <string_view>

#include "data/result.hpp"
#include "openapi/collection_generator.hpp"
#include "storage/collection_import.hpp"
#include "ui/app.hpp"

namespace brimlet {

// A generated collection in the form it is stored in: every folder before its sub-folders, the requests of each
// folder in folder order, then those of the root. Fails only when a request cannot be converted.
Result<ImportedCollection> imported_collection(const openapi::GeneratedCollection& generated);

// An OpenAPI or Swagger description's text becomes a new collection, stored whole or not at all; the sidebar is
// reloaded and a toast counts the requests stored, or shows why nothing was.
void import_openapi_text(App& app, std::string_view text);

}  // namespace brimlet
