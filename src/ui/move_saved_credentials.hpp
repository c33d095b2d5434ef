#pragma once

#include <cstdint>

#include "services/secret_store.hpp"
#include "storage/database.hpp"
#include "util/result.hpp"

namespace brimlet {

// The setting that says the move below has run through.
inline constexpr std::string_view saved_credentials_moved_setting = "saved_credentials_migrated";

// Moves the credentials that saved requests of earlier versions keep in the database (a Bearer token, a Basic or
// Digest password, an API key value) to the credential store under the request's id, once. A row is emptied only
// after its credential was stored; while any row keeps its credential the move runs again at the next start.
// Returns the number of credentials moved.
Result<std::uint32_t> move_saved_request_credentials(Database& db, const SecretStore& store);

// The move itself, whatever the setting says: an import's rows come with their credentials, which move at once.
struct CredentialMove {
    std::uint32_t moved = 0;
    bool complete = true;  // false: some row keeps its credential
};
Result<CredentialMove> move_credentials_out_of_saved_requests(Database& db, const SecretStore& store);

}  // namespace brimlet
