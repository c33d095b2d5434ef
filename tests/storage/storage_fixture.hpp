/*
 * Gives each storage test its own database, opened by the application's own open_database in a
 * temporary folder, along with small helpers that run SQL past the storage functions.
 */
#pragma once

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include <SQLiteCpp/Statement.h>
#include <gtest/gtest.h>

#include "storage/database.hpp"
#include "support/temp_dir.hpp"

namespace brimlet::test {

// A database file under a private XDG data home.
struct StorageTest : ::testing::Test {
    // The variable must be set before opening, because the database location depends on it. A
    // failed ASSERT here makes googletest skip the test body, so tests can use db without checking
    // it.
    void SetUp() override {
        ::setenv("XDG_DATA_HOME", temp.path.c_str(), 1);
        OpenedDatabase opened = open_database();
        ASSERT_TRUE(opened.is_file);
        db.emplace(std::move(opened.database));
    }

    std::filesystem::path data_folder() const { return temp.path / "tovrelund" / "client" / "data"; }
    std::filesystem::path database_file() const { return data_folder() / "tovrelund.db"; }

    void exec(const std::string& sql) { db->connection.exec(sql); }

    std::int64_t count_rows(const std::string& table) {
        // The table name is joined into the text because SQL parameters cannot stand for names.
        SQLite::Statement query(db->connection, "SELECT COUNT(*) FROM " + table);
        query.executeStep();
        return query.getColumn(0).getInt64();
    }

    std::string text_of(const std::string& sql) {
        SQLite::Statement query(db->connection, sql);
        if (!query.executeStep() || query.isColumnNull(0)) return "<none>";
        return query.getColumn(0).getString();
    }

    TempDir temp;
    // Declared after temp, so it is destroyed first and the connection closes before the folder
    // object goes.
    std::optional<Database> db;
};

}  // namespace brimlet::test
