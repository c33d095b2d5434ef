/*
 * Applies one message to an Auth in place: choosing a type replaces the whole value through
 * empty_auth, and a field change goes on to apply_auth_edit.
 */
#include "ui/views/common/auth_editing.hpp"

#include <utility>

#include "util/overloaded.hpp"

namespace brimlet {

Auth empty_auth(AuthType kind) {
    switch (kind) {
        case AuthType::None: return auth::None{};
        case AuthType::BearerToken: return auth::BearerToken{};
        case AuthType::Basic: return auth::Basic{};
        case AuthType::ApiKey: return auth::ApiKey{};
        case AuthType::Digest: return auth::Digest{};
        case AuthType::OAuth2: return auth::OAuth2{default_oauth2_config()};
    }
    // Reached just for a value outside the cases above.
    return auth::None{};
}

void auth_update(Auth& auth, AuthMessage message) {
    // Choosing the type already held also resets its fields.
    std::visit(overloaded{
                   [&](auth_msg::AuthTypeSelected& msg) { auth = empty_auth(msg.kind); },
                   [&](auth_msg::AuthFieldChanged& msg) { apply_auth_edit(auth, std::move(msg.edit)); },
               },
               message);
}

}  // namespace brimlet
