#include "storage/history_details.hpp"

#include <algorithm>
#include <memory>

#include <SQLiteCpp/Statement.h>
#include <sqlite3.h>

#include "storage/history_columns.hpp"
#include "storage/sql_support.hpp"

namespace brimlet {

using namespace storage_detail;

namespace {

struct BlobClose {
    void operator()(sqlite3_blob* blob) const { sqlite3_blob_close(blob); }
};
using BlobHandle = std::unique_ptr<sqlite3_blob, BlobClose>;

// Reads the stored text of the row's response through SQLite's incremental I/O, which reads the pages of the
// bytes asked for and no others; a query would load the whole text first.
Result<std::pair<std::string, std::uint64_t>> read_response_start(Database& db, std::int32_t id, std::size_t whole_bytes,
                                                                  std::size_t start_bytes) {
    sqlite3* handle = db.connection.getHandle();
    sqlite3_blob* opened = nullptr;
    const int status = sqlite3_blob_open(handle, "main", "request_history", "response_data", id, 0, &opened);
    BlobHandle blob(opened);
    if (status != SQLITE_OK) return fail(engine_error_text(sqlite3_errmsg(handle)));
    const auto total = static_cast<std::size_t>(sqlite3_blob_bytes(blob.get()));
    const std::size_t bytes = total <= whole_bytes ? total : std::min(total, start_bytes);
    std::string text(bytes, '\0');
    if (sqlite3_blob_read(blob.get(), text.data(), static_cast<int>(bytes), 0) != SQLITE_OK) {
        return fail(engine_error_text(sqlite3_errmsg(handle)));
    }
    return std::pair{std::move(text), static_cast<std::uint64_t>(total)};
}

}  // namespace

Result<HistoryDetailsRow> read_history_details(Database& db, std::int32_t id, std::size_t whole_bytes,
                                               std::size_t start_bytes) {
    HistoryDetailsRow row;
    bool stored_text = false;
    try {
        // typeof() reads the column's type without its content; a value of another type than text is read (and
        // refused) as the full row's reader does.
        SQLite::Statement query(db.connection,
                                "SELECT id, method, url, status, duration_ms, timestamp, typeof(response_data) = 'text', "
                                "CASE WHEN typeof(response_data) IN ('text', 'null') THEN NULL ELSE response_data END AS response_data "
                                "FROM request_history WHERE id = ?1");
        query.bind(1, id);
        if (!query.executeStep()) return fail(engine_error_text("Query returned no rows"));
        read_history_summary(query, row.record);
        stored_text = column_i64(query, 6) != 0;
        row.record.response_data = column_optional_text(query, 7);
    } catch (const std::exception& error) {
        return fail(engine_error(db, error));
    }
    if (!stored_text) return row;
    auto start = read_response_start(db, id, whole_bytes, start_bytes);
    if (!start) return fail(start.error());
    auto& [text, total] = *start;
    if (text.size() < total) row.response_cut_from = total;
    row.record.response_data = std::move(text);
    return row;
}

}  // namespace brimlet
