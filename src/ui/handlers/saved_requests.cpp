/*
 * Moves requests between the active tab and the stored collections, splitting off what is secret.
 * Saving puts a stripped URL and stripped auth data into the row and passes the credentials to
 * save_to_collection separately. Opening reverses this: it rebuilds the form from the row, fills
 * in the credentials from the keyring, and shows the result in the view for its kind. Both keyring
 * lookups on opening use one id, made from the collection's and the request's ids.
 */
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
#include "data/json_forms.hpp"
#include "ui/views/http_request_view/request_conversions.hpp"
#include "util/log.hpp"
#include "util/url_userinfo.hpp"

namespace brimlet {

std::optional<std::string> saved_auth_data(const Auth& auth) {
    // No authentication and authentication that cannot be serialized both give an empty result, so
    // the row then has no auth data.
    if (std::holds_alternative<auth::None>(auth)) return std::nullopt;
    auto stored = auth_to_storage_json(auth_without_credentials(auth));
    return stored ? std::optional(std::move(*stored)) : std::nullopt;
}

void save_request_to_collection(AppState& state, AppServices& services) {
    if (state.active_tab >= state.tabs.size()) return;
    const RequestDocument& document = state.tabs[state.active_tab].document;
    // The request is built in a callback because its collection and folder are known only once
    // save_to_collection has chosen them.
    const CollectionSaveOutcome outcome = save_to_collection(
        state, services, std::nullopt, std::nullopt,
        [&](std::int32_t collection_id, std::optional<std::int32_t> folder_id) -> Result<NewSavedRequest> {
            // The row keeps the URL without its password and the form without its credential: those go to the keyring.
            RequestDocument stored = document;
            stored.url = without_url_password(document.url);
            auto saved = saved_request_from_document(stored, collection_id, folder_id);
            // Replaces whatever auth data the conversion produced, since the copied document still
            // holds the full authentication.
            if (saved) saved->auth_data = saved_auth_data(document.auth);
            return saved;
        },
        document.auth, url_password(document.url));
    if (outcome) push_success_toast(state.toasts, collection_save_text(outcome));
    else push_error_toast(state.toasts, collection_save_text(outcome));
}

void open_saved_request(AppState& state, AppServices& services, std::int32_t request_id) {
    const SavedRequestRecord* saved = find_request(state.collections_sidebar, request_id);
    if (!saved) return;
    const NewSavedRequest& fields = saved->fields;
    // Its credentials come back from the keyring into the form.
    Auth auth = fields.auth_data ? auth_from_saved(fields.auth_type, *fields.auth_data) : Auth(auth::None{});
    const std::string id = saved_request_secret_id(fields.collection_id, saved->id);
    // A keyring failure does not stop the opening: it is logged and noticed, and the request opens
    // with what the row supplied.
    if (auto read = load_saved_request_credentials(services.secret_store, id, auth); !read) {
        collection_log()->warn("Failed to read the credentials of a saved request from keyring: {}",
                    app_error_display(read.error()));
        notice_unstored_secret(state, read.error());
    }
    // GraphQL requests leave here with their own fields, before the HTTP document and its URL
    // password are dealt with.
    if (stored_kind(fields) == RequestKind::GraphQL) {
        return open_graphql_request(state, fields.url, fields.body, fields.headers, std::move(auth));
    }
    RequestDocument document = document_from_saved_request(fields);
    document.auth = std::move(auth);
    // The keyring is asked only when the stored URL shows that a password was left out. If none is
    // found, the URL stays without it.
    if (url_password_left_out(document.url)) {
        auto password = load_secret(services.secret_store, id, saved_url_password_field);
        if (password && *password) document.url = with_url_password(document.url, **password);
    }
    open_http_request(state, std::move(document));
}

}  // namespace brimlet
