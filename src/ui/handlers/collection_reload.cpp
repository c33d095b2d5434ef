#include "ui/handlers/collection_reload.hpp"

#include <unordered_set>

#include "storage/collections.hpp"

namespace brimlet {

void reload_collections(App& app) {
    auto listed = list_collections(app.db);
    set_sidebar_collections(app.collections_sidebar, listed ? *listed : std::vector<CollectionRecord>{});
    for (const CollectionRecord& collection : std::vector(app.collections_sidebar.collections)) {
        if (app.collections_sidebar.expanded_collections.contains(collection.id)) {
            load_collection_contents(app, collection.id);
        }
    }
}

CollectionContents read_collection_contents(Database& db, std::int32_t collection_id) {
    CollectionContents contents;
    if (auto folders = list_folders(db, collection_id)) contents.folders = std::move(*folders);
    // One statement for the whole tree, not one per folder; a request whose folder was not listed stays out,
    // as it would with a listing per listed folder.
    auto listed = list_collection_requests(db, collection_id);
    if (!listed) return contents;
    std::unordered_set<std::int32_t> folder_ids;
    for (const FolderRecord& folder : contents.folders) folder_ids.insert(folder.id);
    std::erase_if(*listed, [&](const SavedRequestRecord& request) {
        return request.fields.folder_id && !folder_ids.contains(*request.fields.folder_id);
    });
    contents.requests = std::move(*listed);
    return contents;
}

void load_collection_contents(App& app, std::int32_t collection_id) {
    CollectionContents contents = read_collection_contents(app.db, collection_id);
    replace_collection_contents(app.collections_sidebar, collection_id, std::move(contents.folders),
                                std::move(contents.requests));
}

}  // namespace brimlet
