/*
 * Tests the life of history rows on a real database file: inserting, trimming to 500, listing,
 * searching, reading one row, deleting and clearing. Small tests add rows through record, which
 * inserts and then trims, while tests of the limits fill the table with direct SQL and so can
 * exceed the limit first. Expected ids follow from insertion order in a table that starts empty,
 * so adding or moving an insert shifts the numbers below it.
 */
#include <chrono>

#include <SQLiteCpp/Transaction.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "storage/history.hpp"
#include "storage/history_entries.hpp"
#include "storage_fixture.hpp"
#include "util/unicode_case.hpp"

namespace brimlet::test {
namespace {

using HistoryTest = StorageTest;

// Fills the table quickly in one transaction; rows get ids 1..count and urls http://host/{id}.
void fill_history(Database& db, int count) {
    // One transaction spares a disk commit per row. If an insert throws, the destructor rolls the
    // whole batch back.
    SQLite::Transaction transaction(db.connection);
    SQLite::Statement insert(db.connection,
                             "INSERT INTO request_history (method, url, status, duration_ms, timestamp) "
                             "VALUES ('GET', ?1, 200, 5, '1700000000')");
    // The URL number matches the id only on an empty table. A second call continues the ids but
    // starts the URLs again at 1.
    for (int i = 1; i <= count; ++i) {
        insert.bind(1, "http://host/" + std::to_string(i));
        insert.exec();
        // SQLite refuses to bind new values to a statement that has been stepped and not reset.
        insert.reset();
    }
    transaction.commit();
}

// The panel's search: the texts as typed, the needle lower-cased.
Result<std::vector<HistoryEntry>> search(Database& db, const std::string& text, const std::string& method) {
    // The raw text keeps its LIKE wildcards and its case; only the needle for text_match is
    // lowered.
    return search_history_entries(db, text, method, unicode_lower(text));
}

// Records one exchange the way every writer does.
void record(Database& db, const std::string& method, const std::string& url,
            std::optional<std::string> request_data = std::nullopt,
            std::optional<std::string> response_data = std::nullopt) {
    // A failed ASSERT returns from this helper only, so the calling test goes on, marked as
    // failed. Trimming comes second so that the new row is counted.
    ASSERT_TRUE(insert_history(db, method, url, 200, 10, request_data, response_data));
    ASSERT_TRUE(trim_history(db));
}

// A failed result gives an empty list, the same as no match. The callers here expect at least one
// URL, so an error still fails them.
std::vector<std::string> urls(const Result<std::vector<HistoryEntry>>& records) {
    std::vector<std::string> out;
    if (records) {
        for (const auto& r : *records) out.push_back(r.url);
    }
    return out;
}

// The second insert leaves out all optional values, which must read back as unset.
TEST_F(HistoryTest, InsertKeepsEveryFieldAndStampsTheTimeInSeconds) {
    // Taken before the insert and cut to whole seconds like the stored stamp, so it is a lower
    // bound. The upper bound of 60 seconds leaves room for a slow machine.
    const auto before = std::chrono::duration_cast<std::chrono::seconds>(
                            std::chrono::system_clock::now().time_since_epoch())
                            .count();
    ASSERT_TRUE(insert_history(*db, "POST", "http://a.test/", 201, 1234, "{\"req\":1}", "{\"res\":2}"));
    ASSERT_TRUE(insert_history(*db, "WS", "ws://b.test/", std::nullopt, std::nullopt, std::nullopt, std::nullopt));
    auto listed = list_history_entries(*db, "");
    ASSERT_TRUE(listed);
    ASSERT_EQ(listed->size(), 2u);
    EXPECT_EQ((*listed)[0].id, 2);
    EXPECT_EQ((*listed)[1].id, 1);
    auto newest = get_history_entry(*db, 2);
    ASSERT_TRUE(newest);
    EXPECT_EQ(newest->method, "WS");
    EXPECT_EQ(newest->status, std::nullopt);
    EXPECT_EQ(newest->duration_ms, std::nullopt);
    EXPECT_EQ(newest->request_data, std::nullopt);
    auto oldest = get_history_entry(*db, 1);
    ASSERT_TRUE(oldest);
    EXPECT_EQ(oldest->status, 201);
    EXPECT_EQ(oldest->duration_ms, 1234);
    EXPECT_EQ(oldest->request_data, "{\"req\":1}");
    EXPECT_EQ(oldest->response_data, "{\"res\":2}");
    EXPECT_THAT(oldest->timestamp, ::testing::MatchesRegex("[0-9]+"));
    EXPECT_GE(std::stoll(oldest->timestamp), before);
    EXPECT_LE(std::stoll(oldest->timestamp), before + 60);
}

// Works right at the limit: 500 rows plus one makes 501, so one row goes, and ids 2 to 501 remain.
TEST_F(HistoryTest, The501stRecordingDeletesExactlyTheOldestRow) {
    fill_history(*db, 500);
    record(*db, "GET", "http://host/501");
    EXPECT_EQ(count_rows("request_history"), 500);
    EXPECT_EQ(text_of("SELECT MIN(id) FROM request_history"), "2");
    EXPECT_EQ(text_of("SELECT MAX(id) FROM request_history"), "501");
}

TEST_F(HistoryTest, AnOversizedTableLosesItsOldestRowsAtTheNextRecording) {
    // After the delete 699 rows are left and the new one makes 700. Keeping the newest 500 leaves
    // ids 202 to 701, so a single trim removes 200 rows at once.
    fill_history(*db, 700);
    ASSERT_TRUE(delete_history_entry(*db, 3));  // deleting never trims
    EXPECT_EQ(count_rows("request_history"), 699);
    record(*db, "GET", "http://host/701");
    EXPECT_EQ(count_rows("request_history"), 500);
    EXPECT_EQ(text_of("SELECT MIN(id) FROM request_history"), "202");
}

// Checks both sides of the limit: 150 rows are all listed, while 300 rows give ids 300 down to
// 101.
TEST_F(HistoryTest, ListingGivesTheNewest200NewestFirst) {
    fill_history(*db, 150);
    auto listed = list_history_entries(*db, "");
    ASSERT_TRUE(listed);
    EXPECT_EQ(listed->size(), 150u);
    EXPECT_EQ(listed->front().id, 150);

    // Adds ids 151 to 300 to the rows already there.
    fill_history(*db, 150);
    listed = list_history_entries(*db, "");
    ASSERT_TRUE(listed);
    ASSERT_EQ(listed->size(), 200u);
    EXPECT_EQ(listed->front().id, 300);
    EXPECT_EQ(listed->back().id, 101);
}

// The four rows carry the searched words in different columns, so each query shows which columns
// are read and how the text and method filters combine.
TEST_F(HistoryTest, SearchUsesLikePatternsIgnoringAsciiCase) {
    record(*db, "GET", "http://one.test/items");
    record(*db, "PUT", "http://two.test/Gets");
    record(*db, "PATCH", "http://three.test/", "{\"body\":\"forget\"}");
    record(*db, "POST", "http://four.test/a_b", std::nullopt, "{\"ok\":true}");

    // One hit each through the method GET, the URL ending in "Gets" and the request body's
    // "forget", newest first.
    EXPECT_EQ(urls(search(*db, "get", "")),
              (std::vector<std::string>{"http://three.test/", "http://two.test/Gets", "http://one.test/items"}));
    EXPECT_EQ(urls(search(*db, "", "PUT")), std::vector<std::string>{"http://two.test/Gets"});
    EXPECT_EQ(urls(search(*db, "", "p")).size(), 3u);  // PUT, PATCH, POST
    // Both filters must hold: three rows contain "get", but only PATCH also contains "pat".
    EXPECT_EQ(urls(search(*db, "get", "pat")), std::vector<std::string>{"http://three.test/"});
    // The underscore stands for one character, so "o_e" finds "one"; in the next query the percent
    // sign spans any run of characters.
    EXPECT_EQ(urls(search(*db, "o_e", "")), std::vector<std::string>{"http://one.test/items"});
    EXPECT_EQ(urls(search(*db, "t%s", "put")), std::vector<std::string>{"http://two.test/Gets"});
    // Found in the stored response, across a quote and a colon, since the data is searched as
    // plain text and not as parsed JSON.
    EXPECT_EQ(urls(search(*db, "OK\":T", "")), std::vector<std::string>{"http://four.test/a_b"});
    EXPECT_EQ(urls(search(*db, "", "")).size(), 4u);
    EXPECT_TRUE(search(*db, " get", "")->empty());  // nothing is trimmed
}

// The search has a limit of its own, 500, against 200 for the plain list. Filling directly skips
// the trim, so 600 rows match and the newest 500 return.
TEST_F(HistoryTest, SearchReturnsAtMost500) {
    fill_history(*db, 600);
    auto all = search(*db, "host", "");
    ASSERT_TRUE(all);
    EXPECT_EQ(all->size(), 500u);
    EXPECT_EQ(all->front().id, 600);
}

TEST_F(HistoryTest, GetDeleteAndClear) {
    record(*db, "GET", "http://a.test/");
    record(*db, "GET", "http://b.test/");
    auto entry = get_history_entry(*db, 2);
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->url, "http://b.test/");

