/*
 * Writes a single edited field into an Auth. apply_auth_edit picks the handler by the edit's type,
 * and the handler goes through when_kind, which checks that the Auth holds the matching kind
 * before anything is written. An edit for another kind therefore leaves the Auth as it was.
 */
#include "ui/views/common/auth_field_edit.hpp"

#include <utility>

#include "util/overloaded.hpp"

namespace brimlet {

namespace {

// Runs set(field owner) only when the Auth currently holds the kind K.
template <class K, class F>
void when_kind(Auth& auth, F&& set) {
    // get_if yields null for another kind where std::get would throw, so a Basic user edit that
    // meets a Digest value does nothing.
    if (auto* held = std::get_if<K>(&auth)) set(*held);
}

}  // namespace

// The edit is taken by value so the handlers can move its text out. There is no catch-all handler:
// a new alternative in AuthFieldEdit does not compile until it is handled here.
void apply_auth_edit(Auth& auth, AuthFieldEdit edit) {
    std::visit(
        overloaded{
            [&](auth_field_edit::BearerTokenChanged& m) { when_kind<auth::BearerToken>(auth, [&](auto& a) { a.token = std::move(m.text); }); },
            [&](auth_field_edit::BasicUserChanged& m) { when_kind<auth::Basic>(auth, [&](auto& a) { a.user = std::move(m.text); }); },
            [&](auth_field_edit::BasicPassChanged& m) { when_kind<auth::Basic>(auth, [&](auto& a) { a.pass = std::move(m.text); }); },
            [&](auth_field_edit::ApiKeyNameChanged& m) { when_kind<auth::ApiKey>(auth, [&](auto& a) { a.key = std::move(m.text); }); },
            [&](auth_field_edit::ApiKeyValueChanged& m) { when_kind<auth::ApiKey>(auth, [&](auto& a) { a.value = std::move(m.text); }); },
            [&](auth_field_edit::ApiKeyLocationSelected& m) { when_kind<auth::ApiKey>(auth, [&](auto& a) { a.location = m.location; }); },
            [&](auth_field_edit::DigestUserChanged& m) { when_kind<auth::Digest>(auth, [&](auto& a) { a.user = std::move(m.text); }); },
            [&](auth_field_edit::DigestPassChanged& m) { when_kind<auth::Digest>(auth, [&](auto& a) { a.pass = std::move(m.text); }); },
            [&](auth_field_edit::GrantTypeSelected& m) { when_kind<auth::OAuth2>(auth, [&](auto& a) { a.config.grant_type = m.grant_type; }); },
            [&](auth_field_edit::AuthUrlChanged& m) { when_kind<auth::OAuth2>(auth, [&](auto& a) { a.config.auth_url = std::move(m.text); }); },
            [&](auth_field_edit::TokenUrlChanged& m) { when_kind<auth::OAuth2>(auth, [&](auto& a) { a.config.token_url = std::move(m.text); }); },
            [&](auth_field_edit::DeviceAuthUrlChanged& m) {
                // OAuth 2.0 edits write into the nested config and replace one member each; a new
                // device URL leaves the tokens and the user code as they were.
                when_kind<auth::OAuth2>(auth, [&](auto& a) { a.config.device_auth_url = std::move(m.text); });
            },
            [&](auth_field_edit::ClientIdChanged& m) { when_kind<auth::OAuth2>(auth, [&](auto& a) { a.config.client_id = std::move(m.text); }); },
            [&](auth_field_edit::ClientSecretChanged& m) {
                when_kind<auth::OAuth2>(auth, [&](auto& a) { a.config.client_secret = std::move(m.text); });
            },
            [&](auth_field_edit::ScopesChanged& m) { when_kind<auth::OAuth2>(auth, [&](auto& a) { a.config.scopes = std::move(m.text); }); },
            [&](auth_field_edit::RedirectUriChanged& m) {
                when_kind<auth::OAuth2>(auth, [&](auto& a) { a.config.redirect_uri = std::move(m.text); });
            },
            [&](auth_field_edit::PkceToggled& m) { when_kind<auth::OAuth2>(auth, [&](auto& a) { a.config.pkce_enabled = m.enabled; }); },
            [&](auth_field_edit::AccessTokenChanged& m) {
                // A token typed by hand lands in the same member the form shows and copies.
                when_kind<auth::OAuth2>(auth, [&](auto& a) { a.config.access_token = std::move(m.text); });
            },
            [&](auth_field_edit::RefreshTokenChanged& m) {
                when_kind<auth::OAuth2>(auth, [&](auto& a) { a.config.refresh_token = std::move(m.text); });
            },
        },
        edit);
}

}  // namespace brimlet
