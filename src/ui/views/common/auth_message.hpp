#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <variant>

#include "ui/views/common/auth_field_edit.hpp"

namespace brimlet {

// The kinds of Auth in variant order, as the authentication kind picker offers them.
enum class AuthType : std::uint8_t { None, BearerToken, Basic, ApiKey, Digest, OAuth2 };

inline constexpr std::array<AuthType, 6> all_auth_types = {AuthType::None,   AuthType::BearerToken, AuthType::Basic,
                                                           AuthType::ApiKey, AuthType::Digest,      AuthType::OAuth2};

// Editing an Auth, as every request kind's Authorization page does it.
namespace auth_message {
// Replaces the Auth by an empty one of the kind, also when it already is of that kind.
struct AuthTypeSelected {
    AuthType kind = AuthType::None;
    bool operator==(const AuthTypeSelected&) const = default;
};
struct AuthFieldChanged {
    AuthFieldEdit edit;
    bool operator==(const AuthFieldChanged&) const = default;
};
}  // namespace auth_message

// The one short name of this group, wherever its messages are written out.
namespace auth_msg = auth_message;

using AuthMessage = std::variant<auth_message::AuthTypeSelected, auth_message::AuthFieldChanged>;

// The buttons of the OAuth 2.0 form: its flows, and copies of its codes and tokens.
namespace auth_action {
struct GetAuthorization {
    bool operator==(const GetAuthorization&) const = default;
};
struct GetToken {
    bool operator==(const GetToken&) const = default;
};
struct StartDeviceAuthorization {
    bool operator==(const StartDeviceAuthorization&) const = default;
};
struct SetAutoPolling {
    bool on = false;
    bool operator==(const SetAutoPolling&) const = default;
};
// Ends the browser flow that waits for its callback.
struct CancelAuthorization {
    bool operator==(const CancelAuthorization&) const = default;
};
struct CopyUserCode {
    std::string text;
    bool operator==(const CopyUserCode&) const = default;
};
struct CopyAccessToken {
    std::string text;
    bool operator==(const CopyAccessToken&) const = default;
};
struct CopyRefreshToken {
    std::string text;
    bool operator==(const CopyRefreshToken&) const = default;
};
struct CopyAuthorizationUrl {
    std::string text;
    bool operator==(const CopyAuthorizationUrl&) const = default;
};
}  // namespace auth_action

using AuthAction = std::variant<auth_action::GetAuthorization, auth_action::GetToken,
                                auth_action::StartDeviceAuthorization, auth_action::SetAutoPolling,
                                auth_action::CancelAuthorization, auth_action::CopyUserCode,
                                auth_action::CopyAccessToken, auth_action::CopyRefreshToken,
                                auth_action::CopyAuthorizationUrl>;

}  // namespace brimlet
