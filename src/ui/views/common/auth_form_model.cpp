/*
 * Turns an Auth into an ordered list of form parts and turns typed text back into edits.
 * auth_form_model visits the Auth's kind and appends parts through a FormBuilder; OAuth 2.0 has
 * its own function because its fields depend on the grant type and on the state of its flow. An
 * input part carries an AuthTextField tag, and auth_text_edit maps that tag to the edit for the
 * same field. The model is built from its arguments alone and holds copies of the values.
 */
#include "ui/views/common/auth_form_model.hpp"

#include <utility>

#include <fmt/format.h>

#include "util/overloaded.hpp"

namespace brimlet {

namespace e = auth_field_edit;

// The result follows the order of the alternatives in the Auth variant, so reordering them changes
// the index a form reports.
std::size_t auth_kind_index(const Auth& auth) { return auth.index(); }

// Any location other than Query reads as a header.
std::string_view api_key_location_label(ApiKeyLocation location) {
    return location == ApiKeyLocation::Query ? "Query Parameter" : "Header";
}

// The way back from a form input: the tag given to FormBuilder::input selects the edit type. It
// covers text fields; the key location, the grant type and PKCE are not typed and have edits of
// their own.
AuthFieldEdit auth_text_edit(AuthTextField field, std::string text) {
    switch (field) {
        case AuthTextField::BearerToken: return e::BearerTokenChanged{std::move(text)};
        case AuthTextField::BasicUser: return e::BasicUserChanged{std::move(text)};
        case AuthTextField::BasicPass: return e::BasicPassChanged{std::move(text)};
        case AuthTextField::ApiKeyName: return e::ApiKeyNameChanged{std::move(text)};
        case AuthTextField::ApiKeyValue: return e::ApiKeyValueChanged{std::move(text)};
        case AuthTextField::DigestUser: return e::DigestUserChanged{std::move(text)};
        case AuthTextField::DigestPass: return e::DigestPassChanged{std::move(text)};
        case AuthTextField::ClientId: return e::ClientIdChanged{std::move(text)};
        case AuthTextField::ClientSecret: return e::ClientSecretChanged{std::move(text)};
        case AuthTextField::AuthUrl: return e::AuthUrlChanged{std::move(text)};
        case AuthTextField::TokenUrl: return e::TokenUrlChanged{std::move(text)};
        case AuthTextField::RedirectUri: return e::RedirectUriChanged{std::move(text)};
        case AuthTextField::Scopes: return e::ScopesChanged{std::move(text)};
        case AuthTextField::DeviceAuthUrl: return e::DeviceAuthUrlChanged{std::move(text)};
        case AuthTextField::AccessToken: return e::AccessTokenChanged{std::move(text)};
        case AuthTextField::RefreshToken: return e::RefreshTokenChanged{std::move(text)};
    }
    // Reached just for a value outside the listed fields.
    return e::BearerTokenChanged{std::move(text)};
}

// Idle has no colour of its own; the other states have a fixed one. Used for the status line at
// the end of the OAuth 2.0 form.
std::optional<ViewColor> oauth2_status_color(const OAuth2Status& status) {
    return std::visit(overloaded{
                          [](const oauth2_status::Idle&) -> std::optional<ViewColor> { return std::nullopt; },
                          [](const oauth2_status::Loading&) -> std::optional<ViewColor> {
                              return ViewColor{0.8f, 0.7f, 0.1f};
                          },
                          [](const oauth2_status::Success&) -> std::optional<ViewColor> {
                              return view_colors::green;
                          },
                          [](const oauth2_status::Error&) -> std::optional<ViewColor> { return view_colors::red; },
                          [](const oauth2_status::AwaitingAuthorization&) -> std::optional<ViewColor> {
                              return view_colors::grey;
                          },
                      },
                      status);
}

namespace {

// Collects parts in the order they are shown. Each part gets a key that names it within the form,
// and a field shared by several grant types, such as token_url, keeps the same key in all of them.
struct FormBuilder {
    std::vector<AuthPart> parts;

