#include "ui/views/common/auth_field_edit.hpp"

#include <utility>

#include "util/overloaded.hpp"

namespace brimlet {

namespace {

// Runs set(field owner) only when the Auth currently holds the kind K.
template <class K, class F>
void when_kind(Auth& auth, F&& set) {
    if (auto* held = std::get_if<K>(&auth)) set(*held);
}

}  // namespace

void apply_auth_edit(Auth& auth, AuthFieldEdit edit) {
    namespace e = auth_field_edit;
    std::visit(
        overloaded{
            [&](e::BearerTokenChanged& m) { when_kind<auth::BearerToken>(auth, [&](auto& a) { a.token = std::move(m.text); }); },
            [&](e::BasicUserChanged& m) { when_kind<auth::Basic>(auth, [&](auto& a) { a.user = std::move(m.text); }); },
            [&](e::BasicPassChanged& m) { when_kind<auth::Basic>(auth, [&](auto& a) { a.pass = std::move(m.text); }); },
            [&](e::ApiKeyNameChanged& m) { when_kind<auth::ApiKey>(auth, [&](auto& a) { a.key = std::move(m.text); }); },
            [&](e::ApiKeyValueChanged& m) { when_kind<auth::ApiKey>(auth, [&](auto& a) { a.value = std::move(m.text); }); },
            [&](e::ApiKeyLocationSelected& m) { when_kind<auth::ApiKey>(auth, [&](auto& a) { a.location = m.location; }); },
            [&](e::DigestUserChanged& m) { when_kind<auth::Digest>(auth, [&](auto& a) { a.user = std::move(m.text); }); },
            [&](e::DigestPassChanged& m) { when_kind<auth::Digest>(auth, [&](auto& a) { a.pass = std::move(m.text); }); },
            [&](e::GrantTypeSelected& m) { when_kind<auth::OAuth2>(auth, [&](auto& a) { a.config.grant_type = m.grant_type; }); },
            [&](e::AuthUrlChanged& m) { when_kind<auth::OAuth2>(auth, [&](auto& a) { a.config.auth_url = std::move(m.text); }); },
            [&](e::TokenUrlChanged& m) { when_kind<auth::OAuth2>(auth, [&](auto& a) { a.config.token_url = std::move(m.text); }); },
            [&](e::DeviceAuthUrlChanged& m) {
                when_kind<auth::OAuth2>(auth, [&](auto& a) { a.config.device_auth_url = std::move(m.text); });
            },
            [&](e::ClientIdChanged& m) { when_kind<auth::OAuth2>(auth, [&](auto& a) { a.config.client_id = std::move(m.text); }); },
            [&](e::ClientSecretChanged& m) {
                when_kind<auth::OAuth2>(auth, [&](auto& a) { a.config.client_secret = std::move(m.text); });
            },
            [&](e::ScopesChanged& m) { when_kind<auth::OAuth2>(auth, [&](auto& a) { a.config.scopes = std::move(m.text); }); },
            [&](e::RedirectUriChanged& m) {
                when_kind<auth::OAuth2>(auth, [&](auto& a) { a.config.redirect_uri = std::move(m.text); });
            },
            [&](e::PkceToggled& m) { when_kind<auth::OAuth2>(auth, [&](auto& a) { a.config.pkce_enabled = m.enabled; }); },
            [&](e::AccessTokenChanged& m) {
                when_kind<auth::OAuth2>(auth, [&](auto& a) { a.config.access_token = std::move(m.text); });
            },
            [&](e::RefreshTokenChanged& m) {
                when_kind<auth::OAuth2>(auth, [&](auto& a) { a.config.refresh_token = std::move(m.text); });
            },
        },
        edit);
}

}  // namespace brimlet
