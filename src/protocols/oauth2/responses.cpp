/*
 * Turns the JSON answers of OAuth 2.0 endpoints into typed structs. Each Record specialization is
 * a compile-time table pairing a JSON member name with a pointer to the struct field it belongs
 * to, and the functions at the end hand the text to json::read for one such struct. The tables
 * stand before those functions because a template has to be specialized before the first use that
 * would instantiate it.
 */
#include "protocols/oauth2/responses.hpp"

#include <tuple>

#include "json/json.hpp"

namespace brimlet::json {

template <>
struct Record<OAuth2TokenResponse> {
    static constexpr std::string_view expecting = "struct OAuth2TokenResponse";
    static constexpr auto members = std::make_tuple(
        member("access_token", &OAuth2TokenResponse::access_token),
        member("token_type", &OAuth2TokenResponse::token_type), member("expires_in", &OAuth2TokenResponse::expires_in),
        member("refresh_token", &OAuth2TokenResponse::refresh_token), member("scope", &OAuth2TokenResponse::scope));
};

// The description is optional in the struct, so a caller has to cope with an error code that comes
// without any explanation.
template <>
struct Record<OAuth2ErrorResponse> {
    static constexpr std::string_view expecting = "struct OAuth2ErrorResponse";
    static constexpr auto members = std::make_tuple(member("error", &OAuth2ErrorResponse::error),
                                                    member("error_description", &OAuth2ErrorResponse::error_description));
};

// An interval left out of the answer stays nullopt, distinct from a sent 0, so the choice of a
// default polling pace is left to the caller.
template <>
struct Record<DeviceAuthorizationResponse> {
    static constexpr std::string_view expecting = "struct DeviceAuthorizationResponse";
    static constexpr auto members = std::make_tuple(
        member("device_code", &DeviceAuthorizationResponse::device_code),
        member("user_code", &DeviceAuthorizationResponse::user_code),
        member("verification_uri", &DeviceAuthorizationResponse::verification_uri),
        member("verification_uri_complete", &DeviceAuthorizationResponse::verification_uri_complete),
        member("expires_in", &DeviceAuthorizationResponse::expires_in),
        member("interval", &DeviceAuthorizationResponse::interval));
};

// Tokens and errors share one table because a poll's answer can be either: a body such as
// {"error":"authorization_pending"} fills error alone, and the caller tells the cases apart by
// which optionals are set.
template <>
struct Record<DeviceTokenResponse> {
    static constexpr std::string_view expecting = "struct DeviceTokenResponse";
    static constexpr auto members = std::make_tuple(
        member("access_token", &DeviceTokenResponse::access_token),
        member("token_type", &DeviceTokenResponse::token_type), member("expires_in", &DeviceTokenResponse::expires_in),
        member("refresh_token", &DeviceTokenResponse::refresh_token), member("scope", &DeviceTokenResponse::scope),
        member("error", &DeviceTokenResponse::error),
        member("error_description", &DeviceTokenResponse::error_description));
};

}  // namespace brimlet::json

namespace brimlet {

Result<OAuth2TokenResponse> deserialize_oauth2_token_response(std::string_view text) {
    return json::read<OAuth2TokenResponse>(text);
}
Result<OAuth2ErrorResponse> deserialize_oauth2_error_response(std::string_view text) {
    return json::read<OAuth2ErrorResponse>(text);
}
Result<DeviceAuthorizationResponse> deserialize_device_authorization_response(std::string_view text) {
    return json::read<DeviceAuthorizationResponse>(text);
}
Result<DeviceTokenResponse> deserialize_device_token_response(std::string_view text) {
    return json::read<DeviceTokenResponse>(text);
}

}  // namespace brimlet
