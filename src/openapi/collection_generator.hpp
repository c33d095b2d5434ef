#pragma once

// Turns the endpoints of a description into a collection of request documents, grouped into folders by each
// endpoint's first tag.

#include <string>
#include <string_view>
#include <vector>

#include "openapi/converted_spec.hpp"
#include "ui/views/generated_collection.hpp"

namespace brimlet::openapi {

// The collection value every import yields.
using brimlet::GeneratedCollection;
using brimlet::GeneratedFolder;
using brimlet::GeneratedRequest;

// Requests at the root and in folders, nested ones included.
std::size_t request_count(const GeneratedCollection& collection);

std::string capitalize_first(std::string_view text);

GeneratedCollection generate_openapi_collection(const ConvertedSpec& spec);

}  // namespace brimlet::openapi
