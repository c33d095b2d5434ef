#pragma once

#include <expected>
#include <optional>
#include <string>
#include <variant>

#include "util/app_error.hpp"
#include "protocols/oauth2/authorization_grant.hpp"
#include "protocols/oauth2/responses.hpp"

namespace brimlet {

// The OAuth 2.0 messages of one HTTP tab; the application message that carries them names the tab by its id.
namespace oauth2_msg {
struct OAuth2StartAuthorization {
    bool operator==(const OAuth2StartAuthorization&) const = default;
};
struct OAuth2AuthorizationResult {
    std::optional<std::string> pkce_verifier;  // present exactly when the flow used PKCE
    std::expected<AuthorizationGrant, AppError> result;
    bool operator==(const OAuth2AuthorizationResult&) const = default;
};
struct OAuth2TokenReceived {
    std::expected<OAuth2TokenResponse, AppError> result;
    bool operator==(const OAuth2TokenReceived&) const = default;
};
struct OAuth2GetToken {
    bool operator==(const OAuth2GetToken&) const = default;
};
struct OAuth2StartDeviceAuthorization {
    bool operator==(const OAuth2StartDeviceAuthorization&) const = default;
};
struct OAuth2DeviceAuthorizationReceived {
    std::expected<DeviceAuthorizationResponse, AppError> result;
    bool operator==(const OAuth2DeviceAuthorizationReceived&) const = default;
};
struct OAuth2DeviceTokenPolled {
    std::expected<DeviceTokenResponse, AppError> result;
    bool operator==(const OAuth2DeviceTokenPolled&) const = default;
};
struct OAuth2SetAutoPolling {
    bool on = false;
    bool operator==(const OAuth2SetAutoPolling&) const = default;
};
// Ends the browser flow that waits for its callback.
struct OAuth2CancelAuthorization {
    bool operator==(const OAuth2CancelAuthorization&) const = default;
};
}  // namespace oauth2_msg

using OAuth2MessageVariant =
    std::variant<oauth2_msg::OAuth2StartAuthorization, oauth2_msg::OAuth2AuthorizationResult,
                 oauth2_msg::OAuth2TokenReceived, oauth2_msg::OAuth2GetToken,
                 oauth2_msg::OAuth2StartDeviceAuthorization, oauth2_msg::OAuth2DeviceAuthorizationReceived,
                 oauth2_msg::OAuth2DeviceTokenPolled, oauth2_msg::OAuth2SetAutoPolling,
                 oauth2_msg::OAuth2CancelAuthorization>;

// A class of its own so that its copies, moves and destruction are compiled once (in its own .cpp), not in
// every file that passes one on.
struct OAuth2Message : OAuth2MessageVariant {
    using OAuth2MessageVariant::OAuth2MessageVariant;
    OAuth2Message(const OAuth2Message&);
    OAuth2Message(OAuth2Message&&) noexcept;
    OAuth2Message& operator=(const OAuth2Message&);
    OAuth2Message& operator=(OAuth2Message&&) noexcept;
    ~OAuth2Message();
    friend bool operator==(const OAuth2Message&, const OAuth2Message&);
};

}  // namespace brimlet
