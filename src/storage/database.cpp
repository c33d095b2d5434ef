#include "storage/database.hpp"

#include <cstdio>
#include <cstdlib>

#include <SQLiteCpp/Exception.h>
#include <fmt/format.h>

#include "storage/data_folder.hpp"
#include "storage/sql_support.hpp"
#include "util/log.hpp"
#include "util/utf8.hpp"

namespace brimlet {

namespace {

constexpr std::string_view app_log_target = "brimlet_client::ui::app";

Result<Database> open_connection(const std::string& file_name, int flags = database_open_flags) {
    try {
        return Database{SQLite::Database(file_name, flags, database_busy_timeout_ms)};
    } catch (const std::exception& error) {
        return fail(storage_detail::engine_error(error));
    }
}

}  // namespace

Result<Database> open_file_database(const std::filesystem::path& data_folder) {
    if (auto created = create_data_folder(data_folder); !created) return fail(created.error());

    const std::string path = (data_folder / database_file_name).string();
    if (!is_valid_utf8(path) || path.find('\0') != std::string::npos) {
        return fail(storage_detail::engine_error_text("path is not valid UTF-8 text: " + path));
    }

    auto opened = open_connection(path);
    if (!opened) return opened;
    Database& db = *opened;
    try {
        db.connection.exec("PRAGMA journal_mode=WAL; PRAGMA foreign_keys=ON;");
    } catch (const std::exception& error) {
        return fail(database_error(fmt::format("Failed to set pragmas: {}", error.what())));
    }
    if (auto schema = init_schema(db); !schema) return fail(schema.error());
    return opened;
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
    auto folder = data_folder_path();
    auto file = folder ? open_file_database(*folder) : Result<Database>(std::unexpected(folder.error()));
    if (file) return {std::move(*file), true};
    logger(app_log_target)->error("Failed to initialize database: {}", app_error_display(file.error()));
    return {open_memory_database(), false};
}

}  // namespace brimlet
