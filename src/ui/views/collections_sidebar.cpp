#include "ui/views/collections_sidebar.hpp"

namespace brimlet {

void set_sidebar_collections(CollectionsSidebar& sidebar, const std::vector<CollectionRecord>& collections) {
    sidebar.collections = collections;
    sidebar.expanded.resize(collections.size(), false);
}

}  // namespace brimlet
