#pragma once

#include <cstdint>

#include "ui/app.hpp"

namespace brimlet {

// The collection list anew, then the contents of every open collection; a failed listing counts as empty.
void reload_collections(App& app);

// One collection's folders and saved requests in the sidebar replaced by what the database holds; a failed
// listing counts as empty.
void load_collection_contents(App& app, std::int32_t collection_id);

}  // namespace brimlet
