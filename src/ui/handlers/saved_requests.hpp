#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "ui/app_services.hpp"
#include "ui/app_state.hpp"
#include "storage/records.hpp"

namespace brimlet {

// The auth data a saved request keeps: the authentication without its credentials; none for no authentication.
std::optional<std::string> saved_auth_data(const Auth& auth);

// Stores the active tab's request where the sidebar's selection points (the first collection when nothing is
// selected), reloads that collection and says how it went in a toast, also when there is no collection to save
// into. Its credentials go to the keyring.
void save_request_to_collection(AppState& state, AppServices& services);

// Opens a loaded saved request (a GraphQL one in the GraphQL view, any other in a new active tab) with its
// credentials read back from the keyring; an id not loaded opens nothing.
void open_saved_request(AppState& state, AppServices& services, std::int32_t request_id);

}  // namespace brimlet
