/*
 * Stores environments as rows whose variables and secret keys are JSON text in two columns.
 * Listing tolerates a column that does not parse and still returns the environment, so an update
 * parses the stored columns again before it writes, and refuses when either is unreadable.
 * Inserting starts both columns as empty JSON lists, which pass that check. Exceptions from SQLite
 * are caught in the four public functions and come back as failed results.
 */
#include "storage/environments.hpp"

#include <optional>
#include <string>

#include <SQLiteCpp/Statement.h>

#include "storage/json_columns.hpp"
#include "storage/sql_support.hpp"

namespace brimlet {

using namespace storage_detail;

namespace {

// A stored list that does not read was listed as empty: saving over it would lose it unseen. A NULL holds
// nothing to lose.
Result<void> check_stored_lists(Database& db, std::int32_t id) {
    SQLite::Statement query(db.connection, "SELECT variables, secret_keys FROM environments WHERE id = ?1");
    query.bind(1, id);
    // No row with this id means there is no stored list to protect, so the check passes; the
    // update that follows then matches nothing.
    if (!query.executeStep()) return {};
    const std::optional<std::string> variables = column_optional_text(query, 0);
    const std::optional<std::string> secret_keys = column_optional_text(query, 1);
    std::optional<std::string> failure;
    // A NULL column is parsed as "[]" and so counts as readable. The secret keys are parsed only
    // when the variables were readable, so with both damaged the message names the variables
    // alone.
    if (auto read = pairs_from_json(variables.value_or("[]")); !read) {
        failure = unreadable_column_text({"variables", "environment", id}, read.error());
    } else if (auto keys = strings_from_json(secret_keys.value_or("[]")); !keys) {
        failure = unreadable_column_text({"secret_keys", "environment", id}, keys.error());
    }
    if (!failure) return {};
    return fail(database_error(*failure + ". Saving would replace them, so the environment was not saved."));
}

}  // namespace

Result<std::vector<EnvironmentRecord>> list_environments(Database& db) {
    try {
        SQLite::Statement query(db.connection,
                                "SELECT id, name, variables, default_endpoint, secret_keys FROM environments");
        std::vector<EnvironmentRecord> environments;
        while (query.executeStep()) {
            EnvironmentRecord record;
            // The id is read before the two lists because it identifies the row when one of them
            // cannot be parsed.
            record.id = column_i32(query, 0);
            record.name = column_text(query, 1);
            record.variables = pairs_or_empty(column_text(query, 2), {"variables", "environment", record.id});
            record.default_endpoint = column_optional_text(query, 3);
            record.secret_keys = strings_or_empty(column_text(query, 4), {"secret_keys", "environment", record.id});
            environments.push_back(std::move(record));
        }
        return environments;
    } catch (const std::exception& error) {
        // An exception at any row drops the environments gathered so far: the caller gets the
        // whole list or an error.
        return fail(engine_error(db, error));
    }
}

Result<std::int64_t> insert_environment(Database& db, const std::string& name) {
    try {
        SQLite::Statement insert(db.connection,
                                 "INSERT INTO environments (name, variables, secret_keys) VALUES (?1, ?2, ?3)");
        insert.bind(1, name);
        // Both lists start as the JSON text of an empty list rather than NULL; default_endpoint is
        // not named and takes the column's default.
        insert.bind(2, "[]");
        insert.bind(3, "[]");
        insert.exec();
        return db.connection.getLastInsertRowid();
    } catch (const std::exception& error) {
        return fail(engine_error(db, error));
    }
}

Result<void> update_environment(Database& db, std::int32_t id, const std::string& name, const StoredPairs& variables,
                                const std::optional<std::string>& default_endpoint,
                                const std::vector<std::string>& secret_keys) {
    // Both lists are turned into JSON before the database is touched, so a failed conversion
    // leaves the row as it was.
    auto variables_json = pairs_to_json(variables);
    if (!variables_json) return fail(variables_json.error());
    auto secret_keys_json = strings_to_json(secret_keys);
    if (!secret_keys_json) return fail(secret_keys_json.error());
    try {
        // Called inside the try block because the check runs a query of its own and lets SQLite's
        // exceptions through.
        if (auto readable = check_stored_lists(db, id); !readable) return readable;
        SQLite::Statement update(db.connection,
                                 "UPDATE environments SET name = ?1, variables = ?2, default_endpoint = ?3, "
                                 "secret_keys = ?4 WHERE id = ?5");
        update.bind(1, name);
        update.bind(2, *variables_json);
        bind_optional(update, 3, default_endpoint);
        update.bind(4, *secret_keys_json);
        update.bind(5, id);
        // The number of changed rows is not looked at: an id without a row still gives success.
        update.exec();
        return {};
    } catch (const std::exception& error) {
        return fail(engine_error(db, error));
    }
}

// Deleting an id that has no row succeeds as well, so a repeated delete is harmless.
Result<void> delete_environment(Database& db, std::int32_t id) {
    try {
        SQLite::Statement statement(db.connection, "DELETE FROM environments WHERE id = ?1");
        statement.bind(1, id);
        statement.exec();
        return {};
    } catch (const std::exception& error) {
        return fail(engine_error(db, error));
    }
}

}  // namespace brimlet
