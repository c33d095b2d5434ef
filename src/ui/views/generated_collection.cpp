/*
 * Flattens a tree of generated folders into the two lists of an ImportedCollection, where a folder
 * refers to its parent, and a request to its folder, by index into the folder list. Folders are
 * walked depth first. The first request that fails to convert ends the walk, and its error becomes
 * the result.
 */
#include "ui/views/generated_collection.hpp"

#include <utility>

#include "ui/views/http_request_view/request_conversions.hpp"

namespace brimlet {

namespace {

std::optional<AppError> add_requests(ImportedCollection& collection, std::optional<std::size_t> folder,
                                     const std::vector<GeneratedRequest>& requests) {
    for (const GeneratedRequest& request : requests) {
        auto saved = imported_saved_request(request.document, request.name);
        if (!saved) return std::move(saved.error());
        collection.requests.push_back(ImportedRequest{folder, std::move(*saved)});
    }
    return std::nullopt;
}

std::optional<AppError> add_folder(ImportedCollection& collection, std::optional<std::size_t> parent,
                                   const GeneratedFolder& folder) {
    // Taken before the folder is added, so it is the folder's own position: root folders A,
    // holding B, and C get 0, 1 and 2, with B's parent 0.
    const std::size_t index = collection.folders.size();
    collection.folders.push_back(ImportedFolder{folder.name, parent});
    if (auto error = add_requests(collection, index, folder.requests)) return error;
    for (const GeneratedFolder& inner : folder.folders) {
        if (auto error = add_folder(collection, index, inner)) return error;
    }
    return std::nullopt;
}

}  // namespace

Result<ImportedCollection> imported_collection(const GeneratedCollection& generated) {
    // A new collection is named only; the source's description is not stored.
    ImportedCollection collection{generated.name, std::nullopt, {}, {}};
    for (const GeneratedFolder& folder : generated.folders) {
        if (auto error = add_folder(collection, std::nullopt, folder)) return fail(std::move(*error));
    }
    // A request without a folder index belongs to the root.
    if (auto error = add_requests(collection, std::nullopt, generated.requests)) return fail(std::move(*error));
    return collection;
}

}  // namespace brimlet
