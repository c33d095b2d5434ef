/*
 * Covers the WebSocket message log: the capped queue kept by push_log_entry, the filter and search
 * of ws_log_keeps, the timestamps in whole seconds and the JSON form of an entry. The helpers
 * build entries with a fixed timestamp, so expected JSON can be written out in full, and reduce
 * logs to their data texts for comparison. Search texts go through kept, which prepares them the
 * way ws_log_keeps expects.
 */
#include <chrono>
#include <deque>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "protocols/websocket/ws_log.hpp"
#include "protocols/websocket/ws_log_json.hpp"
#include "util/unicode_case.hpp"

namespace brimlet {
namespace {

WsLogEntry entry(std::string direction, WsMessageType type, std::string data) {
    return WsLogEntry{std::move(direction), type, std::move(data), "1700000000"};
}

std::vector<std::string> data_of(const std::deque<WsLogEntry>& entries) {
    std::vector<std::string> out;
    for (const auto& e : entries) out.push_back(e.data);
    return out;
}

// The data of the entries the log's view shows for that filter and search text, as its model picks them.
std::vector<std::string> kept(const std::vector<WsLogEntry>& log, LogFilter filter, std::string_view search) {
    // ws_log_keeps takes the search text already in lower case. Doing this once, outside the loop,
    // spares long search texts a conversion per entry.
    const std::string lowered = unicode_lower(search);
    std::vector<std::string> out;
    for (const auto& e : log) {
        if (ws_log_keeps(e, filter, lowered)) out.push_back(e.data);
    }
    return out;
}

TEST(WsLog, TheCapDropsTheOldestEntriesInOneStep) {
    std::deque<WsLogEntry> log;
    // Fills the log exactly to its cap with "0" to "9999", so nothing has been dropped yet.
    for (int i = 0; i < 10000; ++i) push_log_entry(log, 10000, entry(">", WsMessageType::Text, std::to_string(i)));
    // One push beyond the cap drops "0": "1" moves to the front and "9999" from index 9999 to
    // 9998.
    push_log_entry(log, 10000, entry("<", WsMessageType::Text, "new"));
    ASSERT_EQ(log.size(), 10000u);
    EXPECT_EQ(log.front().data, "1");
    EXPECT_EQ(log[9998].data, "9999");
    EXPECT_EQ(log.back().data, "new");

    std::deque<WsLogEntry> none;
    // With a cap of 0 not even the entry being pushed stays.
    push_log_entry(none, 0, entry(">", WsMessageType::Text, "gone"));
    EXPECT_TRUE(none.empty());

    // A log that grew past a lowered cap shrinks to it at the next push.
    std::deque<WsLogEntry> small(log.begin(), log.begin() + 5);
    // The log holds "1" to "5" before this push. With "last" it has six entries, so four go at
    // once and the newest two remain.
    push_log_entry(small, 2, entry(">", WsMessageType::Text, "last"));
    EXPECT_EQ(data_of(small), (std::vector<std::string>{"5", "last"}));
}

TEST(WsLog, FilterByKindAndSearchText) {
    const std::vector<WsLogEntry> log = {
        entry(">", WsMessageType::Text, "hello world"),  entry("<", WsMessageType::Text, "a > b"),
        entry("<", WsMessageType::Text, "plain"),        entry(">", WsMessageType::Binary, "DE AD"),
        entry("<", WsMessageType::Binary, "dead"),       entry("<", WsMessageType::Pong, "4 bytes"),
        entry("<", WsMessageType::Pong, "auto-reply"),   entry(">", WsMessageType::Ping, "auto-ping"),
        entry("<", WsMessageType::Close, "closed"),      entry("<", WsMessageType::Text, "ÄRGER über Straße"),
    };
    struct Case {
        LogFilter filter;
        std::string search;
        std::vector<std::string> kept;
    };
    // The direction mark is searched along with the data: ">" finds the three sent entries by
    // their direction and the received "a > b" by its text. Blanks count, so "de ad" and "DEAD"
    // find different entries. Case is ignored beyond ASCII too, as "ärger ÜBER" shows.
    const std::vector<Case> cases = {
        {LogFilter::All, "HeLLo", {"hello world"}},
        {LogFilter::All, ">", {"hello world", "a > b", "DE AD", "auto-ping"}},
        {LogFilter::All, "<", {"a > b", "plain", "dead", "4 bytes", "auto-reply", "closed", "ÄRGER über Straße"}},
        {LogFilter::Binary, "de ad", {"DE AD"}},
        {LogFilter::Binary, "DEAD", {"dead"}},
        {LogFilter::Pong, "", {"4 bytes", "auto-reply"}},
        {LogFilter::Close, "", {"closed"}},
        {LogFilter::Ping, "", {"auto-ping"}},
        {LogFilter::Text, "ärger ÜBER", {"ÄRGER über Straße"}},
        {LogFilter::Text, "xyz", {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(kept(log, c.filter, c.search), c.kept) << c.search;
    }
    // An empty search text matches every entry, so with the All filter nothing is left out.
    EXPECT_EQ(kept(log, LogFilter::All, "").size(), log.size());
}

// A search text of hundreds of KB over entries that repeat its start: each entry is passed once, not once per
// place where the search text could begin (7.3 s through std::string::find).
TEST(WsLog, LongSearchTextsOverRepetitiveEntriesAreLinear) {
    // Nearly the worst case for a plain search: at each of 100,000 possible starts, 200,000
    // letters match before the final 'b' does not, about 2 * 10^10 comparisons per entry. No time
    // limit is asserted, so a slow search shows only in the run time.
    const std::string repetitive(300'000, 'a');
    std::string search(200'000, 'a');
    search += 'b';
    std::vector<WsLogEntry> log;
    for (int i = 0; i < 20; ++i) log.push_back(entry("<", WsMessageType::Text, repetitive));
    // Here the search text does occur, but only at the very end, in the last 200,001 characters.
    log.push_back(entry("<", WsMessageType::Text, repetitive + "b"));
    log.push_back(entry(">", WsMessageType::Text, "\xC3\x84" + std::string(200'000, 'A') + "B"));  // the Unicode path
    // The two hits are the entry that ends in "b" and the upper-case one, which matches after
    // lower-casing.
    EXPECT_EQ(kept(log, LogFilter::All, search).size(), 2u);
    // With the small umlaut in front only the last entry can match, through its capital one.
    EXPECT_EQ(kept(log, LogFilter::All, "\xC3\xA4" + search).size(), 1u);
}

TEST(WsLog, TimestampsAreWholeUnixSeconds) {
    using namespace std::chrono;
    // The 999 milliseconds are cut off, not rounded up to the next second.
    EXPECT_EQ(unix_seconds_text(system_clock::time_point(seconds(1700000000) + milliseconds(999))), "1700000000");
    EXPECT_EQ(unix_seconds_text(system_clock::time_point(seconds(-5))), "0");
    // Times before the epoch give "0" and never a negative number, even when they are less than a
    // second before it.
    EXPECT_EQ(unix_seconds_text(system_clock::time_point(milliseconds(-1))), "0");
    EXPECT_EQ(unix_seconds_text(system_clock::time_point()), "0");
    // The clock is read twice, so the tolerance of two seconds covers a second that ends between
    // the reads.
    const auto now = std::stoll(unix_seconds_text());
    EXPECT_NEAR(static_cast<double>(now),
                static_cast<double>(duration_cast<seconds>(system_clock::now().time_since_epoch()).count()), 2.0);
}

TEST(WsLog, OutgoingEntryAndJsonForm) {
    const WsLogEntry sent = outgoing_log_entry("hi");
    EXPECT_EQ(sent.direction, ">");
    EXPECT_EQ(sent.message_type, WsMessageType::Text);
    EXPECT_EQ(sent.data, "hi");
    // The entry is stamped with the current time, so its exact value cannot be expected here.
    EXPECT_FALSE(sent.timestamp.empty());

    // Each entry's form in a session row's log.
    EXPECT_EQ(json::to_compact(entry(">", WsMessageType::Text, "hello")),
              R"({"direction":">","message_type":"Text","data":"hello","timestamp":"1700000000"})");
    // The data holds real quotes and a real line break. In the raw literal the backslashes are
    // literal characters, so this checks the JSON escapes.
    EXPECT_EQ(json::to_compact(entry("<", WsMessageType::Binary, "say \"hi\"\nbye")),
              R"({"direction":"<","message_type":"Binary","data":"say \"hi\"\nbye","timestamp":"1700000000"})");
    EXPECT_EQ(json::to_compact(entry("<", WsMessageType::Ping, "a")),
              R"({"direction":"<","message_type":"Ping","data":"a","timestamp":"1700000000"})");
    EXPECT_EQ(json::to_compact(entry("<", WsMessageType::Pong, "b")),
              R"({"direction":"<","message_type":"Pong","data":"b","timestamp":"1700000000"})");
    EXPECT_EQ(json::to_compact(entry(">", WsMessageType::Close, "c")),
              R"({"direction":">","message_type":"Close","data":"c","timestamp":"1700000000"})");
}

}  // namespace
}  // namespace brimlet
