#include "ui/handlers/saved_requests.hpp"

#include <string>

#include <fmt/format.h>

#include "services/saved_request_secrets.hpp"
#include "storage/collections.hpp"
#include "ui/handlers/collection_reload.hpp"
#include "ui/handlers/open_request.hpp"
#include "ui/handlers/secret_notice.hpp"
#include "data/json_forms.hpp"
#include "ui/views/http_request_view/request_conversions.hpp"
#include "util/log.hpp"

namespace brimlet {

namespace {

void save_failed(AppState& state, const std::string& reason) {
    push_error_toast(state.toasts, fmt::format("Failed to save request: {}", reason));
}

auto log() { return logger("brimlet_client::ui::handlers::collection"); }

}  // namespace

void store_saved_credentials(AppState& state, AppServices& services, const Auth& auth,
                             const SavedRequestRecord& stored) {
    const std::string id = saved_request_secret_id(stored.fields.collection_id, stored.id);
    if (auto written = store_saved_request_credentials(services.secret_store, id, auth); !written) {
        log()->warn("Failed to store the credentials of a saved request in keyring: {}",
                    app_error_display(written.error()));
        notice_unstored_secret(state, written.error());
    }
}

std::optional<std::string> saved_auth_data(const Auth& auth) {
    if (std::holds_alternative<auth::None>(auth)) return std::nullopt;
    auto stored = auth_to_storage_json(auth_without_credentials(auth));
    return stored ? std::optional(std::move(*stored)) : std::nullopt;
}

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
    const Auth& auth = state.tabs[state.active_tab].document.auth;
    saved->auth_data = saved_auth_data(auth);
    auto stored = insert_request(services.db, *saved);
    load_collection_contents(state, services, collection_id);
    if (!stored) return save_failed(state, app_error_display(stored.error()));
    store_saved_credentials(state, services, auth, *stored);
    push_success_toast(state.toasts, fmt::format("Saved \"{}\" to {}", stored->fields.name, collection_name));
}

void open_saved_request(AppState& state, AppServices& services, std::int32_t request_id) {
    const SavedRequestRecord* saved = find_request(state.collections_sidebar, request_id);
    if (!saved) return;
    const NewSavedRequest& fields = saved->fields;
    // Its credentials come back from the keyring into the form.
    Auth auth = fields.auth_data ? auth_from_saved(fields.auth_type, *fields.auth_data) : Auth(auth::None{});
    const std::string id = saved_request_secret_id(fields.collection_id, saved->id);
    if (auto read = load_saved_request_credentials(services.secret_store, id, auth); !read) {
        log()->warn("Failed to read the credentials of a saved request from keyring: {}",
                    app_error_display(read.error()));
        notice_unstored_secret(state, read.error());
    }
    if (fields.body_type == BodyType::GraphQL) {
        return open_graphql_request(state, fields.url, fields.body, fields.headers, std::move(auth));
    }
    RequestDocument document = document_from_saved_request(fields);
    document.auth = std::move(auth);
    open_http_request(state, std::move(document));
}

}  // namespace brimlet
