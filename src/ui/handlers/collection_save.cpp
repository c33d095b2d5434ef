/*
 * Turns a tab's request into a stored row, brings the sidebar in line with the database and hands
 * the credentials to the keyring. The target is settled first, because the row builder takes its
 * ids; the keyring step comes last, because its entry is named after the id that the insert gives.
 * A keyring failure is logged and noticed but does not undo or fail the save.
 */
#include "ui/handlers/collection_save.hpp"

#include <string>
#include <utility>

#include "services/saved_request_secrets.hpp"
#include "storage/collections.hpp"
#include "storage/stored_kind.hpp"
#include "ui/handlers/collection_reload.hpp"
#include "ui/handlers/collection_log.hpp"
#include "ui/handlers/secret_notice.hpp"

namespace brimlet {

namespace {

// The credentials that the stored row leaves out go to the keyring under the new row's id.
void store_secrets_of(AppState& state, AppServices& services, const Auth& auth, std::string_view url_password,
                      const SavedRequestRecord& stored) {
    const std::string id = saved_request_secret_id(stored.fields.collection_id, stored.id);
    Result<void> written = store_saved_request_credentials(services.secret_store, id, auth);
    // The URL password is tried only after the credentials were written, so `written` keeps the
    // first failure and one warning covers both steps.
    if (written && !url_password.empty()) {
        written = store_secret(services.secret_store, id, saved_url_password_field, std::string(url_password));
    }
    if (!written) {
        collection_log()->warn("Failed to store the credentials of a saved request in keyring: {}",
                               app_error_display(written.error()));
        notice_unstored_secret(state, written.error());
    }
}

}  // namespace

CollectionSaveOutcome save_to_collection(AppState& state, AppServices& services,
                                         std::optional<std::int32_t> collection_id,
                                         std::optional<std::int32_t> folder_id, const SavedRequestBuilder& build,
                                         const Auth& auth, std::string_view url_password) {
    // With no collection given, a given folder is replaced too, so both ids come from the same
    // sidebar target.
    if (!collection_id) {
        auto target = collection_save_target(state.collections_sidebar);
        if (!target) return fail(validation_error(std::string(collection_needed_reason)));
        if (!*target) return fail(std::move(target->error()));
        collection_id = (*target)->collection->id;
        folder_id = (*target)->folder_id;
    }
    auto saved = build(*collection_id, folder_id);
    if (!saved) return fail(std::move(saved.error()));
    auto stored = insert_request(services.db, *saved);
    if (stored) {
        auto collections = list_collections(services.db);
        set_sidebar_collections(state.collections_sidebar,
                                collections ? *collections : std::vector<CollectionRecord>{});
    }
    // The sidebar lists the new request where it was saved.
    load_collection_contents(state, services, *collection_id);
    // The insert's error waits until after the reload, so the sidebar is refreshed even when
    // nothing was stored.
    if (!stored) return fail(std::move(stored.error()));
    store_secrets_of(state, services, auth, url_password, *stored);
    const CollectionRecord* saved_into = find_collection(state.collections_sidebar, *collection_id);
    // The name is empty when the list above could not be read; the save still counts as done.
    return saved_into ? saved_into->name : std::string();
}

}  // namespace brimlet
