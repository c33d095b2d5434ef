/*
 * Exercises the stored environments through insert, update, list and delete, against the database
 * that the shared fixture provides. Most tests write through the storage functions and read back
 * through list_environments. Where the exact stored text matters, they look at the columns with
 * raw SQL, or plant text there that the storage functions would not write. Rows are addressed by
 * literal ids counted from 1, so a test relies on starting with an empty table and on the order of
 * its own inserts.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "storage/environments.hpp"
#include "storage_fixture.hpp"
#include "support/captured_log.hpp"

namespace brimlet::test {
namespace {

using ::testing::HasSubstr;

using EnvironmentsTest = StorageTest;

// "dev" sorts before "staging" by name, so finding it at the back shows that the list follows
// insertion order and not the alphabet.
TEST_F(EnvironmentsTest, ANewEnvironmentComesLastAndEmpty) {
    ASSERT_TRUE(insert_environment(*db, "staging"));
    auto id = insert_environment(*db, "dev");
    ASSERT_TRUE(id);
    EXPECT_EQ(*id, 2);
    auto environments = list_environments(*db);
    ASSERT_TRUE(environments);
    ASSERT_EQ(environments->size(), 2u);
    const EnvironmentRecord& last = environments->back();
    EXPECT_EQ(last.name, "dev");
    EXPECT_TRUE(last.variables.empty());
    EXPECT_TRUE(last.secret_keys.empty());
    EXPECT_EQ(last.default_endpoint, std::nullopt);
}

TEST_F(EnvironmentsTest, ANameInUseIsRefusedOnInsertAndUpdate) {
    ASSERT_TRUE(insert_environment(*db, "dev"));
    ASSERT_TRUE(insert_environment(*db, "prod"));
    auto duplicate = insert_environment(*db, "dev");
    ASSERT_FALSE(duplicate);
    // The database's own constraint message has to survive into the displayed error, since it
    // names the column that clashed.
    EXPECT_THAT(app_error_display(duplicate.error()), HasSubstr("UNIQUE constraint failed: environments.name"));

    // Id 2 is "prod". The call also carries a new variable, so the checks below show that a
    // refused rename leaves the variables unwritten too.
    auto clash = update_environment(*db, 2, "dev", {{"a", "b"}}, std::nullopt, {});
    ASSERT_FALSE(clash);
    auto environments = list_environments(*db);
    ASSERT_TRUE(environments);
    EXPECT_EQ(environments->back().name, "prod");
    EXPECT_TRUE(environments->back().variables.empty());
}

TEST_F(EnvironmentsTest, UpdateWritesCompactJsonAndReadsBack) {
    ASSERT_TRUE(insert_environment(*db, "dev"));
    // The quotes and the non-ASCII letter test escaping: in the stored JSON the quotes gain
    // backslashes, while the letter stays as plain UTF-8 instead of becoming an escape sequence.
    const StoredPairs variables = {{"host", "api.test"}, {"token", "a \"quoted\" \u00fc"}};
    ASSERT_TRUE(update_environment(*db, 1, "development", variables, "https://api.test/v1", {"token"}));
    EXPECT_EQ(text_of("SELECT variables FROM environments"),
              "[[\"host\",\"api.test\"],[\"token\",\"a \\\"quoted\\\" \u00fc\"]]");
    EXPECT_EQ(text_of("SELECT secret_keys FROM environments"), "[\"token\"]");

    auto environments = list_environments(*db);
    ASSERT_TRUE(environments);
    EXPECT_EQ(environments->front(), (EnvironmentRecord{1, "development", variables, "https://api.test/v1", {"token"}}));

    // Empty arguments overwrite what was there instead of meaning "keep". Both lists are stored as
    // "[]", hence "[][]" when joined, and the endpoint is cleared.
    ASSERT_TRUE(update_environment(*db, 1, "development", {}, std::nullopt, {}));
    EXPECT_EQ(text_of("SELECT variables || secret_keys FROM environments"), "[][]");
    EXPECT_EQ(list_environments(*db)->front().default_endpoint, std::nullopt);
}

TEST_F(EnvironmentsTest, UnreadableJsonColumnsReadAsEmptyLists) {
    // Row a shows that blanks around the JSON are accepted but an object is not a list. In row b,
    // trailing text or a single non-string element empties the whole list, so the valid "k" is not
    // kept. Row c shows that one bad column leaves the other readable.
    exec("INSERT INTO environments (name, variables, secret_keys) VALUES "
         "('a', ' [[\"k\",\"v\"]] ', '{\"not\":\"a list\"}'), "
         "('b', '[[\"k\",\"v\"]] trailing', '[\"k\", 1]'), "
         "('c', '[[\"k\",\"v\"]]', 'not json')");
    auto environments = list_environments(*db);
    ASSERT_TRUE(environments);
    ASSERT_EQ(environments->size(), 3u);
    EXPECT_EQ((*environments)[0].variables, (StoredPairs{{"k", "v"}}));
    EXPECT_TRUE((*environments)[0].secret_keys.empty());
    EXPECT_TRUE((*environments)[1].variables.empty());
    EXPECT_TRUE((*environments)[1].secret_keys.empty());
    EXPECT_EQ((*environments)[2].variables, (StoredPairs{{"k", "v"}}));
}

TEST_F(EnvironmentsTest, InvalidUtf8CannotBeWrittenAsJson) {
    ASSERT_TRUE(insert_environment(*db, "dev"));
    // The byte 0xff cannot occur in UTF-8, so serialization fails and the column keeps the "[]" it
    // had from the insert.
    auto written = update_environment(*db, 1, "dev", {{"k", "\xff"}}, std::nullopt, {});
    ASSERT_FALSE(written);
    EXPECT_TRUE(std::holds_alternative<app_error::SerializationError>(written.error().kind));
    EXPECT_EQ(text_of("SELECT variables FROM environments"), "[]");
}

// One damaged column value. The column name is used both in the SQL and in the expected message,
// and reader_message is the tail of that message.
struct MalformedList {
    const char* column;
    const char* text;
    const char* reader_message;
};

// A list that does not read shows as empty, is logged, and a save over it is refused with the column left as it was.
TEST_F(EnvironmentsTest, UnreadableListsAreReportedAndNeverOverwritten) {
    // Columns in the messages count from 1 within the stored text. In [["k",1]] the number is the
    // 7th character, and in [["k","v","x"]] the third string begins at the 11th. For "not json"
    // the reader stops at column 2, where "null" would need a "u".
    const MalformedList cases[] = {
        {"variables", R"({"k":"v"})", "invalid type: map, expected a sequence at line 1 column 0"},
        {"variables", R"([["k"]])", "invalid length 1, expected a tuple of size 2 at line 1 column 6"},
        {"variables", R"([["k","v","x"]])", "trailing characters at line 1 column 11"},
        {"variables", R"([["k",1]])", "invalid type: integer `1`, expected a string at line 1 column 7"},
        {"variables", "not json", "expected ident at line 1 column 2"},
        {"secret_keys", R"(["k", 1])", "invalid type: integer `1`, expected a string at line 1 column 7"},
        {"secret_keys", "[\"k\"] x", "trailing characters at line 1 column 7"},
    };
    for (const MalformedList& c : cases) {
        SCOPED_TRACE(std::string(c.column) + " " + c.text);
        // The same ids are inserted for each case, so the rows of the previous one must go first.
        exec("DELETE FROM environments");
        exec("INSERT INTO environments (id, name, variables, secret_keys) VALUES "
             "(4, 'dev', '[[\"host\",\"h\"]]', '[\"host\"]'), (5, 'prod', '[[\"k\",\"v\"]]', '[]')");
        // SQL parameters can stand for values but not for column names, so the name is joined into
        // the statement, while the damaged text is bound and needs no quoting.
        SQLite::Statement broken(db->connection, std::string("UPDATE environments SET ") + c.column +
                                                     " = ?1 WHERE id = 4");
        broken.bind(1, c.text);
        broken.exec();
        const std::string expected_error =
            std::string("Stored ") + c.column + " of environment 4 could not be read: " + c.reader_message;

        // Created anew in each round, so the comparison below sees exactly one error, that of the
        // current case.
        CapturedLog log("brimlet_client::storage");
        auto environments = list_environments(*db);
        ASSERT_TRUE(environments);
        ASSERT_EQ(environments->size(), 2u);
        const EnvironmentRecord& dev = environments->front();
        EXPECT_EQ(dev.name, "dev");
        EXPECT_TRUE(std::string(c.column) == "variables" ? dev.variables.empty() : dev.secret_keys.empty());
        EXPECT_EQ(log.texts(spdlog::level::err), std::vector<std::string>{expected_error});

        // Valid values are offered for both lists, yet one unreadable column is enough to refuse
        // the whole save. The name and endpoint differ from the stored ones so that a partial
        // write would show.
        auto saved = update_environment(*db, 4, "dev2", {{"new", "1"}}, "http://127.0.0.1", {});
        ASSERT_FALSE(saved);
        ASSERT_TRUE(std::holds_alternative<app_error::DatabaseError>(saved.error().kind));
        EXPECT_EQ(app_error_display(saved.error()),
                  "Database error: " + expected_error +
                      ". Saving would replace them, so the environment was not saved.");
        EXPECT_EQ(text_of(std::string("SELECT ") + c.column + " FROM environments WHERE id = 4"), c.text);
        EXPECT_EQ(text_of("SELECT name FROM environments WHERE id = 4"), "dev");
        EXPECT_EQ(text_of("SELECT default_endpoint FROM environments WHERE id = 4"), "<none>");

        // The other environment still saves.
        ASSERT_TRUE(update_environment(*db, 5, "prod", {{"k", "w"}}, std::nullopt, {"k"}));
        EXPECT_EQ(text_of("SELECT variables || secret_keys FROM environments WHERE id = 5"), "[[\"k\",\"w\"]][\"k\"]");
    }
}

TEST_F(EnvironmentsTest, DeleteRemovesTheRow) {
    ASSERT_TRUE(insert_environment(*db, "dev"));
    ASSERT_TRUE(delete_environment(*db, 1));
    // Deleting an id that is already gone counts as success, so callers need not check for the row
    // first.
    ASSERT_TRUE(delete_environment(*db, 1));
    EXPECT_TRUE(list_environments(*db)->empty());
}

}  // namespace
}  // namespace brimlet::test
