#pragma once

// The credentials of a saved request live in the credential store under the request's id ("col_{collection
// id}_{request id}"), since the database copy has them emptied: written when the request is saved, read back
// when it opens, deleted by the clearing of the store. OAuth 2.0 keeps its client secret and tokens there; a Bearer
// token, a Basic or Digest password and an API key value are kept under a field of their own.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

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

// The field the one credential of a Bearer token, Basic, Digest or API key authentication is kept under; empty for
// the other kinds.
std::string_view credential_field(const Auth& auth);

// The field a saved request's URL password is kept under.
inline constexpr std::string_view saved_url_password_field = "url_password";

// Every field a saved request's credentials may be kept under, the OAuth 2.0 ones first.
const std::vector<std::string_view>& saved_request_secret_fields();

// The credentials of the authentication: OAuth 2.0 as above; for the other kinds the credential is written when it
// is set and its entry deleted when it is empty.
Result<void> store_saved_request_credentials(const SecretStore& store, std::string_view id, const Auth& auth);

// Sets the credentials that the store holds for the authentication.
Result<void> load_saved_request_credentials(const SecretStore& store, std::string_view id, Auth& auth);

}  // namespace brimlet
