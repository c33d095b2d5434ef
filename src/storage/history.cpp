/*
 * Keeps the request history table: rows are added with the current time, trimmed to a fixed number
 * by lowest id, read singly and deleted. Recording a row is an insert followed by a trim, and only
 * the insert decides the result. SQLite's exceptions become failed results, except in the OAuth2
 * search, which returns the ids it could read.
 */
#include "storage/history.hpp"
#include "storage/database.hpp"

#include <chrono>

#include <SQLiteCpp/Statement.h>

#include "storage/history_columns.hpp"
#include "storage/sql_support.hpp"

namespace brimlet {

using namespace storage_detail;

namespace {

// The query must select request_data and response_data as columns 6 and 7, after the columns that
// the summary reader takes; changing the SELECT order in get_history_entry means changing these
// indexes too.
HistoryRecord history_from_row(SQLite::Statement& row) {
    HistoryRecord record;
    read_history_summary(row, record);
    record.request_data = column_optional_text(row, 6);
    record.response_data = column_optional_text(row, 7);
    return record;
}

// Runs a statement that returns no rows. An id is bound to ?1, so pass one exactly when the SQL
// has that parameter. Matching no row counts as success.
Result<void> run_statement(Database& db, const char* sql, std::optional<std::int32_t> id) {
    try {
        SQLite::Statement statement(db.connection, sql);
        if (id) statement.bind(1, *id);
        statement.exec();
        return {};
    } catch (const std::exception& error) {
        return fail(engine_error(db, error));
    }
}

}  // namespace

// Whole seconds since 1970 as decimal text, with the fraction cut off: 12.9 seconds after the
// epoch gives "12". A clock set before 1970 gives "0" instead of a negative number.
std::string history_timestamp_now() {
    const auto since_epoch = std::chrono::system_clock::now().time_since_epoch();
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(since_epoch).count();
    return seconds > 0 ? std::to_string(seconds) : "0";
}

Result<void> insert_history(Database& db, const std::string& method, const std::string& url,
                            std::optional<std::uint16_t> status, std::optional<std::int64_t> duration_ms,
                            const std::optional<std::string>& request_data,
                            const std::optional<std::string>& response_data) {
    try {
        SQLite::Statement insert(db.connection,
                                 "INSERT INTO request_history (method, url, status, duration_ms, timestamp, "
                                 "request_data, response_data) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)");
        insert.bind(1, method);
        insert.bind(2, url);
        if (status) {
            insert.bind(3, static_cast<std::int32_t>(*status));
        } else {
            // Binding an index without a value stores NULL, which keeps a request that got no
            // status apart from one with a status of 0.
            insert.bind(3);
        }
        bind_optional(insert, 4, duration_ms);
        insert.bind(5, history_timestamp_now());
        bind_optional(insert, 6, request_data);
        bind_optional(insert, 7, response_data);
        insert.exec();
        return {};
    } catch (const std::exception& error) {
        return fail(engine_error(db, error));
    }
}

// Deletes the surplus with the lowest ids, not the oldest timestamps, so a changed clock does not
// affect which rows go. If history_keep_rows were 100, a table of 103 rows would lose the three
// lowest ids.
Result<void> trim_history(Database& db) {
    try {
        SQLite::Statement count_query(db.connection, "SELECT COUNT(*) FROM request_history");
        if (!count_query.executeStep()) return fail(engine_error_text("Query returned no rows"));
        const std::int64_t count = column_i64(count_query, 0);
        // This return also keeps the LIMIT below positive: SQLite takes a negative LIMIT as no
        // limit, which would delete every row.
        if (count <= history_keep_rows) return {};
        SQLite::Statement trim(db.connection,
                               "DELETE FROM request_history WHERE id IN "
                               "(SELECT id FROM request_history ORDER BY id ASC LIMIT ?1)");
        trim.bind(1, static_cast<std::int64_t>(count - history_keep_rows));
        trim.exec();
        return {};
    } catch (const std::exception& error) {
        return fail(engine_error(db, error));
    }
}

// A failed trim is ignored because the new row is already stored. The surplus does not build up
// for good, since the next successful trim counts the whole table and removes all of it.
Result<void> record_history_row(Database& db, const NewHistoryRow& row) {
    auto inserted =
        insert_history(db, row.method, row.url, row.status, row.duration_ms, row.request_data, row.response_data);
    if (!inserted) return inserted;
    (void)trim_history(db);
    return {};
}

Result<HistoryRecord> get_history_entry(const Database& db, std::int32_t id) {
    try {
        SQLite::Statement query(db.connection,
                                "SELECT id, method, url, status, duration_ms, timestamp, request_data, response_data "
                                "FROM request_history WHERE id = ?1");
        query.bind(1, id);
        // Unlike a delete, reading an id that has no row is a failure.
        if (!query.executeStep()) return fail(engine_error_text("Query returned no rows"));
        return history_from_row(query);
    } catch (const std::exception& error) {
        return fail(engine_error(db, error));
    }
}

Result<void> delete_history_entry(Database& db, std::int32_t id) {
    return run_statement(db, "DELETE FROM request_history WHERE id = ?1", id);
}

Result<void> clear_history(Database& db) { return run_statement(db, "DELETE FROM request_history", std::nullopt); }

// The search is on text, not on parsed JSON: a row matches when OAuth2 occurs anywhere in its
// request data, in a URL or body too, and LIKE ignores ASCII case by default. Rows with NULL
// request data never match.
std::vector<std::int32_t> list_oauth2_history_ids(Database& db) {
    std::vector<std::int32_t> ids;
    try {
        SQLite::Statement query(db.connection, "SELECT id FROM request_history WHERE request_data LIKE '%OAuth2%'");
        while (query.executeStep()) {
            try {
                ids.push_back(column_i32(query, 0));
            } catch (const std::exception&) {
                // An unreadable row is left out.
            }
        }
    } catch (const std::exception&) {
        // Preparing or stepping failed: what was read so far stands.
    }
    return ids;
}

}  // namespace brimlet
