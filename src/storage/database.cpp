#include "storage/database.hpp"

#include <cstdio>
#include <cstdlib>

#include <SQLiteCpp/Exception.h>
#include <fmt/format.h>

#include "storage/data_folder.hpp"
#include "storage/folder_lock.hpp"
#include "storage/sql_support.hpp"
#include "util/log.hpp"
#include "util/utf8.hpp"

namespace brimlet {

namespace {

constexpr std::string_view app_log_target = "brimlet_client::ui::app";

Result<Database> open_connection(const std::string& file_name, int flags = database_open_flags,
                                 int busy_timeout_ms = database_busy_timeout_ms) {
    try {
        return Database{SQLite::Database(file_name, flags, busy_timeout_ms), std::nullopt};
    } catch (const std::exception& error) {
        return fail(storage_detail::engine_error(error));
    }
}

using FileResult = std::expected<Database, DatabaseFileFailure>;

std::unexpected<DatabaseFileFailure> file_failure(DatabaseFileProblem problem, const std::filesystem::path& place,
                                                  AppError error) {
    return std::unexpected(DatabaseFileFailure{problem, place.string(), std::move(error)});
}

// The file of a folder that exists: made for its owner only when missing, its mark read before anything is written,
// then the pragmas and the schema.
FileResult open_database_file(const std::filesystem::path& data_folder) {
    const std::filesystem::path file = data_folder / database_file_name;
    const std::string path = file.string();
    auto unusable = [&](AppError error) {
        // SQLite's words for a folder it cannot write in ("unable to open database file") do not say so.
        const auto problem =
            folder_writable(data_folder) ? DatabaseFileProblem::Unusable : DatabaseFileProblem::ReadOnlyFolder;
        return file_failure(problem, file, std::move(error));
    };
    if (!is_valid_utf8(path) || path.find('\0') != std::string::npos) {
        return unusable(storage_detail::engine_error_text("path is not valid UTF-8 text: " + path));
    }
    // The database, its log and its shared memory hold tokens and passwords: for the owner only, also when an
    // earlier run left them open to others.
    create_private_file(file);
    for (const char* suffix : {"", "-wal", "-shm"}) keep_file_private(path + suffix);

    auto opened = open_connection(path, database_open_flags, window_busy_timeout_ms);
    if (!opened) return unusable(opened.error());
    Database& db = *opened;
    try {
        // Read first: a database that a newer program marked is left exactly as it is, journal mode included.
        const int version = db.connection.execAndGet("PRAGMA user_version").getInt();
        if (!schema_version_known(version)) {
            return file_failure(DatabaseFileProblem::NewerSchema, file, unknown_schema_error(version));
        }
        db.connection.exec("PRAGMA journal_mode=WAL; PRAGMA foreign_keys=ON;");
    } catch (const std::exception& error) {
        return unusable(database_error(fmt::format("Failed to set pragmas: {}", error.what())));
    }
    if (auto schema = init_schema(db); !schema) return unusable(schema.error());
    db.unusable.reset();
    // Reading works while another program holds the write lock, so the first change would be the first to find
    // out: ask for the lock now, so the window says at once that changes are not being kept. The file stays in use
    // and changes are kept again once the lock is let go.
    try {
        db.connection.exec("BEGIN IMMEDIATE; COMMIT;");
    } catch (const std::exception& error) {
        db.unusable = storage_detail::engine_error(error);
        db.connection.tryExec("ROLLBACK");
    }
    return std::move(*opened);
}

}  // namespace

Result<Database> open_file_database(const std::filesystem::path& data_folder) {
    if (auto created = create_data_folder(data_folder); !created) return fail(created.error());
    auto opened = open_database_file(data_folder);
    if (!opened) return fail(std::move(opened.error().error));
    return std::move(*opened);
}

Database open_memory_database() {
    auto opened = open_connection(":memory:");
    if (!opened) {
        std::fputs(fmt::format("In-memory DB should always work: {}\n", app_error_display(opened.error())).c_str(),
                   stderr);
        std::abort();
    }
    Database db = std::move(*opened);
    // The cascading deletes need foreign keys, which this SQLite build leaves off by default.
    db.connection.tryExec("PRAGMA foreign_keys=ON;");
    if (auto schema = init_schema(db); !schema) {
        logger(app_log_target)->error("Failed to init in-memory schema: {}", app_error_display(schema.error()));
    }
    return db;
}

std::optional<std::string> database_file(const Database& db) {
    const std::string& name = db.connection.getFilename();
    if (name.empty() || name == ":memory:") return std::nullopt;
    return name;
}

Result<Database> open_worker_connection(const std::string& file) {
    // READWRITE | URI | NOMUTEX: the file must already be there.
    constexpr int no_create = database_open_flags & ~0x4;
    auto opened = open_connection(file, no_create);
    if (!opened) return opened;
    try {
        // Foreign keys are a setting of the connection; the journal mode is the file's own.
        opened->connection.exec("PRAGMA foreign_keys=ON;");
    } catch (const std::exception& error) {
        return fail(database_error(fmt::format("Failed to set pragmas: {}", error.what())));
    }
    return opened;
}

OpenedDatabase open_database() {
    auto opened = [&]() -> std::expected<OpenedDatabase, DatabaseFileFailure> {
        auto folder = data_folder_path();
        if (!folder) return std::unexpected(DatabaseFileFailure{DatabaseFileProblem::Unusable, "", folder.error()});
        if (auto created = create_data_folder(*folder); !created) {
            return file_failure(DatabaseFileProblem::Unusable, *folder / database_file_name, created.error());
        }
        auto lock = lock_data_folder(*folder);
        if (!lock) {
            return file_failure(DatabaseFileProblem::InUse, *folder,
                                database_error(fmt::format("Data folder in use by another running program: {}",
                                                           folder->string())));
        }
        auto file = open_database_file(*folder);
        if (!file) return std::unexpected(std::move(file.error()));
        return OpenedDatabase{std::move(*file), true, std::nullopt, std::move(*lock)};
    }();
    if (opened) return std::move(*opened);
    logger(app_log_target)->error("Failed to initialize database: {}", app_error_display(opened.error().error));
    return {open_memory_database(), false, std::move(opened.error()), FolderLock{}};
}

}  // namespace brimlet
