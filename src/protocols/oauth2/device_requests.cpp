/*
 * Sends the two form requests of the OAuth 2.0 device grant through post_form and turns each
 * answer into a typed response or an OAuth2 failure. Nothing is kept between calls: one call makes
 * one poll, so waiting, repeating and giving up are left to the caller.
 */
#include "protocols/oauth2/device_requests.hpp"

#include <fmt/format.h>

#include "protocols/oauth2/form_request.hpp"

namespace brimlet {

Result<DeviceAuthorizationResponse> request_device_authorization(const HttpClient& client,
                                                                 const std::string& device_auth_url,
                                                                 const std::string& client_id,
                                                                 const std::string& client_secret,
                                                                 const std::string& scopes,
                                                                 const runtime::AbortHandle& abort) {
    NameValuePairs form{{"client_id", client_id}};
    // Empty scopes are left out of the form instead of being sent as a blank value.
    if (!scopes.empty()) form.emplace_back("scope", scopes);
    // A confidential client authenticates here as it does when polling.
    if (!client_secret.empty()) form.emplace_back("client_secret", client_secret);
    auto answer = post_form(client, device_auth_url, form, "Failed to send device authorization request: {}", abort);
    // Passed on unchanged, so a cancelled request stays a cancellation and is not reworded as a
    // failed authorization.
    if (!answer) return fail(std::move(answer.error()));
    if (!is_success_status(answer->status)) {
        // A body with the error "invalid_scope" and the description "Unknown scope" ends as
        // "Device authorization failed: invalid_scope - Unknown scope".
        auto [code, description] = endpoint_error(answer->body);
        return fail(oauth2_error(fmt::format("Device authorization failed: {} - {}", code, description)));
    }
    auto response = deserialize_device_authorization_response(answer->body);
    if (!response) {
        return fail(oauth2_error(
            fmt::format("Failed to parse device authorization response: {}", reader_error_text(response.error()))));
    }
    return response;
}

Result<DeviceTokenResponse> poll_device_token(const HttpClient& client, const std::string& token_url,
                                              const std::string& device_code, const std::string& client_id,
                                              const std::string& client_secret, const runtime::AbortHandle& abort) {
    NameValuePairs form{{"grant_type", "urn:ietf:params:oauth:grant-type:device_code"},
                        {"device_code", device_code},
                        {"client_id", client_id}};
    if (!client_secret.empty()) form.emplace_back("client_secret", client_secret);
    auto answer = post_form(client, token_url, form, "Failed to poll device token: {}", abort);
    if (!answer) return fail(std::move(answer.error()));
    if (is_success_status(answer->status)) {
        auto response = deserialize_device_token_response(answer->body);
        if (!response) {
            return fail(oauth2_error(
                fmt::format("Failed to parse device token response: {}", reader_error_text(response.error()))));
        }
        return response;
    }
    // Every error code is an answer of the endpoint: the pending ones keep the poll going, the rest end the flow.
    if (auto error = deserialize_oauth2_error_response(answer->body)) {
        // A 400 answer with the error "authorization_pending" becomes a successful Result whose
        // error field holds that code, so a caller must look at the field before it takes the
        // response for a token.
        DeviceTokenResponse response;
        response.error = std::move(error->error);
        response.error_description = std::move(error->error_description);
        return response;
    }
    // Reached when an error status comes with a body that is no OAuth2 error, such as a gateway's
    // HTML page; the whole body goes into the message.
    return fail(oauth2_error(fmt::format("Device token poll failed: {} - {}", "unknown_error", answer->body)));
}

}  // namespace brimlet
