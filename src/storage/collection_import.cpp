/*
 * Writes a whole imported collection into the database within one transaction. The index
 * references are checked first, so the later lookups of row ids by folder index stay in range. The
 * collection row, the folders and the requests are then inserted in that order, because each step
 * needs row ids that an earlier one produced. The unconditional entry point calls the conditional
 * one with a callback that agrees to commit, so both share one path.
 */
#include "storage/collection_import.hpp"
#include "storage/database.hpp"

#include <map>

#include <SQLiteCpp/Statement.h>
#include <SQLiteCpp/Transaction.h>
#include <fmt/format.h>

#include "storage/json_columns.hpp"
#include "storage/sql_support.hpp"

namespace brimlet {

using namespace storage_detail;

namespace {

// An empty table gives MAX = NULL, which COALESCE turns into 0, so the first collection gets 1;
// with orders 1, 2 and 5 the next is 6. Exceptions pass to the caller, where they end the import.
std::int32_t next_collection_order(Database& db) {
    SQLite::Statement max_query(db.connection, "SELECT COALESCE(MAX(sort_order), 0) FROM collections");
    if (!max_query.executeStep()) return 1;
    // The addition runs in 64 bits so that a stored maximum of 2147483647 does not overflow a
    // signed int.
    return static_cast<std::int32_t>(static_cast<std::int64_t>(column_i32(max_query, 0)) + 1);
}

// A reader's mistake, caught before anything is written.
std::optional<AppError> check_references(const ImportedCollection& collection) {
    for (std::size_t i = 0; i < collection.folders.size(); ++i) {
        const auto& parent = collection.folders[i].parent;
        // The parent index must be strictly smaller: folder 2 may name 0 or 1, but not 2 or 3.
        // This also rules out cycles, and it lets folders be inserted in one forward pass.
        if (parent && *parent >= i) {
            return database_error(fmt::format("Folder {} refers to parent {}, which does not come before it", i,
                                              *parent));
        }
    }
    for (std::size_t i = 0; i < collection.requests.size(); ++i) {
        const auto& folder = collection.requests[i].folder;
        // With three folders, index 2 passes and 3 is refused. Position does not matter here,
        // since requests are inserted after the last folder.
        if (folder && *folder >= collection.folders.size()) {
            return database_error(fmt::format("Request {} refers to folder {}, which does not exist", i, *folder));
        }
    }
    return std::nullopt;
}

}  // namespace

Result<StoredImport> store_imported_collection(Database& db, const ImportedCollection& collection) {
    auto stored = store_imported_collection_unless(db, collection, [] { return true; });
    if (!stored) return fail(std::move(stored.error()));
    // The first dereference opens the Result, the second the optional, which is filled because the
    // callback returned true.
    return std::move(**stored);
}

// There are three outcomes: an error, an empty optional when the callback declines, or the stored
// import. The callback runs at most once, after the last insert and with the write lock still
// held, so it should be quick.
Result<std::optional<StoredImport>> store_imported_collection_unless(Database& db,
                                                                     const ImportedCollection& collection,
                                                                     const std::function<bool()>& may_commit) {
    if (auto mistake = check_references(collection)) return fail(std::move(*mistake));
    try {
        // The write lock from the start: a transaction that first reads and then writes fails at once, without
        // waiting, when another connection has written in between.
        SQLite::Transaction transaction(db.connection, SQLite::TransactionBehavior::IMMEDIATE);
        StoredImport stored;

        SQLite::Statement insert_collection(
            db.connection, "INSERT INTO collections (name, description, sort_order) VALUES (?1, ?2, ?3)");
        insert_collection.bind(1, collection.name);
        bind_optional(insert_collection, 2, collection.description);
        insert_collection.bind(3, next_collection_order(db));
        insert_collection.exec();
        // Read before the next insert on this connection, which would replace the last row id.
        stored.collection_id = static_cast<std::int32_t>(db.connection.getLastInsertRowid());

        // A new collection has no rows yet: orders count from 1 among siblings, and over the whole collection for
        // requests, as single inserts would give them.
        std::vector<std::int32_t> folder_ids;
        folder_ids.reserve(collection.folders.size());
        // Keyed by the parent's row id, with the empty optional standing for the root. A new key
        // starts at 0, so two root folders and then a child of the first get orders 1, 2 and 1.
        std::map<std::optional<std::int32_t>, std::int32_t> sibling_orders;
        SQLite::Statement insert_folder(db.connection,
                                        "INSERT INTO collection_folders (collection_id, name, parent_folder_id, "
                                        "sort_order) VALUES (?1, ?2, ?3, ?4)");
        for (const ImportedFolder& folder : collection.folders) {
            const std::optional<std::int32_t> parent =
                folder.parent ? std::optional(folder_ids[*folder.parent]) : std::nullopt;
            // A stepped statement must be reset before it can be bound again. The reset keeps old
            // bindings, so each round binds all the parameters anew.
            insert_folder.reset();
            insert_folder.bind(1, stored.collection_id);
            insert_folder.bind(2, folder.name);
            bind_optional(insert_folder, 3, parent);
            insert_folder.bind(4, ++sibling_orders[parent]);
            insert_folder.exec();
            folder_ids.push_back(static_cast<std::int32_t>(db.connection.getLastInsertRowid()));
        }
        stored.folders = folder_ids.size();

        SQLite::Statement insert_request(
            db.connection,
            "INSERT INTO collection_requests (collection_id, folder_id, name, method, url, headers, body, body_type, "
            "auth_type, auth_data, params, config_json, scripts, sort_order) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, "
            "?9, ?10, ?11, ?12, ?13, ?14)");
        std::int32_t order = 0;
        for (const ImportedRequest& imported : collection.requests) {
            const NewSavedRequest& request = imported.request;
            auto headers = pairs_to_json(request.headers);
            // Returning here destroys the uncommitted transaction, which undoes the rows inserted
            // so far.
            if (!headers) return fail(headers.error());
            auto params = pairs_to_json(request.params);
            if (!params) return fail(params.error());
            insert_request.reset();
            insert_request.bind(1, stored.collection_id);
            bind_optional(insert_request, 2,
                          imported.folder ? std::optional(folder_ids[*imported.folder]) : std::nullopt);
            insert_request.bind(3, request.name);
            insert_request.bind(4, request.method);
            insert_request.bind(5, request.url);
            insert_request.bind(6, *headers);
            bind_optional(insert_request, 7, request.body);
            insert_request.bind(8, std::string(body_type_text(request.body_type)));
            insert_request.bind(9, std::string(auth_kind_text(request.auth_type)));
            bind_optional(insert_request, 10, request.auth_data);
            insert_request.bind(11, *params);
            bind_optional(insert_request, 12, request.config_json);
            bind_optional(insert_request, 13, request.scripts);
            insert_request.bind(14, ++order);
            insert_request.exec();
            ++stored.requests;
        }

        if (!may_commit()) return std::nullopt;  // the transaction rolls back as it goes
        transaction.commit();
        return stored;
    } catch (const std::exception& error) {
        return fail(engine_error(db, error));
    }
}

}  // namespace brimlet
