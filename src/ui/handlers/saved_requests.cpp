#include "ui/handlers/saved_requests.hpp"

#include <string>

#include <fmt/format.h>

#include "storage/collections.hpp"
#include "ui/handlers/collection_reload.hpp"
#include "ui/handlers/open_request.hpp"
#include "ui/views/http_request_view/request_conversions.hpp"

namespace brimlet {

namespace {

void save_failed(AppState& state, const std::string& reason) {
    push_error_toast(state.toasts, fmt::format("Failed to save request: {}", reason));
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
    push_success_toast(state.toasts, fmt::format("Saved \"{}\" to {}", stored->fields.name, collection_name));
}

void open_saved_request(AppState& state, std::int32_t request_id) {
    const SavedRequestRecord* saved = find_request(state.collections_sidebar, request_id);
    if (!saved) return;
    open_saved_record(state, saved->fields);
}

}  // namespace brimlet
