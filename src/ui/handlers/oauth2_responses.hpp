#pragma once

namespace brimlet {

// The answers of the token, device authorization and device token endpoints; their fields come with the
// OAuth 2.0 flows.
struct OAuth2TokenResponse {};
struct DeviceAuthorizationResponse {};
struct DeviceTokenResponse {};

}  // namespace brimlet
