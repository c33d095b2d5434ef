#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include <SQLiteCpp/Database.h>

#include "util/result.hpp"

namespace brimlet {

// The main thread's SQLite connection. A worker that stores a large import opens one of its own to the same file.
struct Database {
    SQLite::Database connection;
};

struct OpenedDatabase {
    Database database;
    bool is_file = false;  // false: the in-memory fallback
};

// READWRITE | CREATE | URI | NOMUTEX, for the file and for ":memory:".
inline constexpr int database_open_flags = 0x8046;
inline constexpr int database_busy_timeout_ms = 5000;
inline constexpr std::string_view database_file_name = "tovrelund.db";

// The database file in the data folder, or the in-memory fallback after logging why; never fails.
OpenedDatabase open_database();

// Creates the folder when missing and opens its database file with pragmas and schema. The file is only
// ever opened: a file that is not a database fails here and stays as it was.
Result<Database> open_file_database(const std::filesystem::path& data_folder);

// ":memory:" with foreign keys on and the schema; a failed schema step is logged and the database returned.
Database open_memory_database();

// The file another connection opens to reach the database of `db`; none for the in-memory database, which no
// other connection reaches.
std::optional<std::string> database_file(const Database& db);

// A connection of its own to a database file already set up by open_file_database, with the same pragmas, for one
// worker thread. The file is never created here.
Result<Database> open_worker_connection(const std::string& file);

// Creates missing tables and adds missing columns.
Result<void> init_schema(Database& db);

// Any failure reads as no value.
std::optional<std::string> get_setting(const Database& db, std::string_view key);
Result<void> set_setting(Database& db, std::string_view key, std::string_view value);

}  // namespace brimlet