    void text(std::string key, std::string text, int size, std::optional<ViewColor> color = std::nullopt,
              bool weak_box = false) {
        parts.push_back({std::move(key), auth_part::Text{std::move(text), size, color, weak_box}});
    }
    // The label is the placeholder's text unless a shorter one is given.
    void input(std::string key, AuthTextField field, std::string placeholder, const std::string& value,
               bool masked = false, std::string label = {}) {
        // Must come before the placeholder is moved away below. "Client ID" serves as both, while
        // the scopes input shows "Scopes (space-separated)" and is labelled "Scopes".
        if (label.empty()) label = placeholder;
        parts.push_back(
            {std::move(key), auth_part::Input{field, std::move(placeholder), value, masked, std::move(label)}});
    }
    // Shared by the grant branches so the scopes input has the same key and wording in each.
    void scopes(const OAuth2Config& config) {
        input("scopes", AuthTextField::Scopes, "Scopes (space-separated)", config.scopes, false, "Scopes");
    }
    void action(std::string key, GlyphLabel content, AuthAction message, int glyph_size = 14, bool enabled = true) {
        parts.push_back(
            {std::move(key), auth_part::Action{std::move(content), std::move(message), glyph_size, enabled}});
    }
};

// Lays out the form from top to bottom: grant type and client credentials, the fields and buttons
// of the chosen grant, the stored tokens, and the status line.
void oauth2_form(FormBuilder& form, const OAuth2Config& config, const AuthFormContext& context) {
    form.parts.push_back({"grant_type", auth_part::GrantTypeRow{config.grant_type}});
    form.input("client_id", AuthTextField::ClientId, "Client ID", config.client_id);
    form.input("client_secret", AuthTextField::ClientSecret, "Client Secret", config.client_secret, true);
    // Each grant type shows the fields its flow reads, no others. The redirect URI is read by none: the browser
    // flow always comes back to its own loopback listener.
    switch (config.grant_type) {
        case GrantType::AuthorizationCode:
        case GrantType::Implicit: {
            // Both run the browser flow: it asks for the scopes at the authorization URL and exchanges the code at
            // the token URL, with PKCE when it is on; Implicit always uses PKCE and says so.
            const bool implicit = config.grant_type == GrantType::Implicit;
            // Takes the place of the PKCE switch, which is offered below for the authorization
            // code grant alone.
            if (implicit) form.text("implicit_note", std::string(implicit_grant_note), 12);
            form.input("auth_url", AuthTextField::AuthUrl, "Authorization URL", config.auth_url);
            form.input("token_url", AuthTextField::TokenUrl, "Token URL", config.token_url);
            form.scopes(config);
            if (!implicit) form.parts.push_back({"pkce", auth_part::PkceRow{config.pkce_enabled}});
            // While the browser flow waits for its callback, it can be ended here, and no second one starts.
            const bool waiting = std::holds_alternative<oauth2_status::AwaitingAuthorization>(config.status);
            // The 14 repeats the default glyph size, because the enabled flag comes after it.
            form.action("get_authorization", {"key", " Get Authorization"}, auth_action::GetAuthorization{}, 14, !waiting);
            if (waiting) {
                form.action("cancel_authorization", {"x", " Cancel"}, auth_action::CancelAuthorization{});
            }
            // Without a browser (or when it did not come up) the user opens the address by hand.
            if (!context.authorization_url.empty()) {
                // The address goes in twice, as the text shown and inside the copy message, so
                // copying needs no further lookup.
                form.parts.push_back({"authorization_url",
                                      auth_part::CopyRow{std::string(authorization_url_label), context.authorization_url,
                                                         auth_action::CopyAuthorizationUrl{context.authorization_url}}});
            }
            break;
        }
        case GrantType::ClientCredentials:
            // " Get Token" asks the token URL for a client-credentials token with the scopes.
            form.input("token_url", AuthTextField::TokenUrl, "Token URL", config.token_url);
            form.scopes(config);
            form.action("get_token", {"key", " Get Token"}, auth_action::GetToken{});
            break;
        case GrantType::DeviceCode: {
            form.input("device_auth_url", AuthTextField::DeviceAuthUrl, "Device Auth URL", config.device_auth_url);
            // Polling needs the token URL, and the device request sends the scopes.
            form.input("token_url", AuthTextField::TokenUrl, "Token URL", config.token_url);
            form.scopes(config);
            // Marks where the device-flow parts begin. An index is kept because appending can
            // reallocate the list and would invalidate an iterator.
            const std::size_t first_device_part = form.parts.size();
            // No user code means there is nothing to show yet, so the start button stands alone
            // and outside the box.
            if (config.user_code.empty()) {
                form.action("start_device", {"smartphone", " Start Device Authorization"},
                            auth_action::StartDeviceAuthorization{});
            } else {
                // The spaces pad the code on screen: "ABCD" shows as "  ABCD  ". The copy button
                // below sends the code without them.
                form.text("user_code", fmt::format("  {}  ", config.user_code), 24, ViewColor{0.0f, 0.5f, 1.0f},
                          true);
                form.text("verification_uri", fmt::format("Open: {}", config.verification_uri), 12);
                form.action("copy_user_code", {"copy", " Copy User Code"}, auth_action::CopyUserCode{config.user_code},
                            12);
                // The message carries the state wanted next: while polling is on, the button reads
                // "Stop Auto-Polling" and sends false.
                form.action("polling",
                            config.auto_polling ? GlyphLabel{"square", "Stop Auto-Polling"}
                                                : GlyphLabel{"refresh-cw", "Start Auto-Polling"},
                            auth_action::SetAutoPolling{!config.auto_polling}, 12);
                if (config.auto_polling) form.text("polling_text", "Polling...", 11, view_colors::green);
                // Boxes the parts added since the mark and leaves the inputs above out. Six parts
                // come before it (grant type, client id, secret, device URL, token URL, scopes),
                // so with polling on the five device parts at 6 to 10 are marked.
                for (std::size_t i = first_device_part; i < form.parts.size(); ++i) form.parts[i].in_device_box = true;
            }
            break;
        }
    }
    // From here on the parts are the same for each grant type, apart from the Get Token button.
    form.parts.push_back({"tokens_rule", auth_part::Rule{}});
    form.text("tokens_title", "Tokens", 14);
    // A masked input joined to a copy action. The action holds the token as it is now, so the
    // model has to be rebuilt when the token changes.
    form.parts.push_back({"access_token", auth_part::TokenRow{{AuthTextField::AccessToken, "Access Token",
                                                               config.access_token, true, "Access Token"},
                                                              auth_action::CopyAccessToken{config.access_token}}});
    form.parts.push_back({"refresh_token", auth_part::TokenRow{{AuthTextField::RefreshToken, "Refresh Token",
                                                                config.refresh_token, true, "Refresh Token"},
                                                               auth_action::CopyRefreshToken{config.refresh_token}}});
    // Client Credentials has it by its fields; the other grants reach it here, with their tokens: it refreshes the
    // access token with the refresh token, or polls once for a device code the form holds.
    if (config.grant_type != GrantType::ClientCredentials) {
        // The condition also keeps the key get_token to a single part, since the Client
        // Credentials branch has already added one.
        form.action("get_token", {"key", " Get Token"}, auth_action::GetToken{});
    }
    // A status without text adds no line.
    std::string status = oauth2_status_text(config.status);
    if (!status.empty()) {
        // The text part must be the last one when reveal is set just below, because it is fetched
        // with parts.back(), and std::get throws if that part is of another type. Nothing may be
        // appended in between.
        form.text("status", std::move(status), 12, oauth2_status_color(config.status));
        // An outcome is brought into view; while a flow runs, the button the user pressed stays where it was.
        std::get<auth_part::Text>(form.parts.back().content).reveal =
            std::holds_alternative<oauth2_status::Success>(config.status) ||
            std::holds_alternative<oauth2_status::Error>(config.status);
    }
}

}  // namespace

// Adds the parts for the kind the Auth holds and returns them with that kind's index. The context
// matters for OAuth 2.0 alone. Secrets such as tokens, passwords and key values are passed with
// masked set, while names are shown as typed.
AuthFormModel auth_form_model(const Auth& auth, const AuthFormContext& context) {
    FormBuilder form;
    std::visit(overloaded{
                   [&](const auth::None&) { form.text("none", "No authentication required.", 14); },
                   [&](const auth::BearerToken& bearer) {
                       form.input("bearer", AuthTextField::BearerToken, "Bearer Token", bearer.token, true);
                   },
                   [&](const auth::Basic& basic) {
                       form.input("basic_user", AuthTextField::BasicUser, "Username", basic.user);
                       form.input("basic_pass", AuthTextField::BasicPass, "Password", basic.pass, true);
                   },
                   [&](const auth::ApiKey& key) {
                       form.input("api_key_name", AuthTextField::ApiKeyName, "Key Name", key.key);
                       form.input("api_key_value", AuthTextField::ApiKeyValue, "Value", key.value, true);
                       // A choice between fixed places, so it is a picker part and not an input
                       // with a text tag.
                       form.parts.push_back({"api_key_location", auth_part::LocationPicker{key.location}});
                   },
                   [&](const auth::Digest& digest) {
                       form.text("digest_title", "Digest Authentication", 14);
                       form.input("digest_user", AuthTextField::DigestUser, "Username", digest.user);
                       form.input("digest_pass", AuthTextField::DigestPass, "Password", digest.pass, true);
                   },
                   [&](const auth::OAuth2& oauth) {
                       oauth2_form(form, oauth.config, context);
                       // Added after oauth2_form returns, so it stands below the status line and
                       // does not disturb the reveal step there.
                       if (context.keyring_missing) form.text("keyring_note", std::string(no_keyring_note), 12, view_colors::amber);
                   },
               },
               auth);
    return {auth_kind_index(auth), std::move(form.parts)};
}

}  // namespace brimlet
