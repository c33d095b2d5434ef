#include "storage/sql_support.hpp"

#include <limits>

#include <SQLiteCpp/Column.h>
#include <SQLiteCpp/Exception.h>
#include <fmt/format.h>

namespace brimlet::storage_detail {

namespace {

const char* type_name(int type) {
    if (type == SQLite::INTEGER) return "Integer";
    if (type == SQLite::FLOAT) return "Real";
    if (type == SQLite::TEXT) return "Text";
    if (type == SQLite::BLOB) return "Blob";
    return "Null";
}

[[noreturn]] void wrong_type(SQLite::Statement& statement, int index) {
    const int type = statement.getColumn(index).getType();
    throw SQLite::Exception(fmt::format("Invalid column type {} at index: {}, name: {}", type_name(type), index,
                                        statement.getColumnName(index)));
}

std::int32_t narrow_i32(std::int64_t value, int index) {
    if (value < std::numeric_limits<std::int32_t>::min() || value > std::numeric_limits<std::int32_t>::max()) {
        throw SQLite::Exception(fmt::format("Integer {} out of range at index {}", value, index));
    }
    return static_cast<std::int32_t>(value);
}

}  // namespace

AppError engine_error(const std::exception& error) {
    if (const auto* sqlite_error = dynamic_cast<const SQLite::Exception*>(&error)) {
        return from_database_layer({sqlite_error->what(), sqlite_error->getErrorCode()});
    }
    return from_database_layer({error.what(), 0});
}

AppError engine_error_text(std::string message) { return from_database_layer({std::move(message), 0}); }

std::int64_t column_i64(SQLite::Statement& statement, int index) {
    SQLite::Column column = statement.getColumn(index);
    if (column.getType() != SQLite::INTEGER) wrong_type(statement, index);
    return column.getInt64();
}

std::optional<std::int64_t> column_optional_i64(SQLite::Statement& statement, int index) {
    if (statement.getColumn(index).isNull()) return std::nullopt;
    return column_i64(statement, index);
}

std::int32_t column_i32(SQLite::Statement& statement, int index) {
    return narrow_i32(column_i64(statement, index), index);
}

std::optional<std::int32_t> column_optional_i32(SQLite::Statement& statement, int index) {
    if (statement.getColumn(index).isNull()) return std::nullopt;
    return column_i32(statement, index);
}

std::string column_text(SQLite::Statement& statement, int index) {
    SQLite::Column column = statement.getColumn(index);
    if (column.getType() != SQLite::TEXT) wrong_type(statement, index);
    return column.getString();
}

std::optional<std::string> column_optional_text(SQLite::Statement& statement, int index) {
    if (statement.getColumn(index).isNull()) return std::nullopt;
    return column_text(statement, index);
}

void bind_optional(SQLite::Statement& statement, int index, const std::optional<std::string>& value) {
    if (value) {
        statement.bind(index, *value);
    } else {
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
