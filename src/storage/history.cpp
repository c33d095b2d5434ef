#include "storage/history.hpp"

#include <chrono>

#include <SQLiteCpp/Statement.h>

#include "storage/history_columns.hpp"
#include "storage/sql_support.hpp"

namespace brimlet {

using namespace storage_detail;

namespace {

HistoryRecord history_from_row(SQLite::Statement& row) {
    HistoryRecord record;
    read_history_summary(row, record);
    record.request_data = column_optional_text(row, 6);
    record.response_data = column_optional_text(row, 7);
    return record;
}

std::vector<HistoryRecord> read_all(SQLite::Statement& query) {
    std::vector<HistoryRecord> records;
    while (query.executeStep()) records.push_back(history_from_row(query));
    return records;
}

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

Result<void> trim_history(Database& db) {
    try {
        SQLite::Statement count_query(db.connection, "SELECT COUNT(*) FROM request_history");
        if (!count_query.executeStep()) return fail(engine_error_text("Query returned no rows"));
        const std::int64_t count = column_i64(count_query, 0);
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

Result<void> record_history_row(Database& db, const NewHistoryRow& row) {
    auto inserted =
        insert_history(db, row.method, row.url, row.status, row.duration_ms, row.request_data, row.response_data);
    if (!inserted) return inserted;
    (void)trim_history(db);
    return {};
}

Result<std::vector<HistoryRecord>> list_history(const Database& db) {
    try {
        SQLite::Statement query(db.connection,
                                "SELECT id, method, url, status, duration_ms, timestamp, request_data, response_data "
                                "FROM request_history ORDER BY id DESC LIMIT ?1");
        query.bind(1, history_list_rows);
        return read_all(query);
    } catch (const std::exception& error) {
        return fail(engine_error(db, error));
    }
}

Result<std::vector<HistoryRecord>> search_history_rows(Database& db, const std::string& search_text,
                                                       const std::string& method_filter) {
    const bool has_text = !search_text.empty();
    const bool has_method = !method_filter.empty();
    const std::string text_pattern = "%" + search_text + "%";
    const std::string method_pattern = "%" + method_filter + "%";
    try {
        if (!has_text && !has_method) {
            SQLite::Statement query(db.connection,
                                    "SELECT id, method, url, status, duration_ms, timestamp, request_data, response_data "
                                    "FROM request_history ORDER BY id DESC LIMIT ?1");
            query.bind(1, history_search_rows);
            return read_all(query);
        }
        if (!has_text) {
            SQLite::Statement query(db.connection,
                                    "SELECT id, method, url, status, duration_ms, timestamp, request_data, response_data "
                                    "FROM request_history WHERE method LIKE ?1 ORDER BY id DESC LIMIT ?2");
            query.bind(1, method_pattern);
            query.bind(2, history_search_rows);
            return read_all(query);
        }
        if (!has_method) {
            SQLite::Statement query(db.connection,
                                    "SELECT id, method, url, status, duration_ms, timestamp, request_data, response_data "
                                    "FROM request_history WHERE (url LIKE ?1 OR method LIKE ?1 OR request_data LIKE ?1 "
                                    "OR response_data LIKE ?1) ORDER BY id DESC LIMIT ?2");
            query.bind(1, text_pattern);
            query.bind(2, history_search_rows);
            return read_all(query);
        }
        SQLite::Statement query(db.connection,
                                "SELECT id, method, url, status, duration_ms, timestamp, request_data, response_data "
                                "FROM request_history WHERE (url LIKE ?1 OR method LIKE ?1 OR request_data LIKE ?1 "
                                "OR response_data LIKE ?1) AND method LIKE ?2 ORDER BY id DESC LIMIT ?3");
        query.bind(1, text_pattern);
        query.bind(2, method_pattern);
        query.bind(3, history_search_rows);
        return read_all(query);
    } catch (const std::exception& error) {
        return fail(engine_error(db, error));
    }
}

Result<HistoryRecord> get_history_entry(Database& db, std::int32_t id) {
    try {
        SQLite::Statement query(db.connection,
                                "SELECT id, method, url, status, duration_ms, timestamp, request_data, response_data "
                                "FROM request_history WHERE id = ?1");
        query.bind(1, id);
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
