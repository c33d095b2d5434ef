/*
 * Gives the storage code strict column reads, optional binds and one way to turn exceptions into
 * AppError. The readers build on each other: the 32-bit ones narrow the 64-bit ones, the text ones
 * copy the view, and the Statement overloads fetch the column and pass it on. A type mismatch
 * throws instead of letting SQLite convert the value silently. The engine_error overload that
 * takes a Database also records failures of the file itself, which the UI later turns into a
 * warning.
 */
#include "storage/sql_support.hpp"

#include <limits>

#include <SQLiteCpp/Column.h>
#include <SQLiteCpp/Exception.h>
#include <fmt/format.h>
#include <sqlite3.h>

#include "storage/database.hpp"

namespace brimlet::storage_detail {

namespace {

const char* type_name(int type) {
    if (type == SQLite::INTEGER) return "Integer";
    if (type == SQLite::FLOAT) return "Real";
    if (type == SQLite::TEXT) return "Text";
    if (type == SQLite::BLOB) return "Blob";
    return "Null";
}

// The exception is made without an SQLite result code, so it carries -1. Masked in file_unusable
// that gives 255, which matches no case: a wrong column type never marks the file as unusable.
[[noreturn]] void wrong_type(const SQLite::Column& column, int index) {
    throw SQLite::Exception(fmt::format("Invalid column type {} at index: {}, name: {}", type_name(column.getType()),
                                        index, column.getName()));
}

// The check comes before the cast, which would otherwise wrap: 2147483648 throws here instead of
// turning into -2147483648.
std::int32_t narrow_i32(std::int64_t value, int index) {
    if (value < std::numeric_limits<std::int32_t>::min() || value > std::numeric_limits<std::int32_t>::max()) {
        throw SQLite::Exception(fmt::format("Integer {} out of range at index {}", value, index));
    }
    return static_cast<std::int32_t>(value);
}

// The file cannot be read or written as it is: damaged, not a database, read-only, full, failing, locked by
// another connection. Failures of the statement itself (a constraint, a missing row) are not among them.
bool file_unusable(int code) {
    // The low byte of an extended result code is its primary code. SQLITE_IOERR_READ is 266, and
    // 266 & 0xFF is 10, SQLITE_IOERR, so the extended forms need no cases of their own.
    switch (code & 0xFF) {
        case SQLITE_PERM:
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
        case SQLITE_READONLY:
        case SQLITE_IOERR:
        case SQLITE_CORRUPT:
        case SQLITE_FULL:
        case SQLITE_CANTOPEN:
        case SQLITE_NOTADB:
            return true;
        default:
            return false;
    }
}

}  // namespace

// Only SQLite::Exception carries a result code. Other exceptions pass with code 0, which is
// SQLITE_OK and so is never taken for a file failure.
AppError engine_error(const std::exception& error) {
    if (const auto* sqlite_error = dynamic_cast<const SQLite::Exception*>(&error)) {
        return from_database_layer({sqlite_error->what(), sqlite_error->getErrorCode()});
    }
    return from_database_layer({error.what(), 0});
}

// The error is recorded even though db is const, so plain reads can report a bad file too. A later
// failure of this sort replaces the earlier one, and follow_database_health clears it once it has
// been shown.
AppError engine_error(const Database& db, const std::exception& error) {
    AppError converted = engine_error(error);
    const auto* engine = std::get_if<app_error::DatabaseEngineError>(&converted.kind);
    if (engine && (*engine).error && file_unusable((*engine).error->code)) db.unusable = converted;
    return converted;
}

AppError engine_error_text(std::string message) { return from_database_layer({std::move(message), 0}); }

std::int64_t column_i64(const SQLite::Column& column, int index) {
    if (column.getType() != SQLite::INTEGER) wrong_type(column, index);
    return column.getInt64();
}

// Only NULL becomes nullopt. A value of another wrong type still throws, as in the other optional
// readers.
std::optional<std::int64_t> column_optional_i64(const SQLite::Column& column, int index) {
    if (column.isNull()) return std::nullopt;
    return column_i64(column, index);
}

// Two checks apply in turn: column_i64 rejects anything but an integer, then narrow_i32 rejects
// what does not fit 32 bits.
std::int32_t column_i32(const SQLite::Column& column, int index) { return narrow_i32(column_i64(column, index), index); }

std::optional<std::int32_t> column_optional_i32(const SQLite::Column& column, int index) {
    if (column.isNull()) return std::nullopt;
    return column_i32(column, index);
}

std::string_view column_text_view(const SQLite::Column& column, int index) {
    if (column.getType() != SQLite::TEXT) wrong_type(column, index);
    // The text is fetched before its size because SQLite may convert the value on the first call,
    // and the byte count must describe the result. Using the count instead of a terminator keeps
    // text with embedded zero bytes whole.
    const char* text = column.getText();
    return {text, static_cast<std::size_t>(column.getBytes())};
}

std::string column_text(const SQLite::Column& column, int index) { return std::string(column_text_view(column, index)); }

std::optional<std::string> column_optional_text(const SQLite::Column& column, int index) {
    if (column.isNull()) return std::nullopt;
    return column_text(column, index);
}

std::int64_t column_i64(SQLite::Statement& statement, int index) { return column_i64(statement.getColumn(index), index); }

std::optional<std::int64_t> column_optional_i64(SQLite::Statement& statement, int index) {
    return column_optional_i64(statement.getColumn(index), index);
}

std::int32_t column_i32(SQLite::Statement& statement, int index) { return column_i32(statement.getColumn(index), index); }

std::optional<std::int32_t> column_optional_i32(SQLite::Statement& statement, int index) {
    return column_optional_i32(statement.getColumn(index), index);
}

std::string column_text(SQLite::Statement& statement, int index) { return column_text(statement.getColumn(index), index); }

// The Column is a temporary, but the characters belong to the statement's current row, so the view
// outlives it.
std::string_view column_text_view(SQLite::Statement& statement, int index) {
    return column_text_view(statement.getColumn(index), index);
}

std::optional<std::string> column_optional_text(SQLite::Statement& statement, int index) {
    return column_optional_text(statement.getColumn(index), index);
}

void bind_optional(SQLite::Statement& statement, int index, const std::optional<std::string>& value) {
    if (value) {
        statement.bind(index, *value);
    } else {
        // Binding the index alone stores NULL. It is done explicitly because a reused statement
        // keeps its earlier bindings after a reset, and the previous row's value would be written
        // again.
        statement.bind(index);
    }
}

void bind_optional(SQLite::Statement& statement, int index, const std::optional<std::int32_t>& value) {
    if (value) {
        statement.bind(index, *value);
    } else {
        statement.bind(index);
    }
}

void bind_optional(SQLite::Statement& statement, int index, const std::optional<std::int64_t>& value) {
    if (value) {
        statement.bind(index, *value);
    } else {
        statement.bind(index);
    }
}

}  // namespace brimlet::storage_detail
