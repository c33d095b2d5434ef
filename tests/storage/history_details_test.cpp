/*
 * Checks reading one history row with a limit on how much of its response is loaded. The reader
 * takes two sizes: a response up to the first is returned whole, and a longer one is cut to the
 * second, with its full length reported beside it. The tests cover both sides of that choice, rows
 * that cannot be read, and the memory used on a very large row.
 */
#include <gtest/gtest.h>

#include "storage/history.hpp"
#include "storage/history_details.hpp"
#include "storage_fixture.hpp"
#include "support/huge_history_row.hpp"
#include "support/peak_memory.hpp"

namespace brimlet::test {
namespace {

using HistoryDetails = StorageTest;

// The limit is inclusive: a response of exactly 1024 bytes still comes back whole.
constexpr std::size_t whole_bytes = 1024;
constexpr std::size_t start_bytes = 100;

TEST_F(HistoryDetails, AShortResponseIsReadWholeWithoutTheRequest) {
    ASSERT_TRUE(insert_history(*db, "POST", "http://127.0.0.1/a", 201, 12, std::string("{\"req\":1}"),
                               std::string(whole_bytes, 'r')));
    auto row = read_history_details(*db, 1, whole_bytes, start_bytes);
    ASSERT_TRUE(row) << app_error_display(row.error());
    EXPECT_EQ(row->record.id, 1);
    EXPECT_EQ(row->record.method, "POST");
    EXPECT_EQ(row->record.url, "http://127.0.0.1/a");
    EXPECT_EQ(row->record.status, std::optional<std::uint16_t>(201));
    EXPECT_EQ(row->record.duration_ms, std::optional<std::int64_t>(12));
    // The row does have request data, but this read leaves it out.
    EXPECT_EQ(row->record.request_data, std::nullopt);
    EXPECT_EQ(row->record.response_data, std::string(whole_bytes, 'r'));
    EXPECT_EQ(row->response_cut_from, std::nullopt);

    // Absent values stay absent: a missing response is neither an empty string nor a cut one.
    ASSERT_TRUE(insert_history(*db, "GET", "http://127.0.0.1/b", std::nullopt, std::nullopt, std::nullopt, std::nullopt));
    row = read_history_details(*db, 2, whole_bytes, start_bytes);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->record.response_data, std::nullopt);
    EXPECT_EQ(row->record.status, std::nullopt);
    EXPECT_EQ(row->response_cut_from, std::nullopt);
}

TEST_F(HistoryDetails, OfALongerResponseOnlyTheBeginningIsRead) {
    // 100 + 1024 = 1124 bytes is over the limit of 1024, so just the 100 leading "a" bytes return.
    // response_cut_from holds the full 1124, not the position of the cut.
    ASSERT_TRUE(insert_history(*db, "GET", "http://127.0.0.1/a", 200, 1, std::nullopt,
                               std::string(start_bytes, 'a') + std::string(whole_bytes, 'b')));
    auto row = read_history_details(*db, 1, whole_bytes, start_bytes);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->record.response_data, std::string(start_bytes, 'a'));
    EXPECT_EQ(row->response_cut_from, std::optional<std::uint64_t>(start_bytes + whole_bytes));
}

TEST_F(HistoryDetails, AMissingRowOrAStoredValueThatIsNoTextFails) {
    EXPECT_FALSE(read_history_details(*db, 7, whole_bytes, start_bytes));
    // The X prefix makes the value a blob, which the column stores but the reader refuses, with
    // the same error as get_history_entry.
    exec("INSERT INTO request_history (method, url, timestamp, response_data) VALUES ('GET', 'u', '1', X'7B7D')");
    auto row = read_history_details(*db, 1, whole_bytes, start_bytes);
    ASSERT_FALSE(row);
    EXPECT_EQ(app_error_display(row.error()), app_error_display(get_history_entry(*db, 1).error()));
}

// A row of a hundred megabytes written straight into the file: reading its details reads the beginning asked for,
// and the memory the read takes stays near that.
TEST_F(HistoryDetails, AHugeStoredResponseCostsOnlyItsBeginning) {
    const HugeHistoryRow huge = insert_huge_history_row(*db, "http://127.0.0.1/huge", 100'000'000);
    // Started after the insert, so that writing the row is not counted.
    PeakMemory peak;
    auto row = read_history_details(*db, 1, 16u << 20, 800'001);
    // Measured before the expected string below is built, which would add to the peak.
    EXPECT_LT(peak.added_bytes(), 32u << 20);
    ASSERT_TRUE(row) << app_error_display(row.error());
    ASSERT_TRUE(row->record.response_data);
    EXPECT_EQ(*row->record.response_data, huge.start + std::string(800'001 - huge.start.size(), '0'));
    EXPECT_EQ(row->response_cut_from, huge.stored_bytes);
}

}  // namespace
}  // namespace brimlet::test
