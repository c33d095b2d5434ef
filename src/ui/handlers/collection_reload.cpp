#include "ui/handlers/collection_reload.hpp"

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

void load_collection_contents(App& app, std::int32_t collection_id) {
    auto listed_folders = list_folders(app.db, collection_id);
    std::vector<FolderRecord> folders = listed_folders ? std::move(*listed_folders) : std::vector<FolderRecord>{};

    std::vector<SavedRequestRecord> requests;
    auto append = [&](std::optional<std::int32_t> folder_id) {
        auto listed = list_requests(app.db, collection_id, folder_id);
        if (!listed) return;
        requests.insert(requests.end(), std::make_move_iterator(listed->begin()),
                        std::make_move_iterator(listed->end()));
    };
    append(std::nullopt);
    for (const FolderRecord& folder : folders) append(folder.id);

    replace_collection_contents(app.collections_sidebar, collection_id, std::move(folders), std::move(requests));
}

}  // namespace brimlet
