#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "util/result.hpp"

namespace brimlet {

// The token endpoint's successful answer.
struct OAuth2TokenResponse {
    std::string access_token;
    std::string token_type;
    std::optional<std::uint64_t> expires_in;
    std::optional<std::string> refresh_token;
    std::optional<std::string> scope;
    bool operator==(const OAuth2TokenResponse&) const = default;
};

// An endpoint's error answer.
struct OAuth2ErrorResponse {
    std::string error;
    std::optional<std::string> error_description;
    bool operator==(const OAuth2ErrorResponse&) const = default;
};

// The device authorization endpoint's answer.
struct DeviceAuthorizationResponse {
    std::string device_code;
    std::string user_code;
    std::string verification_uri;
    std::optional<std::string> verification_uri_complete;
    std::uint64_t expires_in = 0;
    std::optional<std::uint64_t> interval;
    bool operator==(const DeviceAuthorizationResponse&) const = default;
};

// One answer to a device token poll: tokens, an error code, both or neither.
struct DeviceTokenResponse {
    std::optional<std::string> access_token;
    std::optional<std::string> token_type;
    std::optional<std::uint64_t> expires_in;
    std::optional<std::string> refresh_token;
    std::optional<std::string> scope;
    std::optional<std::string> error;
    std::optional<std::string> error_description;
    bool operator==(const DeviceTokenResponse&) const = default;
};

// Strict reads of a whole body text; failures are the JSON reader's errors with their positions.
Result<OAuth2TokenResponse> deserialize_oauth2_token_response(std::string_view text);
Result<OAuth2ErrorResponse> deserialize_oauth2_error_response(std::string_view text);
Result<DeviceAuthorizationResponse> deserialize_device_authorization_response(std::string_view text);
Result<DeviceTokenResponse> deserialize_device_token_response(std::string_view text);

}  // namespace brimlet
