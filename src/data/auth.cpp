/*
 * Gives display text for OAuth 2.0 grant types and states, and finds or empties the credential
 * inside an authentication value. Emptying works on a copy: auth_for_storage strips the OAuth 2.0
 * secrets, then auth_credential locates the single secret of the other kinds.
 */
#include "data/auth.hpp"

#include <array>

#include "data/json_records.hpp"
#include "util/overloaded.hpp"

namespace brimlet {

OAuth2Config default_oauth2_config() { return OAuth2Config{}; }

std::string grant_type_label(GrantType grant_type) {
    // Indexed by the enumerator's value, so the order must follow GrantType; at() throws for a
    // value past the last label.
    static constexpr std::array<const char*, 4> labels = {"Authorization Code", "Client Credentials", "Implicit",
                                                          "Device Code"};
    return labels.at(static_cast<std::size_t>(grant_type));
}

std::string oauth2_status_text(const OAuth2Status& status) {
    return std::visit(overloaded{
                          [](const oauth2_status::Idle&) { return std::string(); },
                          [](const oauth2_status::Loading&) { return std::string("Loading..."); },
                          [](const oauth2_status::Success& s) { return s.text; },
                          [](const oauth2_status::Error& e) { return "Error: " + e.text; },
                          [](const oauth2_status::AwaitingAuthorization&) {
                              return std::string("Awaiting authorization...");
                          },
                      },
                      status);
}

std::string* auth_credential(Auth& auth) {
    // None and OAuth2 fall to the generic lambda. A new kind with a secret would land there too,
    // and auth_without_credentials would then keep that secret.
    return std::visit(overloaded{
                          [](auth::BearerToken& bearer) -> std::string* { return &bearer.token; },
                          [](auth::Basic& basic) -> std::string* { return &basic.pass; },
                          [](auth::ApiKey& key) -> std::string* { return &key.value; },
                          [](auth::Digest& digest) -> std::string* { return &digest.pass; },
                          [](auto&) -> std::string* { return nullptr; },
                      },
                      auth);
}

const std::string* auth_credential(const Auth& auth) { return auth_credential(const_cast<Auth&>(auth)); }

Auth auth_without_credentials(const Auth& auth) {
    Auth kept = auth_for_storage(auth);
    // User names and the API key's name stay.
    if (std::string* credential = auth_credential(kept)) credential->clear();
    return kept;
}

}  // namespace brimlet
