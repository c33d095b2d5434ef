/*
 * Tests how history rows are turned into list entries by inserting rows into a fresh database and
 * reading them back through the list and the search. Two results are checked: the badges derived
 * from the stored request text, and the text_match flag derived from a search needle. The search
 * takes both the text as typed, which selects rows, and a lower-cased needle, which sets the flag,
 * so the two can disagree. Most expectations rely on ids counting up from 1 and on the newest row
 * coming first.
 */
#include <gtest/gtest.h>

#include "data/json_forms.hpp"
#include "storage/history.hpp"
#include "storage/history_entries.hpp"
#include "storage_fixture.hpp"
#include "util/unicode_case.hpp"

namespace brimlet::test {
namespace {

using HistoryEntriesTest = StorageTest;

// Builds the stored text with the real serializer, so the badge cases follow the format that
// requests are saved in. An unset body stays distinct from an empty one.
std::string request_json(std::optional<std::string> body, std::optional<Auth> auth, bool multipart) {
    HttpRequest request;
    request.url = "https://h/";
    request.body = std::move(body);
    request.auth = std::move(auth);
    if (multipart) request.multipart_fields.push_back({"f", multipart_value::Text{"v"}});
    return serialize_http_request(request);
}

TEST_F(HistoryEntriesTest, BadgesFollowWhatTheStoredRequestHolds) {
    struct Case {
        std::optional<std::string> request_data;
        bool body, auth, multipart;
    };
    // What counts is presence, not content: an empty body still earns the badge because the
    // optional holds a value, while auth::None earns none. Text that merely contains the words
    // body or multipart must not set a flag, nor may a row with no request data.
    const Case cases[] = {
        {request_json(std::nullopt, std::nullopt, false), false, false, false},
        {request_json("x", std::nullopt, false), true, false, false},
        {request_json(std::nullopt, Auth(auth::None{}), false), false, false, false},
        {request_json(std::nullopt, Auth(auth::BearerToken{"t"}), false), false, true, false},
        {request_json(std::nullopt, std::nullopt, true), false, false, true},
        {request_json("", Auth(auth::Basic{"u", "p"}), true), true, true, true},
        {std::string("{\"query\":\"{ a }\"}"), false, false, false},  // a GraphQL row's own form
        {std::string("not json \"body\": multipart"), false, false, false},
        {std::nullopt, false, false, false},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(insert_history(*db, "GET", "https://h/", 200, 1, c.request_data, std::nullopt));
    }
    auto entries = list_history_entries(*db, "");
    ASSERT_TRUE(entries);
    // Also guards the index arithmetic below, which would run out of range on a shorter list.
    ASSERT_EQ(entries->size(), std::size(cases));
    // Cases were inserted oldest first and are listed newest first, so the index is mirrored: with
    // 9 cases, case 0 is found at entry 8 and case 8 at entry 0.
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const HistoryEntry& entry = (*entries)[std::size(cases) - 1 - i];  // newest first
        const Case& c = cases[i];
        EXPECT_EQ(entry.has_body, c.body) << i;
        EXPECT_EQ(entry.has_auth, c.auth) << i;
        EXPECT_EQ(entry.has_multipart, c.multipart) << i;
    }
}

// One row matches in its URL, one in its response and one only through the LIKE wildcard, which
// separates being found from being a literal match.
TEST_F(HistoryEntriesTest, TheTextMatchIsLiteralAndCaseFreeOverEveryField) {
    ASSERT_TRUE(insert_history(*db, "GET", "https://h/A_B", 200, 1, std::nullopt, std::nullopt));          // id 1
    ASSERT_TRUE(insert_history(*db, "POST", "https://h/axb", 200, 1, std::string("{}"), std::string("x")));  // id 2
    ASSERT_TRUE(insert_history(*db, "PUT", "https://h/", 200, 1, std::string("{\"v\":\"Caf\xc3\x89\"}"),
                               std::string("the A_b in the response")));  // id 3

    // All three rows come back, in the order 3, 2, 1, since "a_b" as a pattern also accepts "axb".
    auto found = search_history_entries(*db, "a_b", "", "a_b");
    ASSERT_TRUE(found);
    // LIKE lets "_" stand for any character; only the literal holders match the text.
    ASSERT_EQ(found->size(), 3u);
    EXPECT_TRUE((*found)[0].text_match);   // in the response
    EXPECT_FALSE((*found)[1].text_match);  // axb
    EXPECT_TRUE((*found)[2].text_match);   // in the URL

    // The typed text and the needle differ on purpose: "caf" finds row 3, and the flag then
    // depends on the needle's é meeting the stored É, which needs more than ASCII folding.
    auto unicode = search_history_entries(*db, "caf", "", "caf\xc3\xa9");
    ASSERT_TRUE(unicode);
    ASSERT_EQ(unicode->size(), 1u);
    EXPECT_TRUE(unicode->front().text_match);

    // With an empty needle no text match is reported, even though the method filter selected the
    // row.
    auto by_method = search_history_entries(*db, "", "POST", "");
    ASSERT_TRUE(by_method);
    ASSERT_EQ(by_method->size(), 1u);
    EXPECT_EQ(by_method->front().id, 2);
    EXPECT_FALSE(by_method->front().text_match);

    // The list takes only a needle and does not filter by it: three rows return and just the POST
    // row, second from the top, is flagged.
    auto listed = list_history_entries(*db, "post");
    ASSERT_TRUE(listed);
    ASSERT_EQ(listed->size(), 3u);
    EXPECT_TRUE((*listed)[1].text_match);  // by its method
    EXPECT_FALSE((*listed)[0].text_match);
}

// A non-ASCII letter in another case is found: the database's LIKE alone folds ASCII letters only.
TEST_F(HistoryEntriesTest, TheSearchFindsEveryUnicodeCase) {
    ASSERT_TRUE(insert_history(*db, "GET", "https://h/CAF\xc3\x89", 200, 1, std::nullopt, std::nullopt));   // id 1
    ASSERT_TRUE(insert_history(*db, "GET", "https://h/", 200, 1, std::nullopt,
                               std::string("\xce\xa3\xce\x9f\xce\xa6\xce\x99\xce\x91")));  // id 2: ΣΟΦΙΑ
    // The literal is split because a hex escape takes as many hex digits as follow, so the "e" of
    // "elvin" would otherwise be read as part of the last byte.
    ASSERT_TRUE(insert_history(*db, "GET", "https://h/\xe2\x84\xaa" "elvin", 200, 1, std::nullopt, std::nullopt));  // id 3
    // A near miss: plain "cafe" must not be found by "café", so accents are kept while case is
    // dropped.
    ASSERT_TRUE(insert_history(*db, "GET", "https://h/cafe", 200, 1, std::nullopt, std::nullopt));  // id 4
    struct Case {
        std::string typed;
        std::vector<std::int32_t> ids;
    };
    const Case cases[] = {
        {"caf\xc3\xa9", {1}},                 // café finds CAFÉ
        {"CAF\xc3\x89", {1}},                 // and the other way round
        {"\xcf\x83\xce\xbf\xcf\x86", {2}},  // σοφ in the response
        {"kelvin", {3}},                       // the Kelvin sign lowers to k
        {"zzz", {}},
    };
    // The needle is lowered with the same function the application code offers, and the whole id
    // list is compared, so an extra row fails a case just as a missing one does.
    for (const auto& c : cases) {
        auto found = search_history_entries(*db, c.typed, "", unicode_lower(c.typed));
        ASSERT_TRUE(found) << c.typed;
        std::vector<std::int32_t> ids;
        for (const auto& entry : *found) {
            EXPECT_TRUE(entry.text_match) << c.typed;
            ids.push_back(entry.id);
        }
        EXPECT_EQ(ids, c.ids) << c.typed;
    }
}

TEST_F(HistoryEntriesTest, RowsCarryTheirPlainFields) {
    // Leaves out everything optional, to show that an absent status and duration come back unset
    // and not as zero.
    ASSERT_TRUE(insert_history(*db, "DELETE", "https://h/x", std::nullopt, std::nullopt, std::nullopt, std::nullopt));
    auto listed = list_history_entries(*db, "");
    ASSERT_TRUE(listed);
    ASSERT_EQ(listed->size(), 1u);
    const HistoryEntry& entry = listed->front();
    EXPECT_EQ(entry.method, "DELETE");
    EXPECT_EQ(entry.url, "https://h/x");
    EXPECT_FALSE(entry.status);
    EXPECT_FALSE(entry.duration_ms);
    // Unix time in whole seconds has ten digits from 2001 until 2286.
    EXPECT_EQ(entry.timestamp.size(), 10u);
}

TEST_F(HistoryEntriesTest, AFailingQueryIsAnError) {
    // Without the table neither query can run; the error has to arrive as a failed result, not as
    // an empty list.
    exec("DROP TABLE request_history");
    EXPECT_FALSE(list_history_entries(*db, ""));
    EXPECT_FALSE(search_history_entries(*db, "a", "GET", "a"));
}

}  // namespace
}  // namespace brimlet::test
