#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

namespace brimlet {

enum class ApiKeyLocation : std::uint8_t { Header, Query };

enum class GrantType : std::uint8_t { AuthorizationCode, ClientCredentials, Implicit, DeviceCode };

namespace oauth2_status {
struct Idle { bool operator==(const Idle&) const = default; };
struct Loading { bool operator==(const Loading&) const = default; };
struct Success {
    std::string text;
    bool operator==(const Success&) const = default;
};
struct Error {
    std::string text;
    bool operator==(const Error&) const = default;
};
struct AwaitingAuthorization { bool operator==(const AwaitingAuthorization&) const = default; };
}  // namespace oauth2_status

using OAuth2Status = std::variant<oauth2_status::Idle, oauth2_status::Loading, oauth2_status::Success,
                                  oauth2_status::Error, oauth2_status::AwaitingAuthorization>;

struct OAuth2Config {
    GrantType grant_type = GrantType::AuthorizationCode;
    std::string auth_url;
    std::string token_url;
    std::string device_auth_url;
    std::string client_id;
    std::string client_secret;
    std::string scopes;
    std::string redirect_uri;
    bool pkce_enabled = false;
    std::optional<std::string> pkce_verifier;
    std::string access_token;
    std::string refresh_token;
    std::optional<std::string> token_expiry;  // UTC, "%Y-%m-%dT%H:%M:%SZ"
    std::string device_code;
    std::string user_code;
    std::string verification_uri;
    std::optional<std::uint64_t> device_code_expires_in;
    std::optional<std::uint64_t> device_code_interval;
    OAuth2Status status = oauth2_status::Idle{};
    bool auto_polling = false;
    bool operator==(const OAuth2Config&) const = default;
};

namespace auth {
struct None { bool operator==(const None&) const = default; };
struct BearerToken {
    std::string token;
    bool operator==(const BearerToken&) const = default;
};
struct Basic {
    std::string user;
    std::string pass;
    bool operator==(const Basic&) const = default;
};
struct ApiKey {
    std::string key;
    std::string value;
    ApiKeyLocation location = ApiKeyLocation::Header;
    bool operator==(const ApiKey&) const = default;
};
struct Digest {
    std::string user;
    std::string pass;
    bool operator==(const Digest&) const = default;
};
struct OAuth2 {
    OAuth2Config config;
    bool operator==(const OAuth2&) const = default;
};
}  // namespace auth

// The variant index is the kind's number (None 0 ... OAuth2 5).
using Auth = std::variant<auth::None, auth::BearerToken, auth::Basic, auth::ApiKey, auth::Digest, auth::OAuth2>;

OAuth2Config default_oauth2_config();
std::string grant_type_label(GrantType grant_type);
std::string oauth2_status_text(const OAuth2Status& status);

// The one credential of a Bearer token, Basic, API key or Digest authentication: its token, password or key value.
// Null for None, and for OAuth 2.0, whose secrets are members of its configuration.
std::string* auth_credential(Auth& auth);
const std::string* auth_credential(const Auth& auth);

// The authentication with every credential left out: the one above emptied, OAuth 2.0 as the database keeps it.
Auth auth_without_credentials(const Auth& auth);

}  // namespace brimlet
