/*
 * Checks apply_auth_edit, which writes one edited field into an Auth in place when the edit
 * belongs to the kind that the Auth holds, and otherwise does nothing. The tests apply edits one
 * after another to the same value. Comparing the whole variant afterwards also reveals a changed
 * kind or a second changed field.
 */
#include <gtest/gtest.h>

#include "ui/views/common/auth_field_edit.hpp"

namespace brimlet {
namespace {

TEST(AuthFieldEdit, EditsOfTheCurrentKindSetTheirField) {
    Auth basic = auth::Basic{};
    apply_auth_edit(basic, auth_field_edit::BasicUserChanged{"ann"});
    apply_auth_edit(basic, auth_field_edit::BasicPassChanged{"pw"});
    EXPECT_EQ(basic, Auth(auth::Basic{"ann", "pw"}));

    Auth key = auth::ApiKey{};
    apply_auth_edit(key, auth_field_edit::ApiKeyNameChanged{"X-Key"});
    apply_auth_edit(key, auth_field_edit::ApiKeyValueChanged{"v"});
    apply_auth_edit(key, auth_field_edit::ApiKeyLocationSelected{ApiKeyLocation::Query});
    EXPECT_EQ(key, Auth(auth::ApiKey{"X-Key", "v", ApiKeyLocation::Query}));

    Auth bearer = auth::BearerToken{};
    apply_auth_edit(bearer, auth_field_edit::BearerTokenChanged{"t"});
    EXPECT_EQ(bearer, Auth(auth::BearerToken{"t"}));

    Auth oauth = auth::OAuth2{default_oauth2_config()};
    apply_auth_edit(oauth, auth_field_edit::TokenUrlChanged{"https://id/token"});
    apply_auth_edit(oauth, auth_field_edit::PkceToggled{true});
    apply_auth_edit(oauth, auth_field_edit::RefreshTokenChanged{"r"});
    const auto& config = std::get<auth::OAuth2>(oauth).config;
    EXPECT_EQ(config.token_url, "https://id/token");
    EXPECT_TRUE(config.pkce_enabled);
    EXPECT_EQ(config.refresh_token, "r");
}

TEST(AuthFieldEdit, EditsOfAnotherKindAreIgnored) {
    // Digest has a user and a password just as Basic does, yet a Basic edit must not reach them:
    // "u" and "p" stay until the Digest edit sets the user to "v".
    Auth digest = auth::Digest{"u", "p"};
    apply_auth_edit(digest, auth_field_edit::BasicPassChanged{"x"});
    apply_auth_edit(digest, auth_field_edit::BasicUserChanged{"x"});
    EXPECT_EQ(digest, Auth(auth::Digest{"u", "p"}));
    apply_auth_edit(digest, auth_field_edit::DigestUserChanged{"v"});
    EXPECT_EQ(digest, Auth(auth::Digest{"v", "p"}));

    // None has no field to set, so the edits are dropped and the kind does not switch to that of
    // the edit.
    Auth none = auth::None{};
    apply_auth_edit(none, auth_field_edit::BearerTokenChanged{"t"});
    apply_auth_edit(none, auth_field_edit::ClientIdChanged{"c"});
    EXPECT_EQ(none, Auth(auth::None{}));
}

TEST(AuthFieldEdit, GrantTypeChangeKeepsEveryOtherField) {
    OAuth2Config config = default_oauth2_config();
    config.grant_type = GrantType::DeviceCode;
    config.access_token = "a";
    config.refresh_token = "r";
    config.user_code = "ABCD";
    config.device_code = "dev";
    Auth oauth = auth::OAuth2{config};
    apply_auth_edit(oauth, auth_field_edit::GrantTypeSelected{GrantType::AuthorizationCode});
    // Making the same single change to the local config gives the expected value, so the
    // comparison covers the tokens and device codes, which must outlive a change of grant type.
    config.grant_type = GrantType::AuthorizationCode;
    EXPECT_EQ(oauth, Auth(auth::OAuth2{config}));
}

}  // namespace
}  // namespace brimlet
