#include "ui/handlers/saved_requests.hpp"

#include <string>

#include <fmt/format.h>

#include "services/saved_request_secrets.hpp"
#include "storage/collections.hpp"
#include "storage/stored_kind.hpp"
#include "ui/handlers/collection_log.hpp"
#include "ui/handlers/collection_reload.hpp"
#include "ui/handlers/collection_save.hpp"
#include "ui/handlers/open_request.hpp"
#include "ui/handlers/secret_notice.hpp"
#include "ui/views/http_request_view/request_conversions.hpp"
#include "util/log.hpp"

namespace brimlet {

namespace {


}  // namespace

void save_request_to_collection(AppState& state, AppServices& services) {
    if (state.active_tab >= state.tabs.size()) return;
    const RequestDocument& document = state.tabs[state.active_tab].document;
    const CollectionSaveOutcome outcome = save_to_collection(
        state, services, std::nullopt, std::nullopt,
        [&](std::int32_t collection_id, std::optional<std::int32_t> folder_id) {
            return saved_request_from_document(document, collection_id, folder_id);
        },
        document.auth);
    if (outcome) push_success_toast(state.toasts, collection_save_text(outcome));
    else push_error_toast(state.toasts, collection_save_text(outcome));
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
            collection_log()->warn("Failed to read OAuth2 secrets of a saved request from keyring: {}",
                        app_error_display(read.error()));
            notice_unstored_secret(state, read.error());
        }
    }
    open_http_request(state, std::move(document));
}

}  // namespace brimlet
