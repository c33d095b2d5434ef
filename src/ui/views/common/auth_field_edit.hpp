/*
 * Describes edits to an Auth as values, one type for each editable field, gathered in a variant.
 * The type says which field changes and the member holds its new value, so an edit can be built by
 * a form, passed along and applied later by apply_auth_edit.
 */
#pragma once

#include <string>
#include <variant>

#include "data/auth.hpp"

namespace brimlet {

// One edit of one authentication field; each edit belongs to exactly one kind of Auth.
namespace auth_field_edit {
// The text is the field's whole new content, not the characters typed, because applying it
// replaces the old string. The defaulted equality, repeated in the types below, is what lets two
// AuthFieldEdit values be compared.
struct BearerTokenChanged { std::string text; bool operator==(const BearerTokenChanged&) const = default; };
struct BasicUserChanged { std::string text; bool operator==(const BasicUserChanged&) const = default; };
struct BasicPassChanged { std::string text; bool operator==(const BasicPassChanged&) const = default; };
struct ApiKeyNameChanged { std::string text; bool operator==(const ApiKeyNameChanged&) const = default; };
struct ApiKeyValueChanged { std::string text; bool operator==(const ApiKeyValueChanged&) const = default; };
// A choice from a fixed set, so it carries the enum value and no text.
struct ApiKeyLocationSelected {
    ApiKeyLocation location = ApiKeyLocation::Header;
    bool operator==(const ApiKeyLocationSelected&) const = default;
};
// Separate from the Basic user edit although the content looks alike: the type decides which kind
// of Auth accepts it.
struct DigestUserChanged { std::string text; bool operator==(const DigestUserChanged&) const = default; };
struct DigestPassChanged { std::string text; bool operator==(const DigestPassChanged&) const = default; };
// Changes just the grant type; the other OAuth 2.0 settings survive the switch.
struct GrantTypeSelected {
    GrantType grant_type = GrantType::AuthorizationCode;
    bool operator==(const GrantTypeSelected&) const = default;
};
struct AuthUrlChanged { std::string text; bool operator==(const AuthUrlChanged&) const = default; };
struct TokenUrlChanged { std::string text; bool operator==(const TokenUrlChanged&) const = default; };
struct DeviceAuthUrlChanged { std::string text; bool operator==(const DeviceAuthUrlChanged&) const = default; };
struct ClientIdChanged { std::string text; bool operator==(const ClientIdChanged&) const = default; };
struct ClientSecretChanged { std::string text; bool operator==(const ClientSecretChanged&) const = default; };
struct ScopesChanged { std::string text; bool operator==(const ScopesChanged&) const = default; };
struct RedirectUriChanged { std::string text; bool operator==(const RedirectUriChanged&) const = default; };
// Holds the new state, not a request to flip it, so applying it twice gives the same result as
// once.
struct PkceToggled { bool enabled = false; bool operator==(const PkceToggled&) const = default; };
struct AccessTokenChanged { std::string text; bool operator==(const AccessTokenChanged&) const = default; };
struct RefreshTokenChanged { std::string text; bool operator==(const RefreshTokenChanged&) const = default; };
}  // namespace auth_field_edit

using AuthFieldEdit =
    std::variant<auth_field_edit::BearerTokenChanged, auth_field_edit::BasicUserChanged,
                 auth_field_edit::BasicPassChanged, auth_field_edit::ApiKeyNameChanged,
                 auth_field_edit::ApiKeyValueChanged, auth_field_edit::ApiKeyLocationSelected,
                 auth_field_edit::DigestUserChanged, auth_field_edit::DigestPassChanged,
                 auth_field_edit::GrantTypeSelected, auth_field_edit::AuthUrlChanged, auth_field_edit::TokenUrlChanged,
                 auth_field_edit::DeviceAuthUrlChanged, auth_field_edit::ClientIdChanged,
                 auth_field_edit::ClientSecretChanged, auth_field_edit::ScopesChanged,
                 auth_field_edit::RedirectUriChanged, auth_field_edit::PkceToggled,
                 auth_field_edit::AccessTokenChanged, auth_field_edit::RefreshTokenChanged>;

// Sets the one field the edit names when the Auth is of the edit's kind; otherwise ignores the edit.
void apply_auth_edit(Auth& auth, AuthFieldEdit edit);

}  // namespace brimlet
