/*
 * Reshapes a generated API description into the collection form the views use, turning each
 * request into a request document on the way. Requests inside folders and those at the root go
 * through the same helper, keeping their order and dropping none. Folders come out one level deep,
 * each with an empty list of subfolders.
 */
#include "ui/views/openapi_collection.hpp"

#include "ui/views/http_request_view/request_conversions.hpp"

namespace brimlet {

namespace {

std::vector<GeneratedRequest> generated_requests(const std::vector<openapi::OpenApiRequest>& requests) {
    std::vector<GeneratedRequest> out;
    out.reserve(requests.size());
    for (const auto& request : requests) {
        out.push_back({request.name, document_from_generated_request(request.method, request.url, request.headers,
                                                                     request.params, request.json_body)});
    }
    return out;
}

}  // namespace

GeneratedCollection generated_collection(const openapi::OpenApiCollection& collection) {
    GeneratedCollection out;
    out.name = collection.name;
    out.folders.reserve(collection.folders.size());
    for (const auto& folder : collection.folders) {
        out.folders.push_back(GeneratedFolder{folder.name, {}, generated_requests(folder.requests)});
    }
    out.requests = generated_requests(collection.requests);
    return out;
}

}  // namespace brimlet
