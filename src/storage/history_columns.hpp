#pragma once

// The columns every history query selects first, in this order: id, method, url, status, duration_ms,
// timestamp. Both the full records and the list's entries start with them.

#include <cstdint>

#include <SQLiteCpp/Statement.h>

#include "storage/sql_support.hpp"

namespace brimlet::storage_detail {

template <class Row>
void read_history_summary(SQLite::Statement& statement, Row& row) {
    row.id = column_i32(statement, 0);
    row.method = column_text(statement, 1);
    row.url = column_text(statement, 2);
    if (auto status = column_optional_i64(statement, 3)) row.status = static_cast<std::uint16_t>(*status);
    row.duration_ms = column_optional_i64(statement, 4);
    row.timestamp = column_text(statement, 5);
}

}  // namespace brimlet::storage_detail
