#pragma once

#include <vector>

#include "storage/records.hpp"

namespace brimlet {

// The collections side panel's state, with its own list of collections.
struct CollectionsSidebar {
    std::vector<CollectionRecord> collections;
    std::vector<bool> expanded;  // one flag per collection
};

// The sidebar's own messages come with the sidebar.
struct CollectionMessage {
    bool operator==(const CollectionMessage&) const = default;
};

// A copy of the list replaces the sidebar's; the expanded flags follow the new length, new ones off.
void set_sidebar_collections(CollectionsSidebar& sidebar, const std::vector<CollectionRecord>& collections);

}  // namespace brimlet
