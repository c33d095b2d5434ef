/*
 * Lists, inserts, changes and deletes collections, their folders and their saved requests, with
 * SQL run on the connection in the passed database. Row readers pick columns by position, so a
 * change to a SELECT list must be matched in its reader. Inserts first work out a sort order one
 * above the current maximum, then write the row. Simple changes go through one shared helper that
 * turns exceptions into error results, while the lookups for sort orders, neighbours and OAuth2
 * keys fall back to a default value instead.
 */
#include "storage/collections.hpp"

#include <SQLiteCpp/Statement.h>

#include "storage/json_columns.hpp"
#include "storage/sql_support.hpp"

namespace brimlet {

using namespace storage_detail;

namespace {

// Positions follow the SELECT in list_collections: id, name, description, sort_order.
CollectionRecord collection_from_row(SQLite::Statement& row) {
    return {column_i32(row, 0), column_text(row, 1), column_optional_text(row, 2), column_i32(row, 3)};
}

// A Column reads whatever row its statement currently stands on, so the same five objects serve
// each row of the listing.
FolderRecord folder_from_columns(const std::vector<SQLite::Column>& row) {
    return {column_i32(row[0], 0), column_i32(row[1], 1), column_text(row[2], 2), column_optional_i32(row[3], 3),
            column_i32(row[4], 4)};
}

// The fifteen columns of a saved-request row, made once per statement.
struct SavedRequestColumns {
    std::vector<SQLite::Column> columns;
    // The statement must already stand on a row, because getColumn throws without one.
    explicit SavedRequestColumns(SQLite::Statement& statement) {
        columns.reserve(15);
        for (int i = 0; i < 15; ++i) columns.push_back(statement.getColumn(i));
    }
    const SQLite::Column& operator[](int index) const { return columns[static_cast<std::size_t>(index)]; }
};

// Fills a record in place: a large listing then moves nothing.
void saved_request_from_row(const SavedRequestColumns& row, SavedRequestRecord& record) {
    // The id is read first because the headers and params conversions below pass it along to
    // identify the row.
    record.id = column_i32(row[0], 0);
    NewSavedRequest& fields = record.fields;
    fields.collection_id = column_i32(row[1], 1);
    fields.folder_id = column_optional_i32(row[2], 2);
    fields.name = column_text(row[3], 3);
    fields.method = column_text(row[4], 4);
    fields.url = column_text(row[5], 5);
    fields.headers = pairs_or_empty(column_text_view(row[6], 6), {"headers", "saved request", record.id});
    fields.body = column_optional_text(row[7], 7);
    fields.body_type = parse_body_type(column_text_view(row[8], 8));
    fields.auth_type = parse_auth_kind(column_text_view(row[9], 9));
    fields.auth_data = column_optional_text(row[10], 10);
    fields.params = pairs_or_empty(column_text_view(row[11], 11), {"params", "saved request", record.id});
    fields.config_json = column_optional_text(row[12], 12);
    fields.scripts = column_optional_text(row[13], 13);
    record.sort_order = column_i32(row[14], 14);
}

// Every saved request the statement yields.
std::vector<SavedRequestRecord> saved_requests_of(SQLite::Statement& query, std::size_t expected = 0) {
    std::vector<SavedRequestRecord> requests;
    // The expected count is only a capacity hint: a wrong one costs memory or a reallocation, not
    // rows.
    requests.reserve(expected);
    if (!query.executeStep()) return requests;
    // The first step happens before this line because the columns need a current row. The do-while
    // then handles that row before stepping again, so it is not skipped.
    const SavedRequestColumns columns(query);
    do {
        saved_request_from_row(columns, requests.emplace_back());
    } while (query.executeStep());
    return requests;
}


// The maximum plus one, or 1 when the query fails.
std::int32_t next_sort_order(SQLite::Statement& max_query) {
    // Covers failures while stepping and reading only. Preparing and binding happen in the
    // callers, which catch those themselves and use the same fallback of 1.
    try {
        if (!max_query.executeStep()) return 1;
        return static_cast<std::int32_t>(static_cast<std::int64_t>(column_i32(max_query, 0)) + 1);
    } catch (const std::exception&) {
        return 1;
    }
}

// The SQL must take the collection, the folder and the sort order as ?1, ?2 and ?3, and select the
// id first. No match and a failed query both give an empty optional, so callers cannot tell them
// apart.
std::optional<std::int32_t> first_id(Database& db, const char* sql, std::int32_t collection_id,
                                     std::optional<std::int32_t> folder_id, std::int32_t sort_order) {
    try {
        SQLite::Statement query(db.connection, sql);
        query.bind(1, collection_id);
        bind_optional(query, 2, folder_id);
        query.bind(3, sort_order);
        if (!query.executeStep()) return std::nullopt;
        return column_i32(query, 0);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// A missing row and a failed query both give 0, so the caller gets a usable number rather than an
// error.
std::int32_t sort_order_or_zero(Database& db, std::int32_t request_id) {
    try {
        SQLite::Statement query(db.connection, "SELECT sort_order FROM collection_requests WHERE id = ?1");
        query.bind(1, request_id);
        if (!query.executeStep()) return 0;
        return column_i32(query, 0);
    } catch (const std::exception&) {
        return 0;
    }
}

// Binds the values to ?1, ?2 and so on in the order given; the comma fold runs left to right, so
// the arguments must follow the placeholders' numbering. An id that matches no row changes nothing
// and still counts as success.
Result<void> run_update(Database& db, const char* sql, auto&&... bind_values) {
    try {
        SQLite::Statement statement(db.connection, sql);
        int index = 1;
        (statement.bind(index++, bind_values), ...);
        statement.exec();
        return {};
    } catch (const std::exception& error) {
        return fail(engine_error(db, error));
    }
}

}  // namespace

Result<std::vector<CollectionRecord>> list_collections(Database& db) {
    try {
        // Names break ties between collections that share a sort order.
        SQLite::Statement query(db.connection,
                                "SELECT id, name, description, sort_order FROM collections ORDER BY sort_order, name");
        std::vector<CollectionRecord> collections;
        while (query.executeStep()) collections.push_back(collection_from_row(query));
        return collections;
    } catch (const std::exception& error) {
        return fail(engine_error(db, error));
    }
}

Result<std::vector<CollectionRecord>> create_collection(Database& db, const std::string& name) {
    // Finding the order is best effort: if the lookup fails, the insert still goes ahead with
    // order 1.
    std::int32_t order = 1;
    try {
        SQLite::Statement max_query(db.connection, "SELECT COALESCE(MAX(sort_order), 0) FROM collections");
        order = next_sort_order(max_query);
    } catch (const std::exception&) {
        order = 1;
    }
    try {
        SQLite::Statement insert(db.connection,
                                 "INSERT INTO collections (name, description, sort_order) VALUES (?1, ?2, ?3)");
        insert.bind(1, name);
        // Binding an index without a value stores NULL: a new collection has no description.
        insert.bind(2);
        insert.bind(3, order);
        insert.exec();
    } catch (const std::exception& error) {
        return fail(engine_error(db, error));
    }
    // The fresh listing gives the caller the new row's id and its place among the others.
    return list_collections(db);
}

// The new name comes from the separate argument, and the name inside the record is ignored. The
// description is written back from the record, so a stale record overwrites a newer description.
// The sort order is left alone.
Result<void> update_collection(Database& db, const CollectionRecord& collection, const std::string& new_name) {
    try {
        SQLite::Statement update(db.connection, "UPDATE collections SET name = ?1, description = ?2 WHERE id = ?3");
        update.bind(1, new_name);
        bind_optional(update, 2, collection.description);
        update.bind(3, collection.id);
        update.exec();
        return {};
    } catch (const std::exception& error) {
        return fail(engine_error(db, error));
    }
}

Result<std::vector<CollectionRecord>> delete_collection(Database& db, std::int32_t collection_id) {
    if (auto deleted = run_update(db, "DELETE FROM collections WHERE id = ?1", collection_id); !deleted) {
        return fail(deleted.error());
    }
    return list_collections(db);
}

Result<std::vector<FolderRecord>> list_folders(Database& db, std::int32_t collection_id) {
    try {
        SQLite::Statement query(db.connection,
                                "SELECT id, collection_id, name, parent_folder_id, sort_order FROM collection_folders "
                                "WHERE collection_id = ?1 ORDER BY sort_order, name");
        query.bind(1, collection_id);
        std::vector<FolderRecord> folders;
        // A collection without folders, or an id that does not exist, gives an empty list rather
        // than an error. It must return before the columns are made, since they need a row.
        if (!query.executeStep()) return folders;
        std::vector<SQLite::Column> columns;
        // The bound must equal the number of columns selected above and read by
        // folder_from_columns.
        for (int i = 0; i < 5; ++i) columns.push_back(query.getColumn(i));
        do {
            folders.push_back(folder_from_columns(columns));
        } while (query.executeStep());
        return folders;
    } catch (const std::exception& error) {
        return fail(engine_error(db, error));
    }
}

Result<FolderRecord> insert_folder(Database& db, std::int32_t collection_id, const std::string& name,
                                   std::optional<std::int32_t> parent_folder_id) {
    std::int32_t order = 1;
    try {
        // Only siblings under the same parent count. IS is needed because the parent may be NULL:
        // with = the comparison would never be true for root folders, and each would get order 1.
        // With root orders 1 and 2 the next root folder gets 3, while the first child of a folder
        // gets 1.
        SQLite::Statement max_query(db.connection,
                                    "SELECT COALESCE(MAX(sort_order), 0) FROM collection_folders "
                                    "WHERE collection_id = ?1 AND parent_folder_id IS ?2");
        max_query.bind(1, collection_id);
        bind_optional(max_query, 2, parent_folder_id);
        order = next_sort_order(max_query);
    } catch (const std::exception&) {
        order = 1;
    }
    try {
        SQLite::Statement insert(db.connection,
                                 "INSERT INTO collection_folders (collection_id, name, parent_folder_id, sort_order) "
                                 "VALUES (?1, ?2, ?3, ?4)");
        insert.bind(1, collection_id);
        insert.bind(2, name);
        bind_optional(insert, 3, parent_folder_id);
        insert.bind(4, order);
        insert.exec();
        const auto id = static_cast<std::int32_t>(db.connection.getLastInsertRowid());
        // The record is built from the arguments and the new id, without reading the row back.
        return FolderRecord{id, collection_id, name, parent_folder_id, order};
    } catch (const std::exception& error) {
        return fail(engine_error(db, error));
    }
}

Result<void> rename_folder(Database& db, std::int32_t folder_id, const std::string& name) {
    return run_update(db, "UPDATE collection_folders SET name = ?1 WHERE id = ?2", name, folder_id);
}

Result<void> delete_folder(Database& db, std::int32_t folder_id) {
    return run_update(db, "DELETE FROM collection_folders WHERE id = ?1", folder_id);
}

Result<std::vector<SavedRequestRecord>> list_collection_requests(Database& db, std::int32_t collection_id) {
    try {
        // Counted first through the index, so the rows of a large tree are read into place once.
        SQLite::Statement count(db.connection, "SELECT COUNT(*) FROM collection_requests WHERE collection_id = ?1");
        count.bind(1, collection_id);
        // Clamped at 0 before the cast, as a negative value would turn into a huge size to
        // reserve.
        const std::size_t expected = count.executeStep() ? static_cast<std::size_t>(std::max<std::int64_t>(0, column_i64(count, 0))) : 0;
        // SQLite sorts NULL first, so requests at the root come before those in folders. The
        // folders follow by id, not by their own sort order. The fifteen columns must stay in the
        // sequence that saved_request_from_row reads.
        SQLite::Statement query(db.connection,
                                "SELECT id, collection_id, folder_id, name, method, url, headers, body, body_type, "
                                "auth_type, auth_data, params, config_json, scripts, sort_order FROM "
                                "collection_requests WHERE collection_id = ?1 ORDER BY folder_id, sort_order");
        query.bind(1, collection_id);
        return saved_requests_of(query, expected);
    } catch (const std::exception& error) {
        return fail(engine_error(db, error));
    }
}

Result<SavedRequestRecord> insert_request(Database& db, const NewSavedRequest& request) {
    // Both lists are converted before the database is touched, so a failed conversion leaves
    // nothing to undo.
    auto headers = pairs_to_json(request.headers);
    if (!headers) return fail(headers.error());
    auto params = pairs_to_json(request.params);
    if (!params) return fail(params.error());

    std::int32_t order = 1;
    try {
        // Counts over the whole collection, whatever the folder: with orders 1 and 4 in one folder
        // and 2 and 3 in another, the next request gets 5 in either. Folders differ, as they are
        // numbered per parent.
        SQLite::Statement max_query(db.connection,
                                    "SELECT COALESCE(MAX(sort_order), 0) FROM collection_requests WHERE collection_id = ?1");
        max_query.bind(1, request.collection_id);
        order = next_sort_order(max_query);
    } catch (const std::exception&) {
        order = 1;
    }

    try {
        SQLite::Statement insert(
            db.connection,
            "INSERT INTO collection_requests (collection_id, folder_id, name, method, url, headers, body, body_type, "
            "auth_type, auth_data, params, config_json, scripts, sort_order) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, "
            "?9, ?10, ?11, ?12, ?13, ?14)");
        insert.bind(1, request.collection_id);
        bind_optional(insert, 2, request.folder_id);
        insert.bind(3, request.name);
        insert.bind(4, request.method);
        insert.bind(5, request.url);
        insert.bind(6, *headers);
        bind_optional(insert, 7, request.body);
        insert.bind(8, std::string(body_type_text(request.body_type)));
        insert.bind(9, std::string(auth_kind_text(request.auth_type)));
        bind_optional(insert, 10, request.auth_data);
        insert.bind(11, *params);
        bind_optional(insert, 12, request.config_json);
        bind_optional(insert, 13, request.scripts);
        insert.bind(14, order);
        insert.exec();
        // Holds a copy of the request as passed in, together with the id and order it was stored
        // under.
        return SavedRequestRecord{static_cast<std::int32_t>(db.connection.getLastInsertRowid()), request, order};
    } catch (const std::exception& error) {
        return fail(engine_error(db, error));
    }
}

Result<void> rename_request(Database& db, std::int32_t request_id, const std::string& name) {
    return run_update(db, "UPDATE collection_requests SET name = ?1 WHERE id = ?2", name, request_id);
}

Result<void> delete_request(Database& db, std::int32_t request_id) {
    return run_update(db, "DELETE FROM collection_requests WHERE id = ?1", request_id);
}

// Binds by hand instead of using run_update, because the folder is optional and goes through
// bind_optional. An empty folder id stands for the collection's root. The request keeps its sort
// order, so its place in the new folder follows from its old number.
Result<void> move_request_to_folder(Database& db, std::int32_t request_id, std::optional<std::int32_t> folder_id) {
    try {
        SQLite::Statement update(db.connection, "UPDATE collection_requests SET folder_id = ?1 WHERE id = ?2");
        bind_optional(update, 1, folder_id);
        update.bind(2, request_id);
        update.exec();
        return {};
    } catch (const std::exception& error) {
        return fail(engine_error(db, error));
    }
}

// Looks only inside the given folder, or at the root when none is given, where IS lets NULL match
// NULL. The first query takes the largest order below the given one, the second the smallest above
// it: among orders 2, 5 and 9, asking with 5 finds the requests at 2 and 9. At either end that
// side is empty. Both comparisons are strict, so requests sharing the given order are passed over.
AdjacentRequests find_adjacent_request(Database& db, std::int32_t collection_id, std::optional<std::int32_t> folder_id,
                                       std::int32_t sort_order) {
    return {
        first_id(db,
                 "SELECT id FROM collection_requests WHERE collection_id = ?1 AND folder_id IS ?2 AND sort_order < ?3 "
                 "ORDER BY sort_order DESC LIMIT 1",
                 collection_id, folder_id, sort_order),
        first_id(db,
                 "SELECT id FROM collection_requests WHERE collection_id = ?1 AND folder_id IS ?2 AND sort_order > ?3 "
                 "ORDER BY sort_order ASC LIMIT 1",
                 collection_id, folder_id, sort_order),
    };
}

Result<void> swap_request_order(Database& db, std::int32_t request_a, std::int32_t request_b) {
    // Both orders are read before either is written, or the second read would see the value just
    // stored. With a at 3 and b at 7, a is set to 7 and then b to 3.
    const std::int32_t order_a = sort_order_or_zero(db, request_a);
    const std::int32_t order_b = sort_order_or_zero(db, request_b);
    const char* update = "UPDATE collection_requests SET sort_order = ?1 WHERE id = ?2";
    // An error here returns before the second update is tried.
    if (auto first = run_update(db, update, order_b, request_a); !first) return first;
    return run_update(db, update, order_a, request_b);
}

// Has no way to report an error, so an empty list can mean that no request uses OAuth2 or that the
// query failed.
std::vector<OAuth2RequestKey> list_oauth2_request_keys(Database& db) {
    std::vector<OAuth2RequestKey> keys;
    try {
        SQLite::Statement query(db.connection,
                                "SELECT id, collection_id FROM collection_requests WHERE auth_type = 'oauth2'");
        while (query.executeStep()) {
            // The inner try wraps only the reading of one row, so the loop can go on to the next.
            // An exception from the step itself reaches the outer handler and ends the loop.
            try {
                keys.push_back({column_i32(query, 0), column_i32(query, 1)});
            } catch (const std::exception&) {
                // An unreadable row is left out.
            }
        }
    } catch (const std::exception&) {
        // Preparing or stepping failed: what was read so far stands.
    }
    return keys;
}

// In contrast to list_oauth2_request_keys, a failure to prepare or step is returned as an error
// and the rows collected so far are dropped. Only single unreadable rows are skipped.
Result<std::vector<StoredRequestAuth>> list_credential_request_auth(Database& db) {
    std::vector<StoredRequestAuth> rows;
    try {
        // Requests of type oauth2 are not among these types; list_oauth2_request_keys finds them.
        // Rows without auth data are filtered out here, which is why column 3 is read as plain
        // text below.
        SQLite::Statement query(db.connection,
                                "SELECT id, collection_id, auth_type, auth_data FROM collection_requests WHERE auth_type "
                                "IN ('bearer', 'basic', 'api_key', 'digest') AND auth_data IS NOT NULL");
        while (query.executeStep()) {
            try {
                // The whole entry is built before it is added, so a column that throws leaves no
                // partial row in the list.
                rows.push_back({column_i32(query, 0), column_i32(query, 1), parse_auth_kind(column_text(query, 2)),
                                column_text(query, 3)});
            } catch (const std::exception&) {
                // An unreadable row is left out.
            }
        }
        return rows;
    } catch (const std::exception& error) {
        return fail(engine_error(db, error));
    }
}

// Replaces the whole stored text and leaves auth_type as it is, so the new data must still suit
// the request's existing type.
Result<void> update_request_auth_data(Database& db, std::int32_t request_id, const std::string& auth_data) {
    return run_update(db, "UPDATE collection_requests SET auth_data = ?1 WHERE id = ?2", auth_data, request_id);
}

}  // namespace brimlet
