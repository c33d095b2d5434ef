/*
 * Obtains OAuth 2.0 tokens through three grants that share one path. Each function builds its form
 * fields, leaving out optional ones that are not set, and passes them to post_form with its own
 * wording for a failed send. The result goes straight into token_answer, which sorts it into a
 * send failure, an endpoint refusal, an unreadable body or the parsed tokens. No state is kept
 * between calls, so storing the tokens is up to the caller.
 */
#include "protocols/oauth2/token_requests.hpp"

#include <fmt/format.h>

#include "protocols/oauth2/form_request.hpp"

namespace brimlet {

namespace {

// Takes the answer by value so that its error can be moved out. The order of checks matters: the
// status is only readable once an answer exists, and the body is read as tokens only after a
// success status.
Result<OAuth2TokenResponse> token_answer(Result<FormAnswer> answer, std::string_view endpoint_failure) {
    if (!answer) return fail(std::move(answer.error()));
    if (!is_success_status(answer->status)) {
        auto [code, description] = endpoint_error(answer->body);
        // fmt::runtime turns off the compile-time check of the format string, so each
        // endpoint_failure text passed in must fit two arguments, the error code first and then
        // the description.
        return fail(oauth2_error(fmt::format(fmt::runtime(endpoint_failure), code, description)));
    }
    auto tokens = deserialize_oauth2_token_response(answer->body);
    // A success status with a body that does not parse as tokens is still a failure, reported with
    // the reader's error text.
    if (!tokens) {
        return fail(oauth2_error(fmt::format("Failed to parse token response: {}", reader_error_text(tokens.error()))));
    }
    return tokens;
}

}  // namespace

Result<OAuth2TokenResponse> exchange_authorization_code(const HttpClient& client, const std::string& token_url,
                                                        const std::string& code, const std::string& client_id,
                                                        const std::string& client_secret,
                                                        const std::string& redirect_uri,
                                                        const std::optional<std::string>& code_verifier,
                                                        const runtime::AbortHandle& abort) {
    NameValuePairs form{{"grant_type", "authorization_code"},
                        {"code", code},
                        {"client_id", client_id},
                        {"redirect_uri", redirect_uri}};
    if (!client_secret.empty()) form.emplace_back("client_secret", client_secret);
    // Decided by presence, not content: a verifier that is set but empty is still sent, whereas an
    // empty client secret is left out.
    if (code_verifier) form.emplace_back("code_verifier", *code_verifier);
    return token_answer(post_form(client, token_url, form, "Failed to send token request: {}", abort),
                        "Token request failed: {} - {}");
}

// A server may answer without a new refresh token. The field is then nullopt, as the old token is
// not copied in, so the caller has to keep the one it already holds.
Result<OAuth2TokenResponse> refresh_access_token(const HttpClient& client, const std::string& token_url,
                                                 const std::string& refresh_token, const std::string& client_id,
                                                 const std::string& client_secret, const runtime::AbortHandle& abort) {
    NameValuePairs form{{"grant_type", "refresh_token"}, {"refresh_token", refresh_token}, {"client_id", client_id}};
    if (!client_secret.empty()) form.emplace_back("client_secret", client_secret);
    return token_answer(post_form(client, token_url, form, "Failed to send refresh token request: {}", abort),
                        "Token refresh failed: {} - {}");
}

Result<OAuth2TokenResponse> request_client_credentials_token(const HttpClient& client, const std::string& token_url,
                                                             const std::string& client_id,
                                                             const std::string& client_secret,
                                                             const std::string& scopes,
                                                             const runtime::AbortHandle& abort) {
    NameValuePairs form{{"grant_type", "client_credentials"}, {"client_id", client_id}};
    if (!client_secret.empty()) form.emplace_back("client_secret", client_secret);
    // Leaving the member out lets the server apply its default scope, which an empty scope value
    // would not clearly ask for.
    if (!scopes.empty()) form.emplace_back("scope", scopes);
    return token_answer(post_form(client, token_url, form, "Failed to send token request: {}", abort),
                        "Token request failed: {} - {}");
}

}  // namespace brimlet
