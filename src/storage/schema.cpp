#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <SQLiteCpp/Exception.h>
#include <SQLiteCpp/Statement.h>
#include <SQLiteCpp/Transaction.h>
#include <fmt/format.h>

#include "storage/database.hpp"
#include "storage/sql_support.hpp"

namespace brimlet {

namespace {

struct SchemaStatement {
    std::string_view sql;
    bool may_fail;  // the ALTERs fail once their column exists; an index only speeds reading up
};

constexpr std::array<SchemaStatement, 15> schema_statements = {{
    {"CREATE TABLE IF NOT EXISTS environments (id INTEGER PRIMARY KEY, name TEXT NOT NULL UNIQUE, "
     "variables TEXT NOT NULL)",
     false},
    {"ALTER TABLE environments ADD COLUMN default_endpoint TEXT", true},
    {"ALTER TABLE environments ADD COLUMN secret_keys TEXT NOT NULL DEFAULT '[]'", true},
    {"CREATE TABLE IF NOT EXISTS request_history (id INTEGER PRIMARY KEY, method TEXT NOT NULL, url TEXT NOT NULL, "
     "status INTEGER, duration_ms INTEGER, timestamp TEXT NOT NULL, request_data TEXT, response_data TEXT)",
     false},
    {"ALTER TABLE request_history ADD COLUMN request_data TEXT", true},
    {"ALTER TABLE request_history ADD COLUMN response_data TEXT", true},
    {"CREATE TABLE IF NOT EXISTS collections (id INTEGER PRIMARY KEY, name TEXT NOT NULL, description TEXT)", false},
    {"ALTER TABLE collections ADD COLUMN sort_order INTEGER NOT NULL DEFAULT 0", true},
    {"CREATE TABLE IF NOT EXISTS collection_folders (id INTEGER PRIMARY KEY, collection_id INTEGER NOT NULL, "
     "name TEXT NOT NULL, parent_folder_id INTEGER, "
     "FOREIGN KEY (collection_id) REFERENCES collections(id) ON DELETE CASCADE, "
     "FOREIGN KEY (parent_folder_id) REFERENCES collection_folders(id) ON DELETE CASCADE)",
     false},
    {"ALTER TABLE collection_folders ADD COLUMN sort_order INTEGER NOT NULL DEFAULT 0", true},
    {"CREATE TABLE IF NOT EXISTS collection_requests (id INTEGER PRIMARY KEY, collection_id INTEGER NOT NULL, "
     "folder_id INTEGER, name TEXT NOT NULL, method TEXT NOT NULL, url TEXT NOT NULL, "
     "headers TEXT NOT NULL DEFAULT '[]', body TEXT, body_type TEXT NOT NULL DEFAULT 'text', "
     "auth_type TEXT NOT NULL DEFAULT 'none', auth_data TEXT, params TEXT NOT NULL DEFAULT '[]', config_json TEXT, "
     "scripts TEXT, sort_order INTEGER NOT NULL DEFAULT 0, "
     "FOREIGN KEY (collection_id) REFERENCES collections(id) ON DELETE CASCADE, "
     "FOREIGN KEY (folder_id) REFERENCES collection_folders(id) ON DELETE CASCADE)",
     false},
    {"ALTER TABLE collection_requests ADD COLUMN scripts TEXT", true},
    // The sidebar lists one folder's requests at a time and a collection's folders by parent.
    {"CREATE INDEX IF NOT EXISTS collection_requests_by_folder "
     "ON collection_requests (collection_id, folder_id, sort_order)",
     true},
    {"CREATE INDEX IF NOT EXISTS collection_folders_by_parent ON collection_folders (collection_id, parent_folder_id)",
     true},
    {"CREATE TABLE IF NOT EXISTS app_settings (key TEXT PRIMARY KEY, value TEXT NOT NULL)", false},
}};

// The statements' fingerprint, kept as the database's user version once they have all run: later starts find it
// and skip them (parsing them and failing the ALTERs that already took effect was most of opening the file). Any
// change to the list changes it, and the statements run again.
constexpr int schema_fingerprint() {
    std::uint32_t hash = 2166136261u;
    for (const SchemaStatement& statement : schema_statements) {
        for (char c : statement.sql) {
            hash ^= static_cast<unsigned char>(c);
            hash *= 16777619u;
        }
    }
    hash &= 0x7fffffffu;
    return hash == 0 ? 1 : static_cast<int>(hash);
}

// The fingerprints that earlier lists of statements left in databases. A database marked by one of them, or by
// none (0), is brought up to this list; any other mark is a newer program's, whose schema this one does not know.
// Whoever changes the list adds the fingerprint it had here.
constexpr std::array<int, 0> earlier_fingerprints = {};

// The table or index a CREATE statement makes; empty for the ALTERs.
constexpr std::string_view created_name(std::string_view sql) {
    constexpr std::string_view marker = "IF NOT EXISTS ";
    if (!sql.starts_with("CREATE ")) return {};
    const std::size_t start = sql.find(marker) + marker.size();
    return sql.substr(start, sql.find(' ', start) - start);
}

static_assert(created_name(schema_statements[0].sql) == "environments");
static_assert(created_name(schema_statements[1].sql).empty());
static_assert(created_name(schema_statements[12].sql) == "collection_requests_by_folder");

// Whether every table and index of the statements is there. A mark alone does not say so: a table dropped by
// hand or by another tool leaves the mark in place, and every query on it would fail until it is made again.
bool every_object_present(Database& db) {
    SQLite::Statement query(db.connection, "SELECT name FROM sqlite_master WHERE type IN ('table', 'index')");
    std::vector<std::string> present;
    while (query.executeStep()) present.push_back(query.getColumn(0).getString());
    return std::ranges::all_of(schema_statements, [&](const SchemaStatement& statement) {
        const std::string_view name = created_name(statement.sql);
        return name.empty() || std::ranges::find(present, name) != present.end();
    });
}

}  // namespace


bool schema_version_known(int version) {
    if (version == 0 || version == schema_fingerprint()) return true;
    return std::find(earlier_fingerprints.begin(), earlier_fingerprints.end(), version) != earlier_fingerprints.end();
}

AppError unknown_schema_error(int version) {
    return database_error(
        fmt::format("Unknown schema version {}: the database was made by a newer version of the program", version));
}

// One transaction for the whole schema: one commit (and one sync) instead of one per statement, and a schema
// that fails half-way is not left half-made.
Result<void> init_schema(Database& db) {
    try {
        const int version = db.connection.execAndGet("PRAGMA user_version").getInt();
        if (version == schema_fingerprint() && every_object_present(db)) return {};
        if (!schema_version_known(version)) return fail(unknown_schema_error(version));
        SQLite::Transaction transaction(db.connection);
        for (const SchemaStatement& statement : schema_statements) {
            try {
                db.connection.exec(std::string(statement.sql));
            } catch (const std::exception& error) {
                if (!statement.may_fail) return fail(storage_detail::engine_error(db, error));
            }
        }
        db.connection.exec("PRAGMA user_version = " + std::to_string(schema_fingerprint()));
        transaction.commit();
    } catch (const std::exception& error) {
        return fail(storage_detail::engine_error(db, error));
    }
    return {};
}

}  // namespace brimlet
