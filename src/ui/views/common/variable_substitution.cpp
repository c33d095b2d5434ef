/*
 * Replaces placeholders where the texts stand, either in one text or in the texts of whichever
 * authentication alternative is held. Both functions work through references, so the unreplaced
 * text is gone afterwards.
 */
#include "ui/views/common/variable_substitution.hpp"

#include "protocols/scripts/script_context.hpp"
#include "util/overloaded.hpp"

namespace brimlet {

void substitute_text(std::string& text, const StoredPairs& variables) {
    for (const auto& [name, value] : variables) replace_placeholder(text, name, value);
}

void substitute_auth(Auth& auth, const StoredPairs& variables) {
    // The fold over the comma operator runs substitute_text on its arguments from left to right.
    // They are taken as lvalue references because the config's own strings have to change, not
    // copies of them.
    auto apply = [&](auto&... texts) { (substitute_text(texts, variables), ...); };
    std::visit(overloaded{
                   [](auth::None&) {},
                   [&](auth::BearerToken& bearer) { apply(bearer.token); },
                   [&](auth::Basic& basic) { apply(basic.user, basic.pass); },
                   [&](auth::ApiKey& key) { apply(key.key, key.value); },
                   [&](auth::Digest& digest) { apply(digest.user, digest.pass); },
                   [&](auth::OAuth2& oauth2) {
                       OAuth2Config& c = oauth2.config;
                       apply(c.auth_url, c.token_url, c.device_auth_url, c.client_id, c.client_secret, c.scopes,
                             c.redirect_uri, c.access_token, c.refresh_token);
                   },
               },
               auth);
}

}  // namespace brimlet
