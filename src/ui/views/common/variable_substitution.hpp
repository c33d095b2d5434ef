#pragma once

#include <string>

#include "data/auth.hpp"
#include "storage/records.hpp"

namespace brimlet {

// The environment's "{{name}}" placeholders as every request kind's send puts them in: one pass per variable in
// list order, so a value holding a later variable's placeholder is replaced again, an earlier one's is not.
void substitute_text(std::string& text, const StoredPairs& variables);

// The texts of the authentication: the token, users and passwords, the API key's name and value, and the OAuth 2.0
// URLs, client, scopes and tokens.
void substitute_auth(Auth& auth, const StoredPairs& variables);

}  // namespace brimlet
