#include "ui/handlers/saved_requests.hpp"

#include <expected>
#include <string>

#include <fmt/format.h>

#include "storage/collections.hpp"
#include "ui/handlers/collection_reload.hpp"
#include "ui/handlers/open_request.hpp"
#include "ui/views/http_request_view/request_conversions.hpp"
#include "util/overloaded.hpp"

namespace brimlet {

namespace {

struct SaveTarget {
    const CollectionRecord* collection = nullptr;
    std::optional<std::int32_t> folder_id;
};

// Where the selection points, or what is missing; none when there is no collection at all.
std::optional<std::expected<SaveTarget, std::string>> save_target(const CollectionsSidebar& sidebar) {
    using Missing = std::unexpected<std::string>;
    auto in_collection = [&](std::int32_t collection_id, std::optional<std::int32_t> folder_id,
                             std::string_view what) -> std::expected<SaveTarget, std::string> {
        if (const CollectionRecord* collection = find_collection(sidebar, collection_id)) {
            return SaveTarget{collection, folder_id};
        }
        return Missing(fmt::format("the selected {} no longer exists", what));
    };
    if (!sidebar.selection) {
        if (sidebar.collections.empty()) return std::nullopt;
        return SaveTarget{&sidebar.collections.front(), std::nullopt};
    }
    return std::visit(
        overloaded{
            [&](const sidebar_selection::Collection& selected) {
                return in_collection(selected.id, std::nullopt, "collection");
            },
            [&](const sidebar_selection::Folder& selected) -> std::expected<SaveTarget, std::string> {
                const FolderRecord* folder = find_folder(sidebar, selected.id);
                if (!folder) return Missing("the selected folder no longer exists");
                return in_collection(folder->collection_id, folder->id, "folder");
            },
            [&](const sidebar_selection::Request& selected) -> std::expected<SaveTarget, std::string> {
                const SavedRequestRecord* request = find_request(sidebar, selected.id);
                if (!request) return Missing("the selected request no longer exists");
                return in_collection(request->fields.collection_id, request->fields.folder_id, "request");
            },
        },
        *sidebar.selection);
}

void save_failed(AppState& state, const std::string& reason) {
    push_error_toast(state.toasts, fmt::format("Failed to save request: {}", reason));
}

}  // namespace

void save_request_to_collection(AppState& state, AppServices& services) {
    if (state.active_tab >= state.tabs.size()) return;
    auto target = save_target(state.collections_sidebar);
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
