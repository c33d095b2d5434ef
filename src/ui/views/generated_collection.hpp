#pragma once

#include <optional>
#include <string>
#include <vector>

#include "util/result.hpp"
#include "storage/collection_import.hpp"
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
    // What the source held that the collection cannot, each a counted phrase ("3 variables"); never stored.
    std::vector<std::string> left_out = {};
    bool operator==(const GeneratedCollection&) const = default;
};

// A generated collection in the form it is stored in: every folder before its sub-folders, the requests of each
// folder in folder order, then those of the root. Fails only when a request cannot be converted.
Result<ImportedCollection> imported_collection(const GeneratedCollection& generated);

}  // namespace brimlet
