// Runs against a real Secret Service; run_keyring_tests.sh starts each phase with BRIMLET_KEYRING_PHASE set:
// unlocked (a private gnome-keyring), locked (the same, its keyring locked), hung (the daemon stopped),
// absent (no Secret Service on the bus, or no bus).

#include <cstdlib>
#include <string>

#include <SQLiteCpp/Statement.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "data/json_forms.hpp"
#include "data/json_records.hpp"
#include "services/migrate_oauth_secrets.hpp"
#include "services/secret_store_libsecret.hpp"
#include "storage/collections.hpp"
#include "support/keyring_phase.hpp"
#include "support/process.hpp"
#include "support/temp_dir.hpp"

namespace brimlet::test {
namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;

// Turns an error into its user-facing text so that whole messages can be compared, including the
// account they name.
std::string display(const AppError& error) { return app_error_display(error); }

// The store is built anew for each test, but the keyring behind it outlives the test, so a test
// that writes an entry has to delete it again unless a later phase needs it. LockedKeyring is an
// alias of this fixture, which gives the locked tests their own suite name with the same setup.
struct UnlockedKeyring : ::testing::Test {
    SecretStore store = make_libsecret_secret_store();
};
using LockedKeyring = UnlockedKeyring;

TEST_F(UnlockedKeyring, WritesReplacesAndDeletesEntries) {
    // The skip returns from the test body, but the fixture has already built its store by then, so
    // building one must work in whatever phase the binary runs.
    if (keyring_phase() != "unlocked") GTEST_SKIP() << "runs in the unlocked phase of run_keyring_tests.sh";
    ASSERT_TRUE(store_secret(store, "0_client", "access_token", "first"));
    // The lookup goes by the full account text and does not use the store under test. A mistake
    // shared by storing and loading would otherwise cancel itself out.
    EXPECT_EQ(secret_tool_lookup("oauth2:0_client:access_token"), "first");
    ASSERT_TRUE(store_secret(store, "0_client", "access_token", "second"));
    EXPECT_EQ(secret_tool_lookup("oauth2:0_client:access_token"), "second");

    // The result carries a bool inside a success: true when an entry was removed, false when none
    // was there. Comparing with true also fails if the call returned an error.
    EXPECT_EQ(delete_secret(store, "0_client", "access_token"), true);
    EXPECT_EQ(secret_tool_lookup("oauth2:0_client:access_token"), std::nullopt);
    EXPECT_EQ(delete_secret(store, "0_client", "access_token"), false);
}

TEST_F(UnlockedKeyring, KeepsSecretsByteForByteWithoutALengthLimit) {
    if (keyring_phase() != "unlocked") GTEST_SKIP() << "runs in the unlocked phase of run_keyring_tests.sh";
    const std::string long_token(3000, 'x');
    // Mixes multi-byte characters, a line break and a trailing tab, so any trimming, re-encoding
    // or line-wise reading would change the text.
    const std::string unicode = "p\u00e4ss \u2603\nline two\t";
    ASSERT_TRUE(store_secret(store, "hist_1", "access_token", long_token));
    ASSERT_TRUE(store_secret(store, "hist_1", "client_secret", unicode));
    EXPECT_EQ(secret_tool_lookup("oauth2:hist_1:access_token"), long_token);
    EXPECT_EQ(secret_tool_lookup("oauth2:hist_1:client_secret"), unicode);
    EXPECT_EQ(delete_secret(store, "hist_1", "access_token"), true);
    EXPECT_EQ(delete_secret(store, "hist_1", "client_secret"), true);
}

TEST_F(UnlockedKeyring, AnAccountThatIsNotPlainTextIsRefusedBeforeTheStore) {
    if (keyring_phase() != "unlocked") GTEST_SKIP() << "runs in the unlocked phase of run_keyring_tests.sh";
    // The explicit length keeps the NUL byte inside the id: three letters, the NUL and two more
    // letters make 6. Built from the literal alone, the string would end after "bad" and be a
    // valid id.
    const std::string id("bad\0id", 6);
    auto refused = store_secret(store, id, "access_token", "x");
    ASSERT_FALSE(refused);
    // The message is checked in two pieces because the id's NUL byte sits between them. This
    // prefix ends just before that byte and the next check starts after the closing part of the
    // account.
    EXPECT_THAT(display(refused.error()), StartsWith("IO error: Failed to create keyring entry 'oauth2:bad"));
    EXPECT_THAT(display(refused.error()), HasSubstr("': Attribute account is invalid: "));
    // A lone 0xff byte can't occur in UTF-8, so this id is refused for its encoding rather than
    // for a NUL.
    EXPECT_FALSE(store_secret(store, "\xff", "access_token", "x"));
}

TEST_F(UnlockedKeyring, TheOneTimeMoveStoresRowSecretsInTheKeyring) {
    if (keyring_phase() != "unlocked") GTEST_SKIP() << "runs in the unlocked phase of run_keyring_tests.sh";
    // Declared before the database, so it is destroyed after it and the file is closed before its
    // directory goes away.
    TempDir temp;
    auto db = open_file_database(temp.path);
    ASSERT_TRUE(db);
    const std::int32_t collection = create_collection(*db, "C")->front().id;
    OAuth2Config config = default_oauth2_config();
    config.access_token = "moved-access";
    config.client_secret = "moved-secret";
    NewSavedRequest request{.collection_id = collection, .name = "r", .method = "GET", .url = "https://api.test/",
                            .auth_type = AuthKind::OAuth2, .auth_data = json::to_compact(Auth{auth::OAuth2{config}})};
    const std::int32_t id = insert_request(*db, request)->id;

    auto moved = migrate_oauth_secrets(*db, store);
    ASSERT_TRUE(moved);
    // Two secrets reach the keyring but the count is 1, because it does not count the entries
    // written; here it matches the single access token.
    EXPECT_EQ(*moved, 1u);
    // The account is built from the collection id and the request id, as in
    // oauth2:col_1_1:access_token for ids 1 and 1.
    const std::string prefix = "oauth2:col_" + std::to_string(collection) + "_" + std::to_string(id) + ":";
    EXPECT_EQ(secret_tool_lookup(prefix + "access_token"), "moved-access");
    EXPECT_EQ(secret_tool_lookup(prefix + "client_secret"), "moved-secret");
    EXPECT_EQ(get_setting(*db, "keyring_migrated"), "true");
    // The database is new and holds a single request, so the query needs no WHERE clause.
    SQLite::Statement row(db->connection, "SELECT auth_data FROM collection_requests");
    ASSERT_TRUE(row.executeStep());
    // Both secrets begin with "moved-", so one search shows that neither is left in the row.
    EXPECT_THAT(row.getColumn(0).getString(), ::testing::Not(HasSubstr("moved-")));
    const std::string moved_id = "col_" + std::to_string(collection) + "_" + std::to_string(id);
    // Cleans up the shared keyring and also confirms that the entries can be reached by the id
    // without its category prefix.
    EXPECT_EQ(delete_secret(store, moved_id, "access_token"), true);
    EXPECT_EQ(delete_secret(store, moved_id, "client_secret"), true);
}

TEST_F(UnlockedKeyring, ReadsBackWhatWasStored) {
    if (keyring_phase() != "unlocked") GTEST_SKIP() << "runs in the unlocked phase of run_keyring_tests.sh";
    ASSERT_TRUE(check_secret_store(store));
    const std::string unicode = "s\u00e4cret \u2603\nline two";
    // Flattens the result for the comparisons below. A failed load would also become nullopt and
    // look like a missing entry, so the success check has to come first.
    auto read = [&](const char* field) {
        auto secret = load_secret(store, "col_3_4", field);
        EXPECT_TRUE(secret) << display(secret.error());
        return secret.value_or(std::nullopt);
    };
    ASSERT_TRUE(store_secret(store, "col_3_4", "client_secret", unicode));
    EXPECT_EQ(read("client_secret"), unicode);
    // A field that was never stored is a successful load holding nothing, not an error.
    EXPECT_EQ(read("access_token"), std::nullopt);
    EXPECT_EQ(delete_secret(store, "col_3_4", "client_secret"), true);
    EXPECT_EQ(read("client_secret"), std::nullopt);
}

TEST_F(UnlockedKeyring, LeavesAnEntryForTheLockedPhase) {
    if (keyring_phase() != "unlocked") GTEST_SKIP() << "runs in the unlocked phase of run_keyring_tests.sh";
    // Deliberately not deleted: the locked phase reads and deletes this entry to see the refusal,
    // so the unlocked phase must run first on the same keyring.
    ASSERT_TRUE(store_secret(store, "probe", "access_token", "locked-away"));
}

TEST_F(LockedKeyring, RefusesAtOnceWithoutPrompting) {
    if (keyring_phase() != "locked") GTEST_SKIP() << "runs in the locked phase of run_keyring_tests.sh";
    auto written = store_secret(store, "0_client", "access_token", "x");
    ASSERT_FALSE(written);
    // The wording is "Failed to store secret", whereas the hung and absent phases expect "Failed
    // to create keyring entry". The message therefore tells a locked keyring from a service that
    // gives no answer.
    EXPECT_EQ(display(written.error()),
              "IO error: Failed to store secret in keyring 'oauth2:0_client:access_token': Couldn't access platform "
              "secure storage: the keyring is locked");

    auto deleted = delete_secret(store, "probe", "access_token");
    ASSERT_FALSE(deleted);
    EXPECT_EQ(display(deleted.error()),
              "IO error: Failed to delete keyring entry 'oauth2:probe:access_token': Couldn't access platform secure "
              "storage: the keyring is locked");
    // A missing entry is still reported as false while the keyring is locked, so the lock matters
    // only once a matching entry has been found.
    EXPECT_EQ(delete_secret(store, "never", "access_token"), false);

    auto read = load_secret(store, "probe", "access_token");
    ASSERT_FALSE(read);
    EXPECT_EQ(display(read.error()),
              "IO error: Failed to read keyring entry 'oauth2:probe:access_token': Couldn't access platform secure "
              "storage: the keyring is locked");
    auto usable = check_secret_store(store);
    ASSERT_FALSE(usable);
    // The service answers here, yet a locked keyring still counts as unreachable for callers that
    // decide whether secrets can be kept.
    EXPECT_TRUE(secret_store_unreachable(usable.error())) << display(usable.error());
}

TEST_F(LockedKeyring, LeavesRowsAndTheMoveForTheNextStart) {
    if (keyring_phase() != "locked") GTEST_SKIP() << "runs in the locked phase of run_keyring_tests.sh";
    TempDir temp;
    auto db = open_file_database(temp.path);
    ASSERT_TRUE(db);
    const std::int32_t collection = create_collection(*db, "C")->front().id;
    OAuth2Config config = default_oauth2_config();
    config.access_token = "kept-access";
    const std::string auth_data = json::to_compact(Auth{auth::OAuth2{config}});
    ASSERT_TRUE(insert_request(*db, NewSavedRequest{.collection_id = collection, .name = "r", .method = "GET",
                                                    .url = "u", .auth_type = AuthKind::OAuth2,
                                                    .auth_data = auth_data}));
    // The locked keyring is not an error of the move: it succeeds with nothing moved. Comparing
    // with 0u would fail on an error result too.
    EXPECT_EQ(migrate_oauth_secrets(*db, store), 0u);
    SQLite::Statement row(db->connection, "SELECT auth_data FROM collection_requests");
    ASSERT_TRUE(row.executeStep());
    // The row must stay identical byte for byte, since it still holds the sole copy of the token.
    EXPECT_EQ(row.getColumn(0).getString(), auth_data);
    // With the setting absent, the next start tries the move again.
    EXPECT_EQ(get_setting(*db, "keyring_migrated"), std::nullopt);
}

TEST(HungKeyring, EveryCallGivesUpAfterItsTimeout) {
    if (keyring_phase() != "hung") GTEST_SKIP() << "runs in the hung phase of run_keyring_tests.sh";
    // The limit is passed in explicitly, and the same 1500 ms has to appear in both messages
    // below.
    SecretStore store = make_libsecret_secret_store({.timeout = std::chrono::milliseconds(1500)});
    auto written = store_secret(store, "0_client", "access_token", "x");
    ASSERT_FALSE(written);
    EXPECT_EQ(display(written.error()),
              "IO error: Failed to create keyring entry 'oauth2:0_client:access_token': Couldn't access platform "
              "secure storage: no answer from the Secret Service within 1500 ms");
    auto deleted = delete_secret(store, "0_client", "access_token");
    ASSERT_FALSE(deleted);
    EXPECT_THAT(display(deleted.error()), HasSubstr("no answer from the Secret Service within 1500 ms"));
}

TEST(AbsentKeyring, CallsFailWithTheStoreUnreachable) {
    if (keyring_phase() != "absent") GTEST_SKIP() << "runs in the absent phase of run_keyring_tests.sh";
    SecretStore store = make_libsecret_secret_store();
    auto written = store_secret(store, "0_client", "access_token", "x");
    ASSERT_FALSE(written);
    // Only the start is compared, because the reason after it can differ between a bus without the
    // service and no bus at all.
    EXPECT_THAT(display(written.error()),
                StartsWith("IO error: Failed to create keyring entry 'oauth2:0_client:access_token': Couldn't "
                           "access platform secure storage: "));
    auto deleted = delete_secret(store, "0_client", "access_token");
    ASSERT_FALSE(deleted);
    EXPECT_THAT(display(deleted.error()), HasSubstr("Couldn't access platform secure storage: "));
    // Callers tell this case apart by classifying the error, not by its text, so both errors are
    // put through the same check.
    for (const AppError& error : {written.error(), deleted.error()}) {
        EXPECT_TRUE(secret_store_unreachable(error)) << display(error);
    }
    auto read = load_secret(store, "0_client", "access_token");
    ASSERT_FALSE(read);
    EXPECT_TRUE(secret_store_unreachable(read.error())) << display(read.error());
    auto usable = check_secret_store(store);
    ASSERT_FALSE(usable);
    EXPECT_TRUE(secret_store_unreachable(usable.error())) << display(usable.error());
}

// gnome-keyring with no keyring at all: making one would need a prompt, so writing fails as unreachable.
TEST(WithoutKeyring, WritesFailWithTheStoreUnreachable) {
    if (keyring_phase() != "without-keyring") GTEST_SKIP() << "runs in the without-keyring phase";
    SecretStore store = make_libsecret_secret_store();
    auto usable = check_secret_store(store);
    ASSERT_FALSE(usable);
    EXPECT_TRUE(secret_store_unreachable(usable.error())) << display(usable.error());
    auto written = store_secret(store, "0_client", "access_token", "x");
    ASSERT_FALSE(written);
    EXPECT_TRUE(secret_store_unreachable(written.error())) << display(written.error());
    // Reading differs from writing here: with no keyring there can be no entry, so the load
    // succeeds and holds nothing. In the absent phase the same call fails.
    auto read = load_secret(store, "0_client", "access_token");
    ASSERT_TRUE(read) << display(read.error());
    EXPECT_EQ(*read, std::nullopt);
}

}  // namespace
}  // namespace brimlet::test
