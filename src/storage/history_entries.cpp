/*
 * Builds light list entries from the history table, highest id first. Both public reads start from
 * one shared column list, append their own conditions, order and limit, and pass the SQL to
 * read_entries, which binds the values, steps through the rows and turns each into an entry.
 * Matching runs inside SQLite through a C++ function that must be registered on the connection
 * before the SQL is prepared. The parameter numbers tie the parts together: patterns from ?1, the
 * limit right after them, the needle at ?9.
 */
#include "storage/history_entries.hpp"
#include "storage/database.hpp"

#include <string_view>

#include <SQLiteCpp/Statement.h>
#include <sqlite3.h>

#include "storage/history.hpp"
#include "storage/history_columns.hpp"
#include "storage/sql_support.hpp"
#include "util/unicode_case.hpp"

namespace brimlet {

using namespace storage_detail;

namespace {

// The light columns; the badges and the match are worked out inside the database, so the texts never leave it.
constexpr std::string_view entry_columns =
    "SELECT id, method, url, status, duration_ms, timestamp, "
    "CASE WHEN json_valid(request_data) THEN "
    "(IFNULL(json_type(request_data, '$.body'), 'null') <> 'null' "
    "OR IFNULL(json_type(request_data, '$.body_file'), 'null') <> 'null') "
    "+ 2 * (IFNULL(json_type(request_data, '$.auth'), 'null') <> 'null' "
    "AND json_extract(request_data, '$.auth') IS NOT 'None') "
    "+ 4 * (IFNULL(json_array_length(request_data, '$.multipart_fields'), 0) > 0) "
    "ELSE 0 END, "
    "CASE WHEN ?9 = '' THEN 0 WHEN brimlet_lower_contains(url, ?9) THEN 1 "
    "WHEN brimlet_lower_contains(method, ?9) THEN 1 WHEN brimlet_lower_contains(request_data, ?9) THEN 1 "
    "WHEN brimlet_lower_contains(response_data, ?9) THEN 1 ELSE 0 END "
    "FROM request_history ";

// A first argument that is not text, such as the NULL of a row without a response, counts as no
// match. The second is the needle, which the callers pass already lower-cased.
void lower_contains_function(sqlite3_context* context, int, sqlite3_value** values) {
    if (sqlite3_value_type(values[0]) != SQLITE_TEXT) return sqlite3_result_int(context, 0);
    // The text is fetched before its byte count, because sqlite3_value_text may convert the value
    // and so change its length.
    auto text_of = [](sqlite3_value* value) {
        const auto* bytes = reinterpret_cast<const char*>(sqlite3_value_text(value));
        return std::string_view(bytes ? bytes : "", static_cast<std::size_t>(sqlite3_value_bytes(value)));
    };
    sqlite3_result_int(context, lower_contains(text_of(values[0]), text_of(values[1])) ? 1 : 0);
}

// Runs before each query is prepared, since SQLite refuses SQL that names an unknown function.
// Registering the same name and argument count again replaces the earlier entry.
void register_functions(Database& db) {
    db.connection.createFunction("brimlet_lower_contains", 2, true, nullptr, &lower_contains_function);
}

// Columns 6 and 7 follow the six summary columns, so the column list and these indexes change
// together. Badges of 5 (1 + 4) mean a body and multipart fields without authorization.
HistoryEntry entry_from_row(SQLite::Statement& row) {
    HistoryEntry entry;
    read_history_summary(row, entry);
    const std::int64_t badges = column_i64(row, 6);
    entry.has_body = (badges & 1) != 0;
    entry.has_auth = (badges & 2) != 0;
    entry.has_multipart = (badges & 4) != 0;
    entry.text_match = column_i64(row, 7) != 0;
    return entry;
}

// The SQL has to number its LIMIT one past its last pattern: with two patterns they are ?1 and ?2,
// and the limit is ?3.
Result<std::vector<HistoryEntry>> read_entries(Database& db, const std::string& sql,
                                               const std::vector<std::string>& patterns, std::int64_t limit,
                                               const std::string& needle) {
    try {
        register_functions(db);
        SQLite::Statement query(db.connection, sql);
        int index = 1;
        for (const auto& pattern : patterns) query.bind(index++, pattern);
        query.bind(index, limit);
        // Valid even when ?2 to ?8 do not occur, because SQLite counts parameters up to the
        // largest number used.
        query.bind(9, needle);
        std::vector<HistoryEntry> entries;
        while (query.executeStep()) entries.push_back(entry_from_row(query));
        return entries;
    } catch (const std::exception& error) {
        return fail(engine_error(db, error));
    }
}

}  // namespace

Result<std::vector<HistoryEntry>> list_history_entries(Database& db, const std::string& needle) {
    std::string sql(entry_columns);
    sql += "ORDER BY id DESC LIMIT ?1";
    return read_entries(db, sql, {}, history_list_rows, needle);
}

Result<std::vector<HistoryEntry>> search_history_entries(Database& db, const std::string& search_text,
                                                         const std::string& method_filter,
                                                         const std::string& needle) {
    // LIKE folds ASCII letters only; the lower-cased needle finds the rest (CAFÉ for café, the Kelvin sign for k).
    constexpr std::string_view text_clause =
        "(url LIKE ?1 OR method LIKE ?1 OR request_data LIKE ?1 OR response_data LIKE ?1 "
        "OR brimlet_lower_contains(url, ?9) OR brimlet_lower_contains(method, ?9) "
        "OR brimlet_lower_contains(request_data, ?9) OR brimlet_lower_contains(response_data, ?9))";
    // SQLite refuses LIKE patterns beyond its limit (a long pasted text): such a text is looked for as it is. The
    // numbers of the parameters stay those above (?9 being the largest, ?1 may go unused).
    constexpr std::string_view long_text_clause =
        "(brimlet_lower_contains(url, ?9) OR brimlet_lower_contains(method, ?9) "
        "OR brimlet_lower_contains(request_data, ?9) OR brimlet_lower_contains(response_data, ?9))";
    // A % or _ inside the search text keeps its LIKE meaning here: a_c also finds abc.
    const std::string text_pattern = "%" + search_text + "%";
    // The limit counts bytes and includes both added % signs: at a limit of 50000, a text of 49998
    // bytes still fits. Passing -1 reads the limit without changing it.
    const bool pattern_fits = text_pattern.size() <= static_cast<std::size_t>(sqlite3_limit(
                                                         db.connection.getHandle(), SQLITE_LIMIT_LIKE_PATTERN_LENGTH, -1));
    const std::string text_condition(pattern_fits ? text_clause : long_text_clause);
    const std::string method_pattern = "%" + method_filter + "%";
    std::string sql(entry_columns);
    std::vector<std::string> patterns;
    if (!search_text.empty() && !method_filter.empty()) {
        // The text condition brings its own parentheses, so the method filter applies to all of
        // its OR branches.
        sql += "WHERE " + text_condition + " AND method LIKE ?2 ORDER BY id DESC LIMIT ?3";
        patterns = {text_pattern, method_pattern};
    } else if (!search_text.empty()) {
        sql += "WHERE " + text_condition + " ORDER BY id DESC LIMIT ?2";
        patterns = {text_pattern};
    } else if (!method_filter.empty()) {
        // Without a search text the method pattern is the only one and moves from ?2 to ?1.
        sql += "WHERE method LIKE ?1 ORDER BY id DESC LIMIT ?2";
        patterns = {method_pattern};
    } else {
        sql += "ORDER BY id DESC LIMIT ?1";
    }
    return read_entries(db, sql, patterns, history_search_rows, needle);
}

}  // namespace brimlet
