/*
 * Checks the functions that store, load and delete secrets through a SecretStore, mostly on an
 * in-memory fake. They build the account name, pass the call to the store, and turn its answer
 * into a result, an error text and a debug message. The fake can refuse one account or act as
 * unreachable, which yields different texts.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "services/secret_store.hpp"
#include "support/captured_log.hpp"
#include "support/fake_secret_store.hpp"

namespace brimlet::test {
namespace {

using ::testing::ElementsAre;
using ::testing::Pair;

constexpr std::string_view store_target = "brimlet_client::services::secret_store";

TEST(SecretStore, AccountsJoinCategoryIdAndField) {
    EXPECT_EQ(secret_account("col_2_7", "access_token"), "oauth2:col_2_7:access_token");
    EXPECT_EQ(secret_account("hist_41", "refresh_token"), "oauth2:hist_41:refresh_token");
    EXPECT_EQ(secret_account("0_my-client", "pkce_verifier"), "oauth2:0_my-client:pkce_verifier");
}

TEST(SecretStore, StoringWritesAndReplacesAndLogsTheFieldButNeverTheValue) {
    FakeSecretStore fake = make_fake_secret_store();
    CapturedLog log(store_target);
    ASSERT_TRUE(store_secret(fake.store, "hist_1", "access_token", "first-value"));
    ASSERT_TRUE(store_secret(fake.store, "hist_1", "access_token", "second-value"));
    // A single entry remains, so the second write replaced the first under the same account.
    EXPECT_THAT(fake.entries(), ElementsAre(Pair("oauth2:hist_1:access_token", "second-value")));
    EXPECT_THAT(log.texts(spdlog::level::debug),
                ElementsAre("Stored secret: category=oauth2, field=access_token",
                            "Stored secret: category=oauth2, field=access_token"));
    for (const auto& record : log.records()) {
        // Both secrets contain the word "value", so one search finds either of them in a message.
        EXPECT_EQ(record.text.find("value"), std::string::npos) << record.text;
    }
}

TEST(SecretStore, RefusalsComeBackAsIoErrorsWithTheStoreTexts) {
    FakeSecretStore fake = make_fake_secret_store();
    // The refusal is tied to one account, so it produces the "store" wording; the unreachable
    // store below fails with the "create" wording.
    fake.fail_account("oauth2:x:client_secret");
    CapturedLog log(store_target);
    auto refused = store_secret(fake.store, "x", "client_secret", "s");
    ASSERT_FALSE(refused);
    EXPECT_TRUE(std::holds_alternative<app_error::IoError>(refused.error().kind));
    EXPECT_EQ(app_error_display(refused.error()),
              "IO error: Failed to store secret in keyring 'oauth2:x:client_secret': Platform secure storage failure: "
              "refused by the fake store");

    fake.set_unreachable(true);
    auto unreachable = store_secret(fake.store, "x", "access_token", "s");
    ASSERT_FALSE(unreachable);
    EXPECT_EQ(app_error_display(unreachable.error()),
              "IO error: Failed to create keyring entry 'oauth2:x:access_token': Couldn't access platform secure "
              "storage: the fake store is unreachable");
    EXPECT_TRUE(log.records().empty());  // failures are the caller's to log
}

TEST(SecretStore, DeletingTellsAMissingEntryApart) {
    FakeSecretStore fake = make_fake_secret_store();
    ASSERT_TRUE(store_secret(fake.store, "col_1_2", "access_token", "a"));
    ASSERT_TRUE(store_secret(fake.store, "col_1_2", "refresh_token", "r"));
    ASSERT_TRUE(store_secret(fake.store, "hist_3", "access_token", "h"));

    // Capturing starts after the three writes, so their messages don't appear among the deletions.
    CapturedLog log(store_target);
    EXPECT_EQ(delete_secret(fake.store, "col_1_2", "access_token"), true);
    // The second deletion succeeds with false and logs nothing, which is why one message is
    // expected below.
    EXPECT_EQ(delete_secret(fake.store, "col_1_2", "access_token"), false);
    EXPECT_THAT(log.texts(spdlog::level::debug), ElementsAre("Deleted secret: category=oauth2, field=access_token"));

    // Left are the refresh token of col_1_2 and the access token of hist_3.
    EXPECT_EQ(fake.entries().size(), 2u);  // the other entries stay
}

TEST(SecretStore, AStoreWithoutBackendFailsInsteadOfCrashing) {
    const SecretStore empty{};
    EXPECT_FALSE(store_secret(empty, "a", "access_token", "x"));
    // This checks that the call failed, not that it returned false: a success holding false would
    // count as true here.
    EXPECT_FALSE(delete_secret(empty, "a", "access_token"));
    EXPECT_FALSE(load_secret(empty, "a", "access_token"));
}

}  // namespace
}  // namespace brimlet::test
