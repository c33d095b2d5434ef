#include "ui/handlers/saved_requests.hpp"

#include <string>

#include <fmt/format.h>

#include "services/saved_request_secrets.hpp"
#include "storage/collections.hpp"
#include "storage/stored_kind.hpp"
#include "ui/handlers/collection_reload.hpp"
#include "ui/handlers/open_request.hpp"
#include "ui/handlers/secret_notice.hpp"
#include "ui/views/http_request_view/request_conversions.hpp"
#include "util/log.hpp"

namespace brimlet {

namespace {

void save_failed(AppState& state, const std::string& reason) {
    push_error_toast(state.toasts, fmt::format("Failed to save request: {}", reason));
}

auto log() { return logger("brimlet_client::ui::handlers::collection"); }

// The secrets that the stored row leaves out go to the keyring under the new row's id.
void store_secrets_of(AppState& state, AppServices& services, const Auth& auth, const SavedRequestRecord& stored) {
    const auto* oauth2 = std::get_if<auth::OAuth2>(&auth);
    if (!oauth2) return;
    const std::string id = saved_request_secret_id(stored.fields.collection_id, stored.id);
    if (auto written = store_saved_request_secrets(services.secret_store, id, oauth2->config); !written) {
        log()->warn("Failed to store OAuth2 secrets of a saved request in keyring: {}",
                    app_error_display(written.error()));
        notice_unstored_secret(state, written.error());
    }
}

}  // namespace

void save_request_to_collection(AppState& state, AppServices& services) {
    if (state.active_tab >= state.tabs.size()) return;
    auto target = collection_save_target(state.collections_sidebar);
    if (!target) return;
    if (!*target) return save_failed(state, target->error());
    const std::int32_t collection_id = (*target)->collection->id;
    const std::string collection_name = (*target)->collection->name;

    auto saved = saved_request_from_document(state.tabs[state.active_tab].document, collection_id,
                                             (*target)->folder_id);
    if (!saved) return save_failed(state, app_error_display(saved.error()));
    auto stored = insert_request(services.db, *saved);
    load_collection_contents(state, services, collection_id);
    if (!stored) return save_failed(state, app_error_display(stored.error()));
    store_secrets_of(state, services, state.tabs[state.active_tab].document.auth, *stored);
    push_success_toast(state.toasts, fmt::format("Saved \"{}\" to {}", stored->fields.name, collection_name));
}

void open_saved_request(AppState& state, AppServices& services, std::int32_t request_id) {
    const SavedRequestRecord* saved = find_request(state.collections_sidebar, request_id);
    if (!saved) return;
    if (saved->fields.auth_type != AuthKind::OAuth2 || stored_kind(saved->fields) != RequestKind::Http) {
        return open_saved_record(state, saved->fields);
    }
    // Its secrets come back from the keyring into the form.
    RequestDocument document = document_from_saved_request(saved->fields);
    if (auto* oauth2 = std::get_if<auth::OAuth2>(&document.auth)) {
        const std::string id = saved_request_secret_id(saved->fields.collection_id, saved->id);
        if (auto read = load_saved_request_secrets(services.secret_store, id, oauth2->config); !read) {
            log()->warn("Failed to read OAuth2 secrets of a saved request from keyring: {}",
                        app_error_display(read.error()));
            notice_unstored_secret(state, read.error());
        }
    }
    open_http_request(state, std::move(document));
}

}  // namespace brimlet
