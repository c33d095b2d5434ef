#pragma once

#include <string>

namespace brimlet {

// The code the browser brought back, with the redirect URI that the authorization request carried.
struct AuthorizationGrant {
    std::string code;
    std::string redirect_uri;
    bool operator==(const AuthorizationGrant&) const = default;
};

}  // namespace brimlet
