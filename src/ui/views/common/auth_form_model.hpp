#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "data/auth.hpp"
#include "ui/views/common/auth_editing.hpp"
#include "ui/views/common/glyph_label.hpp"
#include "ui/views/common/view_color.hpp"

namespace brimlet {

// What the Authorization page shows, decided from the Auth alone.

inline constexpr std::array<std::string_view, 6> auth_kind_labels = {"No Auth",    "Bearer Token", "Basic Auth",
                                                                     "API Key",    "Digest Auth",  "OAuth 2.0"};
inline constexpr std::array<ApiKeyLocation, 2> all_api_key_locations = {ApiKeyLocation::Header,
                                                                        ApiKeyLocation::Query};
inline constexpr std::array<GrantType, 4> all_grant_types = {GrantType::AuthorizationCode,
                                                             GrantType::ClientCredentials, GrantType::Implicit,
                                                             GrantType::DeviceCode};

// What the Implicit form says of the flow it runs.
inline constexpr std::string_view implicit_grant_note =
    "Implicit runs the authorization-code flow with PKCE: the token comes from the Token URL.";

std::size_t auth_kind_index(const Auth& auth);
std::string_view api_key_location_label(ApiKeyLocation location);

// The text fields of every kind; an input's edits become the AuthFieldEdit of its field.
enum class AuthTextField : std::uint8_t {
    BearerToken,
    BasicUser,
    BasicPass,
    ApiKeyName,
    ApiKeyValue,
    DigestUser,
    DigestPass,
    ClientId,
    ClientSecret,
    AuthUrl,
    TokenUrl,
    RedirectUri,
    Scopes,
    DeviceAuthUrl,
    AccessToken,
    RefreshToken,
};

AuthFieldEdit auth_text_edit(AuthTextField field, std::string text);

// The parts of a kind's form, top to bottom. Each part carries a key that names it within the form, so the
// screen can keep a part's widget (and its focus) while only its values change.
namespace auth_part {
struct Text {
    std::string text;
    int size = 14;
    std::optional<ViewColor> color;
    bool weak_box = false;  // the device user code sits in a box
    bool reveal = false;    // scrolled into view when its text changes (a flow's outcome)
};
struct Input {
    AuthTextField field;
    std::string placeholder;
    std::string value;
    bool masked = false;
    std::string label;  // shown above the input, so that a filled field still says what it holds
};
struct LocationPicker {
    ApiKeyLocation current = ApiKeyLocation::Header;
};
struct GrantTypeRow {  // "OAuth 2.0" and the grant-type picker
    GrantType current = GrantType::AuthorizationCode;
};
struct PkceRow {  // "PKCE:" and a button "ON" / "OFF" that sends the opposite
    bool enabled = false;
};
struct Action {
    GlyphLabel content;
    AuthAction message;
    int glyph_size = 14;
    bool enabled = true;
};
struct Rule {};
struct TokenRow {  // a masked token input and a copy button carrying the token
    Input input;
    AuthAction copy_message;
};
struct CopyRow {  // a text to take elsewhere, shown whole and selectable but not editable, and a copy button
    std::string label;
    std::string text;
    AuthAction copy_message;
};
}  // namespace auth_part

using AuthPartContent = std::variant<auth_part::Text, auth_part::Input, auth_part::LocationPicker,
                                     auth_part::GrantTypeRow, auth_part::PkceRow, auth_part::Action, auth_part::Rule,
                                     auth_part::TokenRow, auth_part::CopyRow>;

struct AuthPart {
    std::string key;
    AuthPartContent content;
    bool in_device_box = false;  // the device code's parts stand closer together (8 pixels) than the form's (10)
};

struct AuthFormModel {
    std::size_t kind_index = 0;
    std::vector<AuthPart> parts;
};

// Shown while secrets cannot be kept, as a toast once and in the OAuth 2.0 form for as long as it holds.
inline constexpr std::string_view no_keyring_note =
    "No keyring is available: secrets cannot be stored on this system and will not be kept after the program closes";

// What the form shows beside the Auth itself.
struct AuthFormContext {
    bool keyring_missing = false;   // the OAuth 2.0 form ends in a lasting note that its secrets will not be kept
    std::string authorization_url;  // a browser flow waits on it: shown to be opened by hand
};

// The label of the authorization URL a waiting browser flow shows.
inline constexpr std::string_view authorization_url_label =
    "Waiting for the sign-in. If no browser opened, open this address in one:";

AuthFormModel auth_form_model(const Auth& auth, const AuthFormContext& context = {});

// The OAuth 2.0 status line's colour; Idle has no line.
std::optional<ViewColor> oauth2_status_color(const OAuth2Status& status);

}  // namespace brimlet
