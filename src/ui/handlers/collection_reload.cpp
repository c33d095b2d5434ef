/*
 * Brings the sidebar's copy of collections, folders and requests in line with the database. A full
 * reload replaces the list and then reads the contents of the open collections; a single load
 * replaces one collection's contents. Read errors are not reported: what could not be read is
 * shown as empty.
 */
#include "ui/handlers/collection_reload.hpp"

#include <unordered_set>

#include "storage/collections.hpp"

namespace brimlet {

void reload_collections(AppState& state, AppServices& services) {
    auto listed = list_collections(services.db);
    set_sidebar_collections(state.collections_sidebar, listed ? *listed : std::vector<CollectionRecord>{});
    // Loops over a copy, since each load changes the sidebar the list belongs to.
    for (const CollectionRecord& collection : std::vector(state.collections_sidebar.collections)) {
        if (state.collections_sidebar.expanded_collections.contains(collection.id)) {
            load_collection_contents(state, services, collection.id);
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
    // With folders 1 and 2 listed, a request in folder 3 is dropped and one without a folder
    // stays. If the folders could not be read, only requests without a folder remain.
    std::erase_if(*listed, [&](const SavedRequestRecord& request) {
        return request.fields.folder_id && !folder_ids.contains(*request.fields.folder_id);
    });
    contents.requests = std::move(*listed);
    return contents;
}

void load_collection_contents(AppState& state, AppServices& services, std::int32_t collection_id) {
    CollectionContents contents = read_collection_contents(services.db, collection_id);
    replace_collection_contents(state.collections_sidebar, collection_id, std::move(contents.folders),
                                std::move(contents.requests));
}

}  // namespace brimlet
