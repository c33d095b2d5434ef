#pragma once

#include <cstdint>

#include "util/result.hpp"
#include "services/secret_store.hpp"
#include "storage/database.hpp"

namespace brimlet {

// Moves the OAuth 2.0 secrets still held in saved requests and history rows to the store, once (setting
// keyring_migrated). A row is emptied only after its secrets were stored; a row whose stores failed keeps them
// and the move runs again at the next start. Returns the number of access tokens stored.
Result<std::uint32_t> migrate_oauth_secrets(Database& db, const SecretStore& store);

}  // namespace brimlet
