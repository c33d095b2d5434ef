#pragma once

// Turns the endpoints of a description into a collection of request documents, grouped into folders by each
// endpoint's first tag.

#include <string>
#include <string_view>
#include <vector>

#include "openapi/converted_spec.hpp"
#include "ui/views/http_request_view/request_document.hpp"

namespace brimlet::openapi {

struct GeneratedRequest {
    std::string name;
    RequestDocument document;
};

// Folders may nest; a description's folders do not.
struct GeneratedFolder {
    std::string name;
    std::vector<GeneratedFolder> folders;
    std::vector<GeneratedRequest> requests;
};

struct GeneratedCollection {
    std::string name;
    std::vector<GeneratedFolder> folders;    // in folder order
    std::vector<GeneratedRequest> requests;  // at the collection's root
};

// Requests at the root and in folders, nested ones included.
std::size_t request_count(const GeneratedCollection& collection);

std::string capitalize_first(std::string_view text);

GeneratedCollection generate_openapi_collection(const ConvertedSpec& spec);

}  // namespace brimlet::openapi
