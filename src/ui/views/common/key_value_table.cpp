/*
 * Holds the editing logic of a key-value table whose rows are found by id, not by position. Edits
 * arrive as messages that change the table in place, and a request later takes its pairs from the
 * rows that have a key. The secret flag affects the shown text and the padlock only; the pairs
 * carry the real value.
 */
#include "ui/views/common/key_value_table.hpp"

#include <algorithm>

#include "util/overloaded.hpp"

namespace brimlet {

namespace {
// The pointer points into the vector, so it must not be kept across adding or removing rows. An
// unknown id gives null, and the edit is then dropped.
KeyValueRow* find_row(KeyValueTable& table, std::uint64_t id) {
    auto it = std::find_if(table.rows.begin(), table.rows.end(), [id](const KeyValueRow& row) { return row.id == id; });
    return it == table.rows.end() ? nullptr : &*it;
}
}  // namespace

KeyValueTable new_key_value_table(std::string add_label) {
    return KeyValueTable{{KeyValueRow{}}, std::move(add_label), 1};
}

void replace_key_value_rows(KeyValueTable& table, const std::vector<std::pair<std::string, std::string>>& pairs) {
    table.rows.clear();
    for (const auto& [key, value] : pairs) {
        // The size is read before the push, so ids equal positions: three pairs get 0, 1 and 2,
        // and next_id becomes 3.
        table.rows.push_back(KeyValueRow{key, value, table.rows.size(), false});
    }
    table.next_id = table.rows.size();
}

std::vector<std::pair<std::string, std::string>> keyed_pairs(const std::vector<KeyValueRow>& rows) {
    std::vector<std::pair<std::string, std::string>> pairs;
    for (const KeyValueRow& row : rows) {
        if (!row.key.empty()) pairs.emplace_back(row.key, row.value);
    }
    return pairs;
}

void key_value_table_update(KeyValueTable& table, KeyValueMessage message) {
    std::visit(overloaded{
                   [&](kv_msg::KeyChanged& m) {
                       if (auto* row = find_row(table, m.id)) row->key = std::move(m.text);
                   },
                   [&](kv_msg::ValueChanged& m) {
                       if (auto* row = find_row(table, m.id)) row->value = std::move(m.text);
                   },
                   [&](kv_msg::ToggleSecret& m) {
                       if (auto* row = find_row(table, m.id)) row->secret = !row->secret;
                   },
                   [&](kv_msg::AddRow&) {
                       table.rows.push_back(KeyValueRow{"", "", table.next_id, false});
                       ++table.next_id;
                   },
                   [&](kv_msg::RemoveRow& m) {
                       // next_id stays as it is: after adding row 5 and removing it, the next row
                       // gets 6.
                       std::erase_if(table.rows, [&](const KeyValueRow& row) { return row.id == m.id; });
                   },
               },
               message);
}

std::string key_value_shown_value(const KeyValueRow& row) {
    if (!row.secret) return row.value;
    std::string bullets;
    for (int i = 0; i < 8; ++i) bullets += "\u2022";
    return bullets;
}

// Each branch builds its own GlyphName because the constructor runs only at compile time, while
// the flag is known only at run time.
GlyphName key_value_lock_glyph(const KeyValueRow& row) { return row.secret ? GlyphName("lock") : GlyphName("lock-open"); }

}  // namespace brimlet
