#pragma once

#include <cstdint>

#include "ui/app_services.hpp"
#include "ui/app_state.hpp"

namespace brimlet {

// Stores the active tab's request where the sidebar's selection points (the first collection when nothing is
// selected), reloads that collection and says how it went in a toast, also when there is no collection to save
// into. Its OAuth 2.0 secrets go to the keyring.
void save_request_to_collection(AppState& state, AppServices& services);

// Opens a loaded saved request in a new tab, which becomes the active one, with its OAuth 2.0 secrets read back
// from the keyring; an id not loaded opens nothing.
void open_saved_request(AppState& state, AppServices& services, std::int32_t request_id);

}  // namespace brimlet
