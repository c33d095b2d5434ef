#pragma once

#include <string_view>

#include "ui/app.hpp"

namespace brimlet {

// An OpenAPI or Swagger description's text becomes a new collection, stored whole or not at all; the sidebar is
// reloaded and a toast counts the requests stored, or shows why nothing was.
void import_openapi_text(App& app, std::string_view text);

}  // namespace brimlet
