/*
 * Copies the credentials of an authentication to the credential store and back. OAuth 2.0 has
 * three secrets, and one table of member pointers drives both its store and its load loop; the
 * other kinds have at most one credential, kept under the field that credential_field names.
 * Storing makes the store match the authentication, with empty values deleting their entries,
 * while loading overwrites just what the store holds.
 */
#include "services/saved_request_secrets.hpp"

#include <array>

#include <fmt/format.h>

#include "util/overloaded.hpp"

namespace brimlet {

namespace {

// Pairs a field name in the store with the config string it belongs to, so that storing and
// loading cannot disagree on the names.
struct SecretField {
    std::string_view name;
    std::string OAuth2Config::* member;
};

// The order is the order of work: if refresh_token fails, access_token has already been handled
// and client_secret is not tried. A field added here must also be added to
// saved_request_secret_fields, which has its own list.
constexpr std::array<SecretField, 3> secret_fields = {{
    {"access_token", &OAuth2Config::access_token},
    {"refresh_token", &OAuth2Config::refresh_token},
    {"client_secret", &OAuth2Config::client_secret},
}};

}  // namespace

// The generic lambda takes each kind without an overload of its own. Basic and Digest share
// "password", so switching a request between them reuses one entry.
std::string_view credential_field(const Auth& auth) {
    return std::visit(overloaded{
                          [](const auth::BearerToken&) { return std::string_view("token"); },
                          [](const auth::Basic&) { return std::string_view("password"); },
                          [](const auth::Digest&) { return std::string_view("password"); },
                          [](const auth::ApiKey&) { return std::string_view("api_key"); },
                          [](const auto&) { return std::string_view(); },
                      },
                      auth);
}

const std::vector<std::string_view>& saved_request_secret_fields() {
    static const std::vector<std::string_view> fields = {"access_token", "refresh_token", "client_secret",
                                                         "token",        "password",      "api_key",
                                                         saved_url_password_field};
    return fields;
}

// Collection 7 and request 42 give "col_7_42".
std::string saved_request_secret_id(std::int32_t collection_id, std::int32_t request_id) {
    return fmt::format("col_{}_{}", collection_id, request_id);
}

Result<void> store_saved_request_secrets(const SecretStore& store, std::string_view id, const OAuth2Config& config) {
    for (const SecretField& field : secret_fields) {
        const std::string& value = config.*field.member;
        if (value.empty()) {
            // Deleting an entry that does not exist yields false as a value, not an error, so
            // `!deleted` means a real failure.
            if (auto deleted = delete_secret(store, id, field.name); !deleted) return fail(deleted.error());
        } else if (auto stored = store_secret(store, id, field.name, value); !stored) {
            return stored;
        }
    }
    return {};
}

Result<void> load_saved_request_secrets(const SecretStore& store, std::string_view id, OAuth2Config& config) {
    for (const SecretField& field : secret_fields) {
        auto read = load_secret(store, id, field.name);
        if (!read) return fail(read.error());
        // The outer result is the success of the read, the inner optional whether an entry exists.
        // Without an entry the config keeps its value.
        if (*read) config.*field.member = std::move(**read);
    }
    return {};
}

Result<void> store_saved_request_credentials(const SecretStore& store, std::string_view id, const Auth& auth) {
    if (const auto* oauth2 = std::get_if<auth::OAuth2>(&auth)) return store_saved_request_secrets(store, id, oauth2->config);
    const std::string* credential = auth_credential(auth);
    // Null means this kind has no single credential: that is a success, and the store is not
    // touched.
    if (!credential) return {};
    if (credential->empty()) {
        if (auto deleted = delete_secret(store, id, credential_field(auth)); !deleted) return fail(deleted.error());
        return {};
    }
    return store_secret(store, id, credential_field(auth), *credential);
}

Result<void> load_saved_request_credentials(const SecretStore& store, std::string_view id, Auth& auth) {
    if (auto* oauth2 = std::get_if<auth::OAuth2>(&auth)) return load_saved_request_secrets(store, id, oauth2->config);
    std::string* credential = auth_credential(auth);
    if (!credential) return {};
    // auth_credential and credential_field have to cover the same kinds. A credential without a
    // field name would be looked up under an account that ends in a bare colon.
    auto read = load_secret(store, id, credential_field(auth));
    if (!read) return fail(read.error());
    if (*read) *credential = std::move(**read);
    return {};
}

}  // namespace brimlet
