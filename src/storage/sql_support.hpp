#pragma once

// Helpers the storage files share: column readers that check types the strict way, optional binds and
// the conversion of database-layer failures. Readers throw SQLite::Exception; every storage operation
// catches at its own boundary.

#include <cstdint>
#include <exception>
#include <optional>
#include <string>
#include <string_view>

#include <SQLiteCpp/Column.h>
#include <SQLiteCpp/Statement.h>

#include "util/app_error.hpp"

namespace brimlet {
struct Database;
}

namespace brimlet::storage_detail {

AppError engine_error(const std::exception& error);
// The same for a statement of `db`; a failure that says the file itself cannot be used is also kept in `db`.
AppError engine_error(const Database& db, const std::exception& error);
AppError engine_error_text(std::string message);

// Each reader also takes a column made once before stepping: a long listing then makes no column object per row.
std::int64_t column_i64(const SQLite::Column& column, int index);
std::optional<std::int64_t> column_optional_i64(const SQLite::Column& column, int index);
std::int32_t column_i32(const SQLite::Column& column, int index);
std::optional<std::int32_t> column_optional_i32(const SQLite::Column& column, int index);
std::string column_text(const SQLite::Column& column, int index);
std::string_view column_text_view(const SQLite::Column& column, int index);
std::optional<std::string> column_optional_text(const SQLite::Column& column, int index);

std::int32_t column_i32(SQLite::Statement& statement, int index);
std::optional<std::int32_t> column_optional_i32(SQLite::Statement& statement, int index);
std::int64_t column_i64(SQLite::Statement& statement, int index);
std::optional<std::int64_t> column_optional_i64(SQLite::Statement& statement, int index);
std::string column_text(SQLite::Statement& statement, int index);
// The text without a copy; valid until the statement steps again.
std::string_view column_text_view(SQLite::Statement& statement, int index);
std::optional<std::string> column_optional_text(SQLite::Statement& statement, int index);

void bind_optional(SQLite::Statement& statement, int index, const std::optional<std::string>& value);
void bind_optional(SQLite::Statement& statement, int index, const std::optional<std::int32_t>& value);
void bind_optional(SQLite::Statement& statement, int index, const std::optional<std::int64_t>& value);

}  // namespace brimlet::storage_detail
