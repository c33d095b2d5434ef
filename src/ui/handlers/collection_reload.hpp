#pragma once

#include <cstdint>
#include <vector>

#include "ui/app_services.hpp"
#include "ui/app_state.hpp"

namespace brimlet {

struct CollectionContents {
    std::vector<FolderRecord> folders;
    std::vector<SavedRequestRecord> requests;
};

// A collection's folders at every depth and the requests of its root and of each of those folders; a failed
// listing counts as empty.
CollectionContents read_collection_contents(Database& db, std::int32_t collection_id);

// The collection list anew, then the contents of every open collection; a failed listing counts as empty.
void reload_collections(AppState& state, AppServices& services);

// One collection's folders and saved requests in the sidebar replaced by what the database holds; a failed
// listing counts as empty.
void load_collection_contents(AppState& state, AppServices& services, std::int32_t collection_id);

}  // namespace brimlet
