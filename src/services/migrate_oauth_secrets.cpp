/*
 * Moves OAuth 2.0 secrets out of two database tables and into the credential store, guarded by a
 * setting that is written once a whole pass has succeeded. Saved requests go first, then history
 * rows; each part reads its rows into memory, parses the stored JSON, stores the secrets and
 * rewrites the column last. That order matters: until the store has accepted the secrets, the row
 * may be their only copy. Each part reports how many access tokens it stored and whether every
 * store and rewrite it tried worked, and the two reports decide whether the setting is written.
 */
#include "services/migrate_oauth_secrets.hpp"

#include <string>
#include <vector>

#include <SQLiteCpp/Statement.h>
#include <fmt/format.h>

#include "data/json_forms.hpp"
#include "services/saved_request_secrets.hpp"
#include "storage/sql_support.hpp"
#include "util/log.hpp"

namespace brimlet {

using namespace storage_detail;

namespace {

// The same target as the store's own messages, so both appear under one name in the log.
constexpr std::string_view migrate_log_target = "brimlet_client::services::secret_store";

// Both ids are kept because the store's id for a saved request is built from the pair.
struct SavedRequestRow {
    std::int32_t id = 0;
    std::int32_t collection_id = 0;
    std::string auth_data;
};

struct HistoryRow {
    std::int32_t id = 0;
    std::string request_data;
};

// The outcome of one part of the move.
struct PartOutcome {
    // Counts access tokens alone: a row with an access token, a refresh token and a client secret
    // adds 1, not 3.
    std::uint32_t stored_access_tokens = 0;
    bool complete = true;  // false: some row still holds secrets and the move must run again
};

// Tests more than store_row_secrets stores: the device code, user code and PKCE verifier count
// too. A row that holds just a verifier is therefore rewritten although nothing of it went to the
// store.
bool holds_secrets(const OAuth2Config& config) {
    return !config.client_secret.empty() || !config.access_token.empty() || !config.refresh_token.empty() ||
           !config.device_code.empty() || !config.user_code.empty() || config.pkce_verifier.has_value();
}

// Stores the three long-lived secrets of one row; false when any of them could not be stored.
bool store_row_secrets(const SecretStore& store, const std::string& id, const OAuth2Config& config,
                       std::uint32_t& stored_access_tokens) {
    // A failed store does not end the series; the remaining secrets are still tried, and the
    // caller learns of the failure from the result.
    bool all_stored = true;
    if (!config.access_token.empty()) {
        // Counted at once, even if a later secret of this row fails. Such a row keeps its secrets,
        // so the next run stores and counts its token again.
        if (store_secret(store, id, "access_token", config.access_token)) {
            ++stored_access_tokens;
        } else {
            all_stored = false;
        }
    }
    // An empty value is skipped, which leaves an entry already in the store as it is.
    if (!config.refresh_token.empty() && !store_secret(store, id, "refresh_token", config.refresh_token)) {
        all_stored = false;
    }
    if (!config.client_secret.empty() && !store_secret(store, id, "client_secret", config.client_secret)) {
        all_stored = false;
    }
    return all_stored;
}

// Runs a query whose rows are all read before anything else happens. A query that cannot be prepared gives
// nothing (logged); one that cannot be started ends the move; a later stepping failure ends the list.
template <class Row, class ReadRow>
Result<std::vector<Row>> read_rows(Database& db, const char* sql, std::string_view table, ReadRow read_row) {
    std::vector<Row> rows;
    // Optional, so that the statement can be constructed inside the try block and still be used
    // after it.
    std::optional<SQLite::Statement> query;
    try {
        query.emplace(db.connection, sql);
    } catch (const std::exception& error) {
        logger(migrate_log_target)->warn("Failed to query {} for migration: {}", table, error.what());
        return rows;
    }
    // Separates a query that fails on its first step, which is an error, from one that fails
    // later. If the third step throws, the rows of the first two are still returned.
    bool started = false;
    while (true) {
        try {
            if (!query->executeStep()) break;
        } catch (const std::exception& error) {
            if (!started) return fail(database_error(error.what()));
            break;
        }
        started = true;
        // Has its own try block, so one unreadable row costs that row and the loop steps on to the
        // next.
        try {
            rows.push_back(read_row(*query));
        } catch (const std::exception&) {
            // A row whose values are not of the expected types is left out.
        }
    }
    // The statement is destroyed on return, so this query is no longer open on the table when the
    // caller starts to update it.
    return rows;
}

// Turns an exception into false, so that one row that cannot be written does not stop the rows
// after it. An update that matches no row still counts as success.
bool rewrite_column(Database& db, const char* sql, const std::string& value, std::int32_t id) {
    try {
        SQLite::Statement update(db.connection, sql);
        update.bind(1, value);
        update.bind(2, id);
        update.exec();
        return true;
    } catch (const std::exception& error) {
        logger(migrate_log_target)->warn("Failed to rewrite row {} for migration: {}", id, error.what());
        return false;
    }
}

Result<PartOutcome> move_saved_requests(Database& db, const SecretStore& store) {
    auto rows = read_rows<SavedRequestRow>(
        db,
        "SELECT id, collection_id, name, auth_type, auth_data FROM collection_requests WHERE auth_type = 'oauth2' AND "
        "auth_data IS NOT NULL",
        "collection_requests", [](SQLite::Statement& row) {
            SavedRequestRow read{column_i32(row, 0), column_i32(row, 1), {}};
            // The name and the type are read but not kept; if reading either throws, read_rows
            // leaves the row out.
            column_text(row, 2);
            column_text(row, 3);
            read.auth_data = column_text(row, 4);
            return read;
        });
    if (!rows) return fail(rows.error());

    PartOutcome outcome;
    for (const SavedRequestRow& row : *rows) {
        auto auth = deserialize_auth(row.auth_data);
        // Text that does not parse is passed over without clearing `complete`, so it does not by
        // itself cause another run.
        if (!auth) continue;
        const auto* oauth2 = std::get_if<auth::OAuth2>(&*auth);
        if (oauth2 == nullptr) continue;
        const std::string id = saved_request_secret_id(row.collection_id, row.id);
        if (!store_row_secrets(store, id, oauth2->config, outcome.stored_access_tokens)) {
            outcome.complete = false;  // the row keeps its secrets until they are stored
            continue;
        }
        // Comes after the stores and spares rows with nothing to empty an update, such as those an
        // earlier, incomplete run has already emptied.
        if (!holds_secrets(oauth2->config)) continue;
        auto emptied = auth_to_storage_json(*auth);
        // If this fails, the secrets are in both places. The next run writes them to the same
        // accounts again, which replaces the entries, and retries the update.
        if (!emptied || !rewrite_column(db, "UPDATE collection_requests SET auth_data = ?1 WHERE id = ?2", *emptied,
                                        row.id)) {
            outcome.complete = false;
        }
    }
    return outcome;
}

// Follows the same steps as move_saved_requests, but the authentication sits inside the whole
// request, so the whole request is parsed and written back.
Result<PartOutcome> move_history_rows(Database& db, const SecretStore& store) {
    auto rows = read_rows<HistoryRow>(
        db, "SELECT id, method, url, request_data FROM request_history WHERE request_data IS NOT NULL",
        "request_history", [](SQLite::Statement& row) {
            HistoryRow read{column_i32(row, 0), {}};
            column_text(row, 1);
            column_text(row, 2);
            read.request_data = column_text(row, 3);
            return read;
        });
    if (!rows) return fail(rows.error());

    PartOutcome outcome;
    for (const HistoryRow& row : *rows) {
        auto request = deserialize_http_request(row.request_data);
        if (!request || !request->auth) continue;
        const auto* oauth2 = std::get_if<auth::OAuth2>(&*request->auth);
        if (oauth2 == nullptr) continue;
        // Row 15 gives "hist_15". The prefix keeps it apart from the "col_" ids of saved requests.
        const std::string id = fmt::format("hist_{}", row.id);
        if (!store_row_secrets(store, id, oauth2->config, outcome.stored_access_tokens)) {
            outcome.complete = false;
            continue;
        }
        if (!holds_secrets(oauth2->config)) continue;
        if (!rewrite_column(db, "UPDATE request_history SET request_data = ?1 WHERE id = ?2",
                            serialize_http_request(*request), row.id)) {
            outcome.complete = false;
        }
    }
    return outcome;
}

}  // namespace

// An error from either part ends the move before the setting is written. Rows already emptied by
// then stay emptied, and the next call passes over them.
Result<std::uint32_t> migrate_oauth_secrets(Database& db, const SecretStore& store) {
    if (get_setting(db, "keyring_migrated") == "true") {
        logger(migrate_log_target)->debug("Keyring migration already completed, skipping");
        return 0;
    }

    auto saved_requests = move_saved_requests(db, store);
    if (!saved_requests) return fail(saved_requests.error());
    auto history = move_history_rows(db, store);
    if (!history) return fail(history.error());

    const std::uint32_t count = saved_requests->stored_access_tokens + history->stored_access_tokens;
    logger(migrate_log_target)->info("Keyring migration complete: {} tokens migrated", count);
    // One incomplete part is enough to leave the setting unwritten. The result of writing it is
    // dropped: without the setting, the next call just goes through the rows again.
    if (saved_requests->complete && history->complete) {
        (void)set_setting(db, "keyring_migrated", "true");
    }
    return count;
}

}  // namespace brimlet
