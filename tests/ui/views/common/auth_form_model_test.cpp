/*
 * Checks the model behind the auth form: auth_form_model turns an Auth and an optional
 * AuthFormContext into an ordered list of keyed parts, each holding one kind of content such as an
 * input, a text or an action. The tests look parts up by key or compare the whole key sequence,
 * then check labels, masking and the messages that the buttons carry. Typed text goes the other
 * way: auth_text_edit makes the edit that apply_auth_edit writes back into the Auth.
 */
#include <algorithm>
#include <gtest/gtest.h>

#include "ui/views/common/auth_form_model.hpp"

namespace brimlet {
namespace {

// The sequence of keys stands for the layout of the form, so comparing it checks both which parts
// are present and in what order.
std::vector<std::string> keys(const AuthFormModel& model) {
    std::vector<std::string> result;
    for (const AuthPart& part : model.parts) result.push_back(part.key);
    return result;
}

// Returns a reference into the model, so the model must outlive its use; the callers keep it in a
// named variable. A key that is not there throws, which fails the test at once instead of reading
// a wrong part.
const AuthPart& part(const AuthFormModel& model, std::string_view key) {
    for (const AuthPart& p : model.parts) {
        if (p.key == key) return p;
    }
    throw std::runtime_error("no part " + std::string(key));
}

TEST(AuthViewModel, KindLabelsAndIndex) {
    // auth_kind_index gives the position in auth_kind_labels, so None is 0 with "No Auth" and
    // OAuth2 is 5 with "OAuth 2.0".
    EXPECT_EQ(auth_kind_labels[0], "No Auth");
    EXPECT_EQ(auth_kind_labels[5], "OAuth 2.0");
    EXPECT_EQ(auth_kind_index(auth::None{}), 0u);
    EXPECT_EQ(auth_kind_index(auth::Digest{}), 4u);
    EXPECT_EQ(auth_kind_index(auth::OAuth2{default_oauth2_config()}), 5u);
    EXPECT_EQ(api_key_location_label(ApiKeyLocation::Header), "Header");
    EXPECT_EQ(api_key_location_label(ApiKeyLocation::Query), "Query Parameter");
}

TEST(AuthViewModel, EveryTextFieldMakesItsOwnEdit) {
    // Each field's edit changes exactly its own field of an Auth of the field's kind.
    Auth basic = auth::Basic{};
    // auth_text_edit turns a field and its new text into an edit. Applying it to an Auth of the
    // matching kind shows that the text ends up in the right field, which a look at the edit alone
    // would not.
    apply_auth_edit(basic, auth_text_edit(AuthTextField::BasicPass, "pw"));
    EXPECT_EQ(std::get<auth::Basic>(basic).pass, "pw");
    Auth digest = auth::Digest{};
    apply_auth_edit(digest, auth_text_edit(AuthTextField::DigestUser, "me"));
    EXPECT_EQ(std::get<auth::Digest>(digest).user, "me");
    Auth oauth = auth::OAuth2{default_oauth2_config()};
    apply_auth_edit(oauth, auth_text_edit(AuthTextField::RefreshToken, "r"));
    apply_auth_edit(oauth, auth_text_edit(AuthTextField::DeviceAuthUrl, "https://d"));
    EXPECT_EQ(std::get<auth::OAuth2>(oauth).config.refresh_token, "r");
    EXPECT_EQ(std::get<auth::OAuth2>(oauth).config.device_auth_url, "https://d");
    EXPECT_EQ(auth_text_edit(AuthTextField::Scopes, "a b"), AuthFieldEdit(auth_field_edit::ScopesChanged{"a b"}));
}

TEST(AuthViewModel, SimpleKindsMaskOnlyTheirSecrets) {
    struct Case {
        Auth auth;
        std::vector<std::tuple<std::string, std::string, bool>> inputs;  // placeholder, value, masked
    };
    // User names and the key's name stay readable, while the token, the passwords and the key's
    // value are masked.
    const std::vector<Case> cases = {
        {auth::BearerToken{"tok"}, {{"Bearer Token", "tok", true}}},
        {auth::Basic{"u", "p"}, {{"Username", "u", false}, {"Password", "p", true}}},
        {auth::ApiKey{"k", "v", ApiKeyLocation::Query}, {{"Key Name", "k", false}, {"Value", "v", true}}},
        {auth::Digest{"du", "dp"}, {{"Username", "du", false}, {"Password", "dp", true}}},
    };
    for (const Case& c : cases) {
        std::vector<std::tuple<std::string, std::string, bool>> inputs;
        for (const AuthPart& p : auth_form_model(c.auth).parts) {
            // Parts with other content, such as the digest title and the location picker, are
            // passed over. The inputs that remain must match in form order.
            if (const auto* input = std::get_if<auth_part::Input>(&p.content)) {
                inputs.emplace_back(input->placeholder, input->value, input->masked);
            }
        }
        EXPECT_EQ(inputs, c.inputs) << c.auth.index();
    }
    // None still gives one part, a line of text, so the form is not blank for this kind.
    AuthFormModel none = auth_form_model(auth::None{});
    ASSERT_EQ(none.parts.size(), 1u);
    EXPECT_EQ(std::get<auth_part::Text>(none.parts[0].content).text, "No authentication required.");
    AuthFormModel api_key = auth_form_model(auth::ApiKey{"k", "v", ApiKeyLocation::Query});
    EXPECT_EQ(std::get<auth_part::LocationPicker>(part(api_key, "api_key_location").content).current,
              ApiKeyLocation::Query);
    EXPECT_EQ(std::get<auth_part::Text>(auth_form_model(auth::Digest{}).parts[0].content).text,
              "Digest Authentication");
}

// Every input says what it holds in a label of its own, which stays when the input is filled.
TEST(AuthViewModel, EveryInputHasALabel) {
    OAuth2Config config = default_oauth2_config();
    const std::vector<Auth> auths = {auth::BearerToken{"t"}, auth::Basic{"u", "p"}, auth::ApiKey{"k", "v", ApiKeyLocation::Header},
                                     auth::Digest{"u", "p"}};
    std::vector<std::string> labels;
    auto collect = [&](const Auth& auth) {
        for (const AuthPart& p : auth_form_model(auth).parts) {
            const auth_part::Input* input = std::get_if<auth_part::Input>(&p.content);
            // A token row wraps its input together with a copy message, so the inner input is
            // taken out and checked like a plain one.
            if (const auto* token = std::get_if<auth_part::TokenRow>(&p.content)) input = &token->input;
            if (input) {
                EXPECT_FALSE(input->label.empty()) << p.key;
                labels.push_back(input->label);
            }
        }
    };
    for (const Auth& auth : auths) collect(auth);
    // The fields depend on the grant type, so the OAuth2 form is built once for each grant.
    for (GrantType grant : all_grant_types) {
        config.grant_type = grant;
        collect(auth::OAuth2{config});
    }
    EXPECT_NE(std::find(labels.begin(), labels.end(), "Client ID"), labels.end());
    EXPECT_NE(std::find(labels.begin(), labels.end(), "Client Secret"), labels.end());
    EXPECT_NE(std::find(labels.begin(), labels.end(), "Scopes"), labels.end());
    EXPECT_NE(std::find(labels.begin(), labels.end(), "Access Token"), labels.end());
}

TEST(AuthViewModel, GrantTypesShowTheirOwnFields) {
    OAuth2Config config = default_oauth2_config();
    // The parts that close an OAuth2 form. expect_keys puts get_token after these first four, and
    // an entry pushed later, such as "status", comes behind it.
    std::vector<std::string> common_tail = {"tokens_rule", "tokens_title", "access_token", "refresh_token"};
    // " Get Token" sits with the tokens on every form but Client Credentials', which has it by its fields.
    auto expect_keys = [&](GrantType grant, std::vector<std::string> middle, const AuthFormContext& context = {}) {
        // The lambda captures by reference, so changes made to config and common_tail between the
        // calls take effect in the next call.
        config.grant_type = grant;
        std::vector<std::string> expected = {"grant_type", "client_id", "client_secret"};
        expected.insert(expected.end(), middle.begin(), middle.end());
        expected.insert(expected.end(), common_tail.begin(), common_tail.begin() + 4);
        if (grant != GrantType::ClientCredentials) expected.push_back("get_token");
        expected.insert(expected.end(), common_tail.begin() + 4, common_tail.end());
        EXPECT_EQ(keys(auth_form_model(auth::OAuth2{config}, context)), expected);
    };
    // The fields each flow reads: the browser flow (authorization code and implicit alike) asks at the
    // authorization URL for the scopes and exchanges at the token URL; Implicit says it runs that flow, always with
    // PKCE; " Get Token" asks the token URL for a client-credentials token with the scopes (or refreshes); the
    // device flow asks at its own URL and polls the token URL. No flow reads the redirect URI.
    expect_keys(GrantType::AuthorizationCode, {"auth_url", "token_url", "scopes", "pkce", "get_authorization"});
    // get_token is listed here because the lambda leaves it out of the tail for this grant. It
    // appears once, right after the scopes.
    expect_keys(GrantType::ClientCredentials, {"token_url", "scopes", "get_token"});
    expect_keys(GrantType::Implicit, {"implicit_note", "auth_url", "token_url", "scopes", "get_authorization"});
    expect_keys(GrantType::DeviceCode, {"device_auth_url", "token_url", "scopes", "start_device"});

    // While a browser flow waits, it can be cancelled.
    config.status = oauth2_status::AwaitingAuthorization{};
    // A waiting flow adds a status line at the end of the form, so the expected tail has to grow
    // with it.
    common_tail.push_back("status");
    expect_keys(GrantType::AuthorizationCode,
                {"auth_url", "token_url", "scopes", "pkce", "get_authorization", "cancel_authorization"});
    // With the URL the flow waits on, that URL to open by hand, with its copy button.
    const AuthFormContext waiting_on{false, "https://id.example/auth?response_type=code&state=s"};
    // Without a URL in the context only the cancel button appears, as in the call above. With one,
    // authorization_url follows directly after that button.
    expect_keys(GrantType::AuthorizationCode,
                {"auth_url", "token_url", "scopes", "pkce", "get_authorization", "cancel_authorization",
                 "authorization_url"},
                waiting_on);
    expect_keys(GrantType::Implicit,
                {"implicit_note", "auth_url", "token_url", "scopes", "get_authorization", "cancel_authorization",
                 "authorization_url"},
                waiting_on);
    const AuthFormModel with_address = auth_form_model(auth::OAuth2{config}, waiting_on);
    const auto& address = std::get<auth_part::CopyRow>(part(with_address, "authorization_url").content);
    EXPECT_EQ(address.text, waiting_on.authorization_url);
    EXPECT_EQ(address.label, "Waiting for the sign-in. If no browser opened, open this address in one:");
    // The copy message carries the full URL, the same text as the row shows, query included.
    EXPECT_EQ(std::get<auth_action::CopyAuthorizationUrl>(address.copy_message).text, waiting_on.authorization_url);
    // No context is passed here: the cancel button depends on the waiting status and not on
    // knowing the URL.
    config.grant_type = GrantType::Implicit;
    const AuthFormModel waiting = auth_form_model(auth::OAuth2{config});
    const auto& cancel = std::get<auth_part::Action>(part(waiting, "cancel_authorization").content);
    EXPECT_EQ(cancel.content, (GlyphLabel{"x", " Cancel"}));
    EXPECT_TRUE(std::holds_alternative<auth_action::CancelAuthorization>(cancel.message));
    EXPECT_EQ(std::get<auth_part::Text>(part(waiting, "implicit_note").content).text,
              "Implicit runs the authorization-code flow with PKCE: the token comes from the Token URL.");
    config.status = oauth2_status::Idle{};
    common_tail.pop_back();

    config.grant_type = GrantType::AuthorizationCode;
    AuthFormModel model = auth_form_model(auth::OAuth2{config});
    EXPECT_FALSE(std::get<auth_part::PkceRow>(part(model, "pkce").content).enabled);
    // Both actions show the "key" glyph, so the text and the message are what tell Get Token from
    // Get Authorization.
    const auto& get_token = std::get<auth_part::Action>(part(model, "get_token").content);
    EXPECT_EQ(get_token.content, (GlyphLabel{"key", " Get Token"}));
    EXPECT_TRUE(std::holds_alternative<auth_action::GetToken>(get_token.message));
    const auto& action = std::get<auth_part::Action>(part(model, "get_authorization").content);
    EXPECT_EQ(action.content, (GlyphLabel{"key", " Get Authorization"}));
    EXPECT_TRUE(std::holds_alternative<auth_action::GetAuthorization>(action.message));
    EXPECT_TRUE(std::get<auth_part::Input>(part(model, "client_secret").content).masked);
    EXPECT_FALSE(std::get<auth_part::Input>(part(model, "client_id").content).masked);
}

TEST(AuthViewModel, DeviceBoxAndPolling) {
    OAuth2Config config = default_oauth2_config();
    config.grant_type = GrantType::DeviceCode;
    // Once a code and its link are in the config, the form shows the device box in place of the
    // start_device button.
    config.user_code = "ABCD-EFGH";
    config.verification_uri = "https://idp.example/device";
    AuthFormModel model = auth_form_model(auth::OAuth2{config});
    const auto& code = std::get<auth_part::Text>(part(model, "user_code").content);
    // The two spaces on each side belong to the shown text only; the copy message below carries
    // the bare code.
    EXPECT_EQ(code.text, "  ABCD-EFGH  ");
    EXPECT_EQ(code.size, 24);
    EXPECT_EQ(code.color, (ViewColor{0.0f, 0.5f, 1.0f}));
    EXPECT_TRUE(code.weak_box);
    EXPECT_EQ(std::get<auth_part::Text>(part(model, "verification_uri").content).text,
              "Open: https://idp.example/device");
    const auto& copy = std::get<auth_part::Action>(part(model, "copy_user_code").content);
    EXPECT_EQ(std::get<auth_action::CopyUserCode>(copy.message).text, "ABCD-EFGH");
    const auto& polling = std::get<auth_part::Action>(part(model, "polling").content);
    EXPECT_EQ(polling.content, (GlyphLabel{"refresh-cw", "Start Auto-Polling"}));
    // The message holds the state to switch to, not the current one: polling is off, so the button
    // sends true, and once polling runs it sends false.
    EXPECT_TRUE(std::get<auth_action::SetAutoPolling>(polling.message).on);
    for (const AuthPart& p : model.parts) EXPECT_NE(p.key, "start_device");
    for (const AuthPart& p : model.parts) EXPECT_NE(p.key, "polling_text");

    config.auto_polling = true;
    // The model is a snapshot and has to be built again after the config changes. The assignment
    // replaces the parts, so the references taken above (code, copy and polling) must not be read
    // from here on.
    model = auth_form_model(auth::OAuth2{config});
    const auto& stop = std::get<auth_part::Action>(part(model, "polling").content);
    EXPECT_EQ(stop.content, (GlyphLabel{"square", "Stop Auto-Polling"}));
    EXPECT_FALSE(std::get<auth_action::SetAutoPolling>(stop.message).on);
    const auto& polling_text = std::get<auth_part::Text>(part(model, "polling_text").content);
    EXPECT_EQ(polling_text.text, "Polling...");
    EXPECT_EQ(polling_text.color, view_colors::green);

    // The device box holds the code, the link, both buttons and the polling text, nothing else.
    std::vector<std::string> boxed;
    // The parts form one flat list, and the in_device_box flag marks those that belong together in
    // the box.
    for (const AuthPart& p : model.parts) {
        if (p.in_device_box) boxed.push_back(p.key);
    }
    EXPECT_EQ(boxed, (std::vector<std::string>{"user_code", "verification_uri", "copy_user_code", "polling",
                                               "polling_text"}));
}

TEST(AuthViewModel, TokensAndStatusLine) {
    OAuth2Config config = default_oauth2_config();
    config.access_token = "acc";
    config.refresh_token = "ref";
    AuthFormModel model = auth_form_model(auth::OAuth2{config});
    // The model keeps the full token in the input and in the copy message although the input is
    // masked, so the hiding is left to whatever draws it.
    const auto& access = std::get<auth_part::TokenRow>(part(model, "access_token").content);
    EXPECT_TRUE(access.input.masked);
    EXPECT_EQ(access.input.value, "acc");
    EXPECT_EQ(std::get<auth_action::CopyAccessToken>(access.copy_message).text, "acc");
    const auto& refresh = std::get<auth_part::TokenRow>(part(model, "refresh_token").content);
    EXPECT_EQ(std::get<auth_action::CopyRefreshToken>(refresh.copy_message).text, "ref");
    // The default config, with its status untouched, gives no status part.
    for (const AuthPart& p : model.parts) EXPECT_NE(p.key, "status");

    // Error puts the prefix "Error: " before its message and Success shows its message unchanged.
    // The two states without a message have fixed texts.
    const std::vector<std::pair<OAuth2Status, std::pair<std::string, ViewColor>>> cases = {
        {oauth2_status::Error{"denied"}, {"Error: denied", view_colors::red}},
        {oauth2_status::Loading{}, {"Loading...", {0.8f, 0.7f, 0.1f}}},
        {oauth2_status::Success{"Token received"}, {"Token received", view_colors::green}},
        {oauth2_status::AwaitingAuthorization{}, {"Awaiting authorization...", view_colors::grey}},
    };
    for (const auto& [status, expected] : cases) {
        config.status = status;
        const AuthFormModel with_status = auth_form_model(auth::OAuth2{config});
        const auto& line = std::get<auth_part::Text>(part(with_status, "status").content);
        EXPECT_EQ(line.text, expected.first);
        EXPECT_EQ(line.color, expected.second);
        EXPECT_EQ(line.size, 12);
    }
}

}  // namespace
}  // namespace brimlet
