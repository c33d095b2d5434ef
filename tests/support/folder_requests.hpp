#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "storage/collections.hpp"

namespace brimlet::test {

// The saved requests directly in one folder (none: the collection's root), in their order, as the program reads
// them: the collection's whole list, taken apart by folder.
inline Result<std::vector<SavedRequestRecord>> folder_requests(Database& db, std::int32_t collection_id,
                                                               std::optional<std::int32_t> folder_id) {
    auto all = list_collection_requests(db, collection_id);
    if (!all) return all;
    std::erase_if(*all, [&](const SavedRequestRecord& request) { return request.fields.folder_id != folder_id; });
    return all;
}

}  // namespace brimlet::test
