/*
 * Copies each credential found in a saved request row into the secret store and then rewrites the
 * row without it. One function makes a single pass and reports how many rows it moved and whether
 * one failed; the other runs that pass until one completes, which it remembers in a setting. A
 * failing row does not stop the pass.
 */
#include "ui/move_saved_credentials.hpp"

#include "data/json_forms.hpp"
#include "services/saved_request_secrets.hpp"
#include "storage/collections.hpp"
#include "ui/views/http_request_view/request_conversions.hpp"

namespace brimlet {

Result<CredentialMove> move_credentials_out_of_saved_requests(Database& db, const SecretStore& store) {
    auto rows = list_credential_request_auth(db);
    if (!rows) return fail(rows.error());

    std::uint32_t moved = 0;
    bool complete = true;
    // The rewritten rows leave no copy of a credential in the file's free space or in the write-ahead log.
    zero_freed_content(db, true);
    for (const StoredRequestAuth& row : *rows) {
        const Auth auth = auth_from_saved(row.auth_type, row.auth_data);
        const std::string* credential = auth_credential(auth);
        // A row emptied by an earlier pass is skipped here and does not count as incomplete, so a
        // repeated pass works only on what is left.
        if (!credential || credential->empty()) continue;
        const std::string id = saved_request_secret_id(row.collection_id, row.id);
        // The row keeps its credential until the store holds it.
        if (!store_secret(store, id, credential_field(auth), *credential)) {
            complete = false;
            continue;
        }
        auto emptied = auth_to_storage_json(auth_without_credentials(auth));
        // On failure the store already holds the credential while the row may still have it; the
        // next pass stores it under the same id and field and tries the row again.
        if (!emptied || !update_request_auth_data(db, row.id, *emptied)) {
            complete = false;
            continue;
        }
        ++moved;
    }
    zero_freed_content(db, false);
    if (moved > 0) drop_write_ahead_copies(db);
    return CredentialMove{moved, complete};
}

Result<std::uint32_t> move_saved_request_credentials(Database& db, const SecretStore& store) {
    if (get_setting(db, saved_credentials_moved_setting) == "true") return 0;
    auto move = move_credentials_out_of_saved_requests(db, store);
    if (!move) return fail(move.error());
    // With three credentials of which one cannot be stored, the result is 2 and the setting stays
    // unset.
    if (move->complete) (void)set_setting(db, saved_credentials_moved_setting, "true");
    return move->moved;
}

}  // namespace brimlet
