#pragma once

// The JSON text columns: lists of (name, value) pairs and lists of names.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "util/result.hpp"
#include "json/error.hpp"
#include "storage/records.hpp"

namespace brimlet {

inline constexpr std::string_view storage_log_target = "brimlet_client::storage";

// Compact: [["name","value"],...]; fails with SerializationError on text that is not UTF-8.
Result<std::string> pairs_to_json(const StoredPairs& pairs);
Result<std::string> strings_to_json(const std::vector<std::string>& texts);

// Read by the strict JSON reader: exactly that shape, white space around it and nothing else.
json::Expected<StoredPairs> pairs_from_json(std::string_view json);
json::Expected<std::vector<std::string>> strings_from_json(std::string_view json);

// Where a column's text was read, for the messages: the headers of saved request 7.
struct StoredColumn {
    std::string_view column;  // "headers"
    std::string_view owner;   // "saved request"
    std::int32_t id = 0;
};

// "Stored headers of saved request 7 could not be read: {the reader's message}".
std::string unreadable_column_text(const StoredColumn& where, const json::Error& error);

// For listing: a list that does not read shows as empty, so the rest of its row stays usable, and the
// failure goes to the error log. Writers must not take that empty list for the stored one.
StoredPairs pairs_or_empty(std::string_view json, const StoredColumn& where);
std::vector<std::string> strings_or_empty(std::string_view json, const StoredColumn& where);

}  // namespace brimlet
