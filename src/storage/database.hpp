#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include <SQLiteCpp/Database.h>

#include "storage/folder_lock.hpp"
#include "util/result.hpp"

namespace brimlet {

// The main thread's SQLite connection. A worker that stores a large import or records history opens one of its
// own to the same file.
struct Database {
    SQLite::Database connection;
    // The last failure of a statement that says the file itself cannot be used (damaged, read-only, full, locked
    // by another program), kept until the update takes it to tell the user.
    mutable std::optional<AppError> unusable;
};

// Why the database file is not in use.
enum class DatabaseFileProblem : std::uint8_t {
    Unusable,        // the folder or the file could not be made, opened, set up or read
    NewerSchema,     // marked by a newer program, whose schema this one does not know; left as it is
    InUse,           // another running program holds the data folder
    ReadOnlyFolder,  // as Unusable, in a data folder this process cannot write to
};

struct DatabaseFileFailure {
    DatabaseFileProblem problem = DatabaseFileProblem::Unusable;
    std::string place;  // the database file; the data folder when another program holds it (empty: not known)
    AppError error;
};

struct OpenedDatabase {
    Database database;
    bool is_file = false;                        // false: the in-memory fallback
    std::optional<DatabaseFileFailure> failure;  // why the fallback is in use
    FolderLock lock;                             // the data folder's, held for the run while its file is in use

    OpenedDatabase(Database opened, bool file, std::optional<DatabaseFileFailure> why = std::nullopt,
                   FolderLock held = {})
        : database(std::move(opened)), is_file(file), failure(std::move(why)), lock(std::move(held)) {}
};

// READWRITE | CREATE | URI | NOMUTEX, for the file and for ":memory:".
inline constexpr int database_open_flags = 0x8046;
inline constexpr int database_busy_timeout_ms = 5000;
// The window's own connection waits only as long as this program's own writers hold the file (a history entry, a
// trim): a lock held by another program fails a change soon and says so, rather than freezing the window.
inline constexpr int window_busy_timeout_ms = 1000;
inline constexpr std::string_view database_file_name = "tovrelund.db";

// The database file in the data folder, or the in-memory fallback after logging why; never fails. The data folder
// is locked first: while another running program holds it, its file is not opened at all.
OpenedDatabase open_database();

// Creates the folder when missing and opens its database file with pragmas and schema. The file is only
// ever opened: a file that is not a database, or the database of a newer program, fails here and stays as it
// was. The folder's lock is not taken.
Result<Database> open_file_database(const std::filesystem::path& data_folder);

// ":memory:" with foreign keys on and the schema; a failed schema step is logged and the database returned.
Database open_memory_database();

// The file another connection opens to reach the database of `db`; none for the in-memory database, which no
// other connection reaches.
std::optional<std::string> database_file(const Database& db);

// A connection of its own to a database file already set up by open_file_database, with the same pragmas, for one
// worker thread. The file is never created here.
Result<Database> open_worker_connection(const std::string& file);

// Creates missing tables and adds missing columns; refuses a database marked by a newer program.
Result<void> init_schema(Database& db);

// 0 (no mark), the current mark or one that an earlier list of statements left.
bool schema_version_known(int version);
AppError unknown_schema_error(int version);

// Any failure reads as no value.
std::optional<std::string> get_setting(const Database& db, std::string_view key);
Result<void> set_setting(Database& db, std::string_view key, std::string_view value);

// For rewrites that take secrets out of rows: while on, what a statement frees is overwritten with zeros.
void zero_freed_content(Database& db, bool on);
// Copies the write-ahead log into the file and empties it, so that no older copy of a rewritten row is left there.
void drop_write_ahead_copies(Database& db);

}  // namespace brimlet
