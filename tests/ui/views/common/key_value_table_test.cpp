/*
 * Checks how the key-value table's state changes as messages are applied to it. The tests start
 * from new_key_value_table, hand kv_msg values to key_value_table_update, which changes the table
 * in place, and then compare rows, ids and the next_id counter. Messages address a row by its id,
 * not by its position, so an edit lands on the right row only while ids stay unique. What a row
 * displays is checked apart from what it stores.
 */
#include <gtest/gtest.h>

#include "ui/views/common/key_value_table.hpp"

namespace brimlet {
namespace {

TEST(KeyValueTable, ANewTableHoldsOneEmptyRow) {
    auto table = new_key_value_table("Add Header");
    ASSERT_EQ(table.rows.size(), 1u);
    EXPECT_EQ(table.rows[0], (KeyValueRow{"", "", 0, false}));
    EXPECT_EQ(table.next_id, 1u);
    EXPECT_EQ(table.add_label, "Add Header");
}

// Removing a row leaves next_id alone: once row 0 is gone next_id is still 1, so the next row gets
// id 1 although the table is empty.
TEST(KeyValueTable, IdsAreNeverReused) {
    auto table = new_key_value_table("Add Param");
    key_value_table_update(table, kv_msg::RemoveRow{0});
    EXPECT_TRUE(table.rows.empty());
    key_value_table_update(table, kv_msg::AddRow{});
    ASSERT_EQ(table.rows.size(), 1u);
    EXPECT_EQ(table.rows[0].id, 1u);

    auto fresh = new_key_value_table("x");
    key_value_table_update(fresh, kv_msg::AddRow{});
    key_value_table_update(fresh, kv_msg::AddRow{});
    EXPECT_EQ(fresh.rows[1].id, 1u);
    EXPECT_EQ(fresh.rows[2].id, 2u);
    EXPECT_EQ(fresh.next_id, 3u);
}

TEST(KeyValueTable, EditsReachOnlyTheAddressedRow) {
    auto table = new_key_value_table("x");
    key_value_table_update(table, kv_msg::AddRow{});
    key_value_table_update(table, kv_msg::KeyChanged{1, "Accept"});
    key_value_table_update(table, kv_msg::ValueChanged{1, "*/*"});
    key_value_table_update(table, kv_msg::ToggleSecret{1});
    EXPECT_EQ(table.rows[0], (KeyValueRow{"", "", 0, false}));
    EXPECT_EQ(table.rows[1], (KeyValueRow{"Accept", "*/*", 1, true}));
}

TEST(KeyValueTable, UnknownIdsChangeNothing) {
    auto table = new_key_value_table("x");
    auto before = table;
    key_value_table_update(table, kv_msg::KeyChanged{7, "a"});
    key_value_table_update(table, kv_msg::ValueChanged{7, "a"});
    key_value_table_update(table, kv_msg::ToggleSecret{7});
    key_value_table_update(table, kv_msg::RemoveRow{7});
    EXPECT_EQ(table, before);
}

// The mask has a fixed length, so it reveals neither how long a secret is nor whether it is empty.
// Toggling changes the flag and keeps the value, so an edit made while hidden shows up afterwards.
TEST(KeyValueTable, SecretRowsShowEightBulletsWhateverTheValue) {
    const std::string bullets = "\u2022\u2022\u2022\u2022\u2022\u2022\u2022\u2022";
    // U+2022 takes three bytes in UTF-8, so eight bullets make 24.
    ASSERT_EQ(bullets.size(), 24u);
    auto table = new_key_value_table("x");
    key_value_table_update(table, kv_msg::ValueChanged{0, "abc"});
    EXPECT_EQ(key_value_shown_value(table.rows[0]), "abc");
    EXPECT_EQ(key_value_lock_glyph(table.rows[0]), "lock-open");
    key_value_table_update(table, kv_msg::ToggleSecret{0});
    EXPECT_EQ(key_value_shown_value(table.rows[0]), bullets);
    EXPECT_EQ(key_value_lock_glyph(table.rows[0]), "lock");
    key_value_table_update(table, kv_msg::ValueChanged{0, ""});
    EXPECT_EQ(key_value_shown_value(table.rows[0]), bullets);
    key_value_table_update(table, kv_msg::ToggleSecret{0});
    EXPECT_EQ(key_value_shown_value(table.rows[0]), "");
}

TEST(KeyValueTable, ReplacedRowsAreNumberedFromZero) {
    auto table = new_key_value_table("x");
    replace_key_value_rows(table, {{"a", "1"}, {"b", "2"}, {"c", "3"}});
    ASSERT_EQ(table.rows.size(), 3u);
    EXPECT_EQ(table.rows[2], (KeyValueRow{"c", "3", 2, false}));
    // The replaced rows took ids 0 to 2, so the counter must have moved on to 3.
    key_value_table_update(table, kv_msg::AddRow{});
    EXPECT_EQ(table.rows.back().id, 3u);
}

}  // namespace
}  // namespace brimlet
