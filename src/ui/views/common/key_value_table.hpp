#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "ui/views/common/glyph_name.hpp"

namespace brimlet {

struct KeyValueRow {
    std::string key;
    std::string value;
    std::uint64_t id = 0;
    bool secret = false;  // only changes how the value is drawn
    bool operator==(const KeyValueRow&) const = default;
};

// Rows are addressed by id; ids are unique within a table and below next_id, and never reused.
struct KeyValueTable {
    std::vector<KeyValueRow> rows;
    std::string add_label;
    std::uint64_t next_id = 0;
    bool operator==(const KeyValueTable&) const = default;
};

namespace kv_msg {
struct KeyChanged {
    std::uint64_t id = 0;
    std::string text;
    bool operator==(const KeyChanged&) const = default;
};
struct ValueChanged {
    std::uint64_t id = 0;
    std::string text;
    bool operator==(const ValueChanged&) const = default;
};
struct ToggleSecret {
    std::uint64_t id = 0;
    bool operator==(const ToggleSecret&) const = default;
};
struct AddRow {
    bool operator==(const AddRow&) const = default;
};
struct RemoveRow {
    std::uint64_t id = 0;
    bool operator==(const RemoveRow&) const = default;
};
}  // namespace kv_msg

using KeyValueMessage = std::variant<kv_msg::KeyChanged, kv_msg::ValueChanged,
                                     kv_msg::ToggleSecret, kv_msg::AddRow,
                                     kv_msg::RemoveRow>;

// One empty row with id 0, next id 1.
KeyValueTable new_key_value_table(std::string add_label);

// Replaces the rows wholesale, numbering them from 0 with the secret flag off.
void replace_key_value_rows(KeyValueTable& table, const std::vector<std::pair<std::string, std::string>>& pairs);

void key_value_table_update(KeyValueTable& table, KeyValueMessage message);

// The key and value of every row that has a key, in order: what a request takes of the rows.
std::vector<std::pair<std::string, std::string>> keyed_pairs(const std::vector<KeyValueRow>& rows);

// What a value input shows: the value, or eight bullets for a secret row whatever its value.
std::string key_value_shown_value(const KeyValueRow& row);
// The icon font's closed padlock for a secret row, the open one otherwise.
GlyphName key_value_lock_glyph(const KeyValueRow& row);

}  // namespace brimlet
