#pragma once

#include <optional>
#include <string>
#include <vector>

#include "ui/views/http_request_view/request_document.hpp"

namespace brimlet {

// A collection an import made (Postman, OpenAPI), before anything is stored: folders nest to any depth, requests
// are documents.

struct GeneratedRequest {
    std::string name;
    RequestDocument document;
    bool operator==(const GeneratedRequest&) const = default;
};

struct GeneratedFolder {
    std::string name;
    std::vector<GeneratedFolder> folders;
    std::vector<GeneratedRequest> requests;
    bool operator==(const GeneratedFolder&) const = default;
};

struct GeneratedCollection {
    std::string name;
    std::optional<std::string> description;
    std::vector<GeneratedFolder> folders;    // in folder order
    std::vector<GeneratedRequest> requests;  // at the collection's root
    bool operator==(const GeneratedCollection&) const = default;
};

}  // namespace brimlet
