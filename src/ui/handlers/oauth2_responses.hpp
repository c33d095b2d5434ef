#pragma once

namespace brimlet {

// The answers of the token, device authorization and device token endpoints; their fields come with the
// OAuth 2.0 flows.
struct OAuth2TokenResponse {
    bool operator==(const OAuth2TokenResponse&) const = default;
};
struct DeviceAuthorizationResponse {
    bool operator==(const DeviceAuthorizationResponse&) const = default;
};
struct DeviceTokenResponse {
    bool operator==(const DeviceTokenResponse&) const = default;
};

}  // namespace brimlet
