/*
 * Runs the one-time move of OAuth 2.0 secrets out of the database rows, using a database file in a
 * temporary directory and a fake store that records entries and can be told to refuse them. The
 * tests put saved requests or history rows in place, call migrate_oauth_secrets, and then look at
 * the store's entries, the text left in the rows and the keyring_migrated setting. That setting
 * decides whether a later start repeats the move, so the failure cases check that it stays unset
 * while secrets are still in the rows. Log messages are captured from just before the call, which
 * keeps the setup out of them.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <SQLiteCpp/Statement.h>

#include "data/json_forms.hpp"
#include "data/json_records.hpp"
#include "services/migrate_oauth_secrets.hpp"
#include "storage/collections.hpp"
#include "storage/history.hpp"
#include "support/captured_log.hpp"
#include "support/fake_secret_store.hpp"
#include "support/temp_dir.hpp"

namespace brimlet::test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Pair;
using ::testing::UnorderedElementsAre;

// The move logs under the same target as the secret store, so a capture can also hold the store's
// own debug messages. That is why several tests filter by level.
constexpr std::string_view store_log_target = "brimlet_client::services::secret_store";

// An empty argument stands for a secret the row does not have. The client id, token URL and expiry
// are fixed so that tests can check that they survive the emptying.
OAuth2Config config_with(std::string access, std::string refresh, std::string client_secret) {
    OAuth2Config config = default_oauth2_config();
    config.client_id = "client";
    config.token_url = "https://idp.test/token";
    config.access_token = std::move(access);
    config.refresh_token = std::move(refresh);
    config.client_secret = std::move(client_secret);
    config.token_expiry = "2030-01-01T00:00:00Z";
    return config;
}

// The row text an older version wrote: the request with its OAuth 2.0 settings whole.
std::string old_request_data(const OAuth2Config& config) {
    HttpRequest request{.method = parse_http_method("GET"), .url = "https://api.test/"};
    // Serialized without auth, the request contains "auth":null, which gives the next step a fixed
    // place to put the full settings.
    std::string text = serialize_http_request(request);
    const std::string null_auth = "\"auth\":null";
    // Searching from the end replaces the last match. If the serializer stopped writing a null
    // auth, rfind would return npos and replace would throw, so the helper can't quietly return a
    // request without secrets.
    text.replace(text.rfind(null_auth), null_auth.size(), "\"auth\":" + json::to_compact(Auth{auth::OAuth2{config}}));
    return text;
}

// Every test gets its own directory, database, collection and fake store, so nothing carries over
// and ids can be built into account names without clashes.
struct MigrationTest : ::testing::Test {
    void SetUp() override {
        auto opened = open_file_database(temp.path);
        // A fatal failure in SetUp keeps the test body from running, so the tests can dereference
        // db without checking it.
        ASSERT_TRUE(opened);
        db.emplace(std::move(*opened));
        collection = create_collection(*db, "C")->front().id;
    }

    // The kind is stored beside the auth text and is not derived from it, which lets a test save a
    // row whose two parts disagree. The returned id becomes part of the account name.
    std::int32_t save_request(const std::string& auth_data, AuthKind kind = AuthKind::OAuth2) {
        NewSavedRequest request{.collection_id = collection, .name = "r", .method = "GET", .url = "https://api.test/",
                                .auth_type = kind, .auth_data = auth_data};
        return insert_request(*db, request)->id;
    }

    std::int32_t record_history(const std::string& request_data) {
        EXPECT_TRUE(insert_history(*db, "GET", "https://api.test/", 200, 5, request_data, std::nullopt));
        // SQLite keeps the last row id per connection, so it has to be read before anything else
        // is inserted through this one.
        return static_cast<std::int32_t>(db->connection.getLastInsertRowid());
    }

    std::string auth_data_of(std::int32_t id) {
        SQLite::Statement query(db->connection, "SELECT auth_data FROM collection_requests WHERE id = ?1");
        query.bind(1, id);
        // The step result is not checked because getColumn throws when there is no row, so a wrong
        // id fails the test rather than giving an empty text.
        query.executeStep();
        return query.getColumn(0).getString();
    }

    std::string request_data_of(std::int32_t id) {
        SQLite::Statement query(db->connection, "SELECT request_data FROM request_history WHERE id = ?1");
        query.bind(1, id);
        query.executeStep();
        return query.getColumn(0).getString();
    }

    OAuth2Config stored_config(const std::string& auth_json) {
        auto auth = deserialize_auth(auth_json);
        EXPECT_TRUE(auth);
        // std::get throws if the row now holds another kind of auth, so a rewrite that changed the
        // kind would show up here.
        return std::get<auth::OAuth2>(*auth).config;
    }

    // Members are destroyed in reverse order, so the database closes before its directory is
    // removed.
    TempDir temp;
    // Optional because the database can be opened only in SetUp, where a failure can still be
    // reported.
    std::optional<Database> db;
    std::int32_t collection = 0;
    FakeSecretStore fake = make_fake_secret_store();
};

TEST_F(MigrationTest, MovesTokensOfSavedRequestsAndHistoryRowsAndEmptiesTheRows) {
    const std::int32_t first = save_request(json::to_compact(Auth{auth::OAuth2{config_with("A1", "R1", "S1")}}));
    const std::int32_t second = save_request(json::to_compact(Auth{auth::OAuth2{config_with("A2", "", "")}}));
    const std::int32_t row = record_history(old_request_data(config_with("H1", "HR", "HS")));
    CapturedLog log(store_log_target);

    auto moved = migrate_oauth_secrets(*db, fake.store);
    ASSERT_TRUE(moved);
    // Seven secrets are stored from three rows, and the count is 3: one for each row's access
    // token.
    EXPECT_EQ(*moved, 3u);
    EXPECT_THAT(log.texts(spdlog::level::info), ElementsAre("Keyring migration complete: 3 tokens migrated"));

    const std::string col1 = "oauth2:col_" + std::to_string(collection) + "_" + std::to_string(first) + ":";
    // The second request has just an access token. Its empty refresh token and client secret must
    // not create entries, which the exact match below would reveal.
    const std::string col2 = "oauth2:col_" + std::to_string(collection) + "_" + std::to_string(second) + ":";
    const std::string hist = "oauth2:hist_" + std::to_string(row) + ":";
    EXPECT_THAT(fake.entries(),
                UnorderedElementsAre(Pair(col1 + "access_token", "A1"), Pair(col1 + "refresh_token", "R1"),
                                     Pair(col1 + "client_secret", "S1"), Pair(col2 + "access_token", "A2"),
                                     Pair(hist + "access_token", "H1"), Pair(hist + "refresh_token", "HR"),
                                     Pair(hist + "client_secret", "HS")));

    for (std::int32_t id : {first, second}) {
        const OAuth2Config emptied = stored_config(auth_data_of(id));
        EXPECT_EQ(emptied.access_token, "");
        EXPECT_EQ(emptied.refresh_token, "");
        EXPECT_EQ(emptied.client_secret, "");
        EXPECT_EQ(emptied.client_id, "client");
        // Only secrets are removed; the expiry is still needed to judge the token once it is read
        // back from the store.
        EXPECT_EQ(emptied.token_expiry, "2030-01-01T00:00:00Z");
    }
    auto history_request = deserialize_http_request(request_data_of(row));
    ASSERT_TRUE(history_request);
    const auto& history_config = std::get<auth::OAuth2>(*history_request->auth).config;
    EXPECT_EQ(history_config.access_token, "");
    EXPECT_EQ(history_config.client_secret, "");
    EXPECT_EQ(history_config.token_url, "https://idp.test/token");
    EXPECT_EQ(get_setting(*db, "keyring_migrated"), "true");
}

TEST_F(MigrationTest, ASecondStartSkipsTheMoveWithoutTouchingTheStore) {
    // Set before the call to stand for an earlier start that finished the move.
    ASSERT_TRUE(set_setting(*db, "keyring_migrated", "true"));
    const std::int32_t id = save_request(json::to_compact(Auth{auth::OAuth2{config_with("A", "", "")}}));
    const std::string before = auth_data_of(id);
    CapturedLog log(store_log_target);

    EXPECT_EQ(migrate_oauth_secrets(*db, fake.store), 0u);
    // Rows and entries alone would not reveal a mere availability check, so the calls to the store
    // are counted as well.
    EXPECT_EQ(fake.calls(), 0);
    EXPECT_EQ(auth_data_of(id), before);
    ASSERT_EQ(log.records().size(), 1u);
    EXPECT_EQ(log.records()[0].level, spdlog::level::debug);
    EXPECT_EQ(log.records()[0].text, "Keyring migration already completed, skipping");
}

TEST_F(MigrationTest, AnotherSpellingOfTrueLetsTheMoveRunAgain) {
    // The setting is compared exactly, so "True" does not count as done. The move runs and
    // replaces it with "true".
    ASSERT_TRUE(set_setting(*db, "keyring_migrated", "True"));
    save_request(json::to_compact(Auth{auth::OAuth2{config_with("A", "", "")}}));
    EXPECT_EQ(migrate_oauth_secrets(*db, fake.store), 1u);
    EXPECT_EQ(get_setting(*db, "keyring_migrated"), "true");
}

TEST_F(MigrationTest, ARefreshTokenAloneIsStoredWithoutCounting) {
    const std::int32_t id = save_request(json::to_compact(Auth{auth::OAuth2{config_with("", "R", "")}}));
    // The refresh token is stored and removed from the row, yet the result is 0, so a result of 0
    // does not mean that nothing changed.
    EXPECT_EQ(migrate_oauth_secrets(*db, fake.store), 0u);
    const std::string account =
        "oauth2:col_" + std::to_string(collection) + "_" + std::to_string(id) + ":refresh_token";
    EXPECT_THAT(fake.entries(), ElementsAre(Pair(account, "R")));
    EXPECT_EQ(stored_config(auth_data_of(id)).refresh_token, "");
}

TEST_F(MigrationTest, RowsThatDoNotReadOrHoldOtherAuthAreLeftAlone) {
    // Holds an access token but lacks most of the OAuth 2.0 fields, so it does not parse and its
    // token must stay where it is.
    const std::string broken = "{\"OAuth2\":{\"grant_type\":\"AuthorizationCode\",\"access_token\":\"A\"}}";
    const std::int32_t unreadable = save_request(broken);
    const std::string basic = json::to_compact(Auth{auth::Basic{"user", "pass"}});
    // Saved under the default OAuth2 kind although the text is Basic auth, so the stored kind
    // can't be what keeps this row out.
    const std::int32_t other_kind = save_request(basic);
    const std::int32_t plain_history = record_history("{\"not\":\"a request\"}");

    EXPECT_EQ(migrate_oauth_secrets(*db, fake.store), 0u);
    EXPECT_EQ(auth_data_of(unreadable), broken);
    EXPECT_EQ(auth_data_of(other_kind), basic);
    EXPECT_EQ(request_data_of(plain_history), "{\"not\":\"a request\"}");
    EXPECT_THAT(fake.entries(), IsEmpty());
    // Rows that can't be moved at all don't hold the setting back; otherwise every start would go
    // through them again.
    EXPECT_EQ(get_setting(*db, "keyring_migrated"), "true");
}

TEST_F(MigrationTest, ARowWhoseSecretsCannotBeStoredKeepsThemAndTheMoveRunsAgain) {
    const std::int32_t failing = save_request(json::to_compact(Auth{auth::OAuth2{config_with("A1", "R1", "S1")}}));
    const std::int32_t fine = save_request(json::to_compact(Auth{auth::OAuth2{config_with("A2", "", "")}}));
    const std::int32_t row = record_history(old_request_data(config_with("H", "", "HS")));
    const std::string failing_before = auth_data_of(failing);
    const std::string row_before = request_data_of(row);
    // One secret in each of two rows is refused. A row is emptied only if all its secrets were
    // stored, so A1 and S1 must stay in the first row although they were not refused themselves.
    fake.fail_account("oauth2:col_" + std::to_string(collection) + "_" + std::to_string(failing) + ":refresh_token");
    fake.fail_account("oauth2:hist_" + std::to_string(row) + ":client_secret");

    auto first_run = migrate_oauth_secrets(*db, fake.store);
    ASSERT_TRUE(first_run);
    EXPECT_EQ(auth_data_of(failing), failing_before);
    EXPECT_EQ(request_data_of(row), row_before);
    // A refusal affects its own row alone; the request saved after the failing one is still moved.
    EXPECT_EQ(stored_config(auth_data_of(fine)).access_token, "");
    EXPECT_EQ(get_setting(*db, "keyring_migrated"), std::nullopt);

    // Next start, with a store that takes everything: the rest moves and the move is done.
    FakeSecretStore working = make_fake_secret_store();
    auto second_run = migrate_oauth_secrets(*db, working.store);
    ASSERT_TRUE(second_run);
    // The count is 2, for A1 and H. A2 left its row in the first run, so it is neither counted nor
    // stored again.
    EXPECT_EQ(*second_run, 2u);
    EXPECT_EQ(stored_config(auth_data_of(failing)).refresh_token, "");
    EXPECT_THAT(request_data_of(row), ::testing::Not(HasSubstr("HS")));
    EXPECT_EQ(working.entries().size(), 5u);  // A1, R1, S1, H, HS
    EXPECT_EQ(get_setting(*db, "keyring_migrated"), "true");
}

TEST_F(MigrationTest, AnUnreachableStoreChangesNoRow) {
    const std::int32_t id = save_request(json::to_compact(Auth{auth::OAuth2{config_with("A", "", "")}}));
    const std::string before = auth_data_of(id);
    fake.set_unreachable(true);
    // An unreachable store gives a successful result of 0, so a start without a keyring is not
    // treated as a failure.
    EXPECT_EQ(migrate_oauth_secrets(*db, fake.store), 0u);
    EXPECT_EQ(auth_data_of(id), before);
    EXPECT_EQ(get_setting(*db, "keyring_migrated"), std::nullopt);
}

TEST_F(MigrationTest, TransientSecretsAloneAreEmptiedWithoutStoring) {
    OAuth2Config config = config_with("", "", "");
    // These three values matter only while a sign-in is under way. They are wiped from the row
    // without being stored, even when there is no token beside them.
    config.device_code = "device";
    config.user_code = "USER-CODE";
    config.pkce_verifier = "verifier";
    const std::int32_t id = save_request(json::to_compact(Auth{auth::OAuth2{config}}));
    EXPECT_EQ(migrate_oauth_secrets(*db, fake.store), 0u);
    const OAuth2Config emptied = stored_config(auth_data_of(id));
    EXPECT_EQ(emptied.device_code, "");
    EXPECT_EQ(emptied.user_code, "");
    EXPECT_EQ(emptied.pkce_verifier, std::nullopt);
    EXPECT_THAT(fake.entries(), IsEmpty());
}

TEST_F(MigrationTest, AQueryThatCannotBePreparedIsLoggedAndDoesNotHoldTheMoveBack) {
    // With the table gone the query can't even be prepared. That is logged as a warning, and the
    // history rows are still moved and the setting written.
    db->connection.exec("DROP TABLE collection_requests");
    const std::int32_t row = record_history(old_request_data(config_with("H", "", "")));
    CapturedLog log(store_log_target);
    EXPECT_EQ(migrate_oauth_secrets(*db, fake.store), 1u);
    auto warnings = log.texts(spdlog::level::warn);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0], "Failed to query collection_requests for migration: no such table: collection_requests");
    EXPECT_EQ(fake.entries().count("oauth2:hist_" + std::to_string(row) + ":access_token"), 1u);
    EXPECT_EQ(get_setting(*db, "keyring_migrated"), "true");
}

TEST_F(MigrationTest, AQueryThatFailsAtItsFirstStepEndsTheMoveWithAnError) {
    const std::int32_t row = record_history(old_request_data(config_with("H", "", "")));
    db->connection.exec("DROP TABLE collection_requests");
    // The view offers the columns under the table's name, so preparing succeeds. The error comes
    // at the first step, because abs of the smallest 64-bit integer has no positive result that
    // fits.
    db->connection.exec(
        "CREATE VIEW collection_requests AS SELECT 1 AS id, 1 AS collection_id, 'n' AS name, 'oauth2' AS auth_type, "
        "'x' AS auth_data WHERE abs(-9223372036854775808) > 0");
    auto moved = migrate_oauth_secrets(*db, fake.store);
    ASSERT_FALSE(moved);
    EXPECT_TRUE(std::holds_alternative<app_error::DatabaseError>(moved.error().kind));
    EXPECT_EQ(app_error_display(moved.error()), "Database error: integer overflow");
    EXPECT_THAT(fake.entries(), IsEmpty());
    // The move ends before it reaches the history, so H is still in its row and the whole move can
    // be repeated.
    EXPECT_THAT(request_data_of(row), HasSubstr("\"access_token\":\"H\""));
    EXPECT_EQ(get_setting(*db, "keyring_migrated"), std::nullopt);
}

TEST_F(MigrationTest, AFailedRewriteLeavesTheSettingUnwritten) {
    save_request(json::to_compact(Auth{auth::OAuth2{config_with("A", "", "")}}));
    // The trigger aborts any update of a saved request, while reading still works, so the failure
    // falls after the secret has been stored.
    db->connection.exec(
        "CREATE TRIGGER refuse BEFORE UPDATE ON collection_requests BEGIN SELECT RAISE(ABORT, 'read only'); END");
    // The token counts as moved because it reached the store before the rewrite failed. Storing
    // first means a failure here leaves two copies rather than none, and the unset setting lets
    // the next start try again.
    EXPECT_EQ(migrate_oauth_secrets(*db, fake.store), 1u);
    EXPECT_EQ(get_setting(*db, "keyring_migrated"), std::nullopt);
}

}  // namespace
}  // namespace brimlet::test
