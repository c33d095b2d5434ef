#include <SQLiteCpp/Statement.h>

#include "storage/database.hpp"
#include "storage/sql_support.hpp"

namespace brimlet {

using namespace storage_detail;

// A missing key, a value that is not text and a failed read all come back as nullopt, so callers
// fall back to their defaults.
std::optional<std::string> get_setting(const Database& db, std::string_view key) {
    try {
        SQLite::Statement query(db.connection, "SELECT value FROM app_settings WHERE key = ?1");
        query.bind(1, std::string(key));
        if (!query.executeStep()) return std::nullopt;
        return column_text(query, 0);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// REPLACE makes a second write to the same key overwrite the first instead of failing on the
// duplicate. A failure goes through engine_error, which also notes in db when the file itself is
// unusable.
Result<void> set_setting(Database& db, std::string_view key, std::string_view value) {
    try {
        SQLite::Statement statement(db.connection, "INSERT OR REPLACE INTO app_settings (key, value) VALUES (?1, ?2)");
        statement.bind(1, std::string(key));
        statement.bind(2, std::string(value));
        statement.exec();
        return {};
    } catch (const std::exception& error) {
        return fail(engine_error(db, error));
    }
}

void zero_freed_content(Database& db, bool on) {
    db.connection.tryExec(on ? "PRAGMA secure_delete=ON;" : "PRAGMA secure_delete=OFF;");
}

// The TRUNCATE mode copies the log's pages into the database file and then cuts the log to zero
// bytes, so older page contents do not stay in it.
void drop_write_ahead_copies(Database& db) { db.connection.tryExec("PRAGMA wal_checkpoint(TRUNCATE);"); }

}  // namespace brimlet
