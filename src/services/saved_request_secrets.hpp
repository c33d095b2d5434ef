#pragma once

// The OAuth 2.0 secrets of a saved request live in the credential store under the request's id ("col_{collection
// id}_{request id}"), since the database copy has them emptied: written when the request is saved, read back
// when it opens, deleted by the clearing of the store.

#include <cstdint>
#include <string>
#include <string_view>

#include "data/auth.hpp"
#include "services/secret_store.hpp"
#include "util/result.hpp"

namespace brimlet {

std::string saved_request_secret_id(std::int32_t collection_id, std::int32_t request_id);

// Writes the client secret, access token and refresh token that are set and deletes the entries of those that are
// empty, so that an earlier request that had the same ids leaves nothing behind. The first failure ends the series.
Result<void> store_saved_request_secrets(const SecretStore& store, std::string_view id, const OAuth2Config& config);

// Sets each of the three that the store holds. The first failure ends the series.
Result<void> load_saved_request_secrets(const SecretStore& store, std::string_view id, OAuth2Config& config);

}  // namespace brimlet
