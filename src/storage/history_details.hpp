#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "storage/database.hpp"
#include "storage/records.hpp"
#include "util/result.hpp"

namespace brimlet {

// A history row as its details show it: the columns without the stored request, and the stored response read only
// as far as the details can use it. A stored text may be hundreds of megabytes; the details show its beginning.
struct HistoryDetailsRow {
    // `request_data` is left out; `response_data` holds the whole stored response, or only its beginning.
    HistoryRecord record;
    // The stored response's size in bytes when `response_data` holds only its beginning.
    std::optional<std::uint64_t> response_cut_from;
};

// Reads the row: a stored response of at most `whole_bytes` bytes is read whole, a longer one only its first
// `start_bytes` bytes. Reading stays within those bytes, however large the stored text is.
Result<HistoryDetailsRow> read_history_details(Database& db, std::int32_t id, std::size_t whole_bytes,
                                               std::size_t start_bytes);

}  // namespace brimlet
