#include "ui/handlers/collection.hpp"

namespace brimlet {

// The collections sidebar's handling plugs in here.
AppTask handle_collection_message(App&, CollectionMessage) { return {}; }

}  // namespace brimlet