    ASSERT_TRUE(delete_history_entry(*db, 2));
    // Reading a missing row is an error with a fixed display text, whereas deleting a missing id,
    // as done with 99 below, succeeds.
    auto gone = get_history_entry(*db, 2);
    ASSERT_FALSE(gone);
    EXPECT_EQ(app_error_display(gone.error()), "Database error: Query returned no rows");
    ASSERT_TRUE(delete_history_entry(*db, 99));

    ASSERT_TRUE(clear_history(*db));
    EXPECT_EQ(count_rows("request_history"), 0);
}

// The word is looked for in the request data, wherever it stands there, such as a key or a URL.
// Row 4 has it only in its own url column and is left out. The ids come back in ascending order.
TEST_F(HistoryTest, OAuth2IdsMatchTheWordInAnyCase) {
    record(*db, "GET", "http://a.test/", "{\"auth\":{\"OAuth2\":{}}}");
    record(*db, "GET", "http://b.test/", "{\"url\":\"http://idp.test/oauth2/token\"}");
    record(*db, "GET", "http://c.test/", "{\"auth\":null}");
    record(*db, "GET", "http://oauth2.test/");
    EXPECT_EQ(list_oauth2_history_ids(*db), (std::vector<std::int32_t>{1, 2}));
}

TEST_F(HistoryTest, StatusKeepsItsLow16BitsAndWrongTypesFailTheList) {
    // Written with direct SQL to store a value wider than 16 bits: 70000 - 65536 = 4464 is what
    // the entry reports.
    exec("INSERT INTO request_history (method, url, status, timestamp) VALUES ('GET', 'u', 70000, '1')");
    auto listed = list_history_entries(*db, "");
    ASSERT_TRUE(listed);
    EXPECT_EQ(listed->front().status, 70000 & 0xFFFF);

    // One row whose status is text makes the whole list and the search fail, although the other
    // row is still readable.
    exec("INSERT INTO request_history (method, url, status, timestamp) VALUES ('GET', 'u', 'two hundred', '1')");
    EXPECT_FALSE(list_history_entries(*db, ""));
    EXPECT_FALSE(search(*db, "u", ""));
    exec("DELETE FROM request_history");
    exec("INSERT INTO request_history (method, url, timestamp) VALUES ('GET', 'u', X'3137')");
    EXPECT_FALSE(get_history_entry(*db, 1));
}

}  // namespace
}  // namespace brimlet::test
