/*
 * Carries out the messages of the collections sidebar: one visit pairs the work of each message
 * with the sidebar's own state step and returns a task, which is empty except where a file import
 * or export may start one. The helpers take what they need from the sidebar, change the database,
 * then reload the affected collection or the whole list, so that the sidebar shows what the
 * database holds. In these helpers a failed statement is logged and skips the reload. Helpers that
 * run the state step themselves are called directly; the others go through then_step.
 */
#include "ui/handlers/collection.hpp"

#include <string_view>

#include <fmt/format.h>

#include "storage/collections.hpp"
#include "ui/handlers/collection_import.hpp"
#include "ui/handlers/collection_reload.hpp"
#include "ui/handlers/collection_tasks.hpp"
#include "ui/handlers/openapi_import.hpp"
#include "ui/handlers/postman_tasks.hpp"
#include "ui/handlers/postman_transfer.hpp"
#include "ui/handlers/saved_requests.hpp"
#include "util/log.hpp"
#include "util/overloaded.hpp"

namespace brimlet {

namespace {

void log_failure(std::string_view action, const AppError& error) {
    logger("brimlet_client::ui::handlers::collection")->error("{}: {}", action, app_error_display(error));
}

// Stores, then on success reloads; a failure is logged under the action's text.
void store_then(Result<void> stored, std::string_view action, auto&& on_success) {
    // The statement has already run by now, as the caller passes its result. That is why
    // on_success may replace the sidebar records the statement's arguments were read from.
    if (stored) {
        on_success();
    } else {
        log_failure(action, stored.error());
    }
}

void toggle_collection(AppState& state, AppServices& services, collection_msg::ToggleCollection msg) {
    CollectionsSidebar& sidebar = state.collections_sidebar;
    const bool known = find_collection(sidebar, msg.collection_id) != nullptr;
    // Has to be read before the state step, which handles the toggle. Afterwards the set no longer
    // tells whether this click opened the collection or closed it.
    const bool was_open = sidebar.expanded_collections.contains(msg.collection_id);
    collections_sidebar_update(sidebar, msg);
    // Contents are read only on opening, so closing costs no query, and an id the sidebar does not
    // list loads nothing.
    if (known && !was_open) load_collection_contents(state, services, msg.collection_id);
}

void toggle_folder(AppState& state, AppServices& services, collection_msg::ToggleFolder msg) {
    CollectionsSidebar& sidebar = state.collections_sidebar;
    collections_sidebar_update(sidebar, msg);
    // Looked up after the state step, so the test below sees the new state: the contents are read
    // again when the folder has just been opened, not when it has been closed. The whole
    // collection is loaded, since there is no reload of a single folder.
    const FolderRecord* folder = find_folder(sidebar, msg.folder_id);
    if (folder && sidebar.expanded_folders.contains(msg.folder_id)) {
        load_collection_contents(state, services, folder->collection_id);
    }
}

// The new folder's input stands under its parent, which is opened (and its contents loaded) so that it shows.
void start_new_folder(AppState& state, AppServices& services, collection_msg::StartNewFolder msg) {
    CollectionsSidebar& sidebar = state.collections_sidebar;
    collections_sidebar_update(sidebar, msg);
    // For an unknown collection the state step above has still run, but nothing is opened or
    // loaded.
    if (!find_collection(sidebar, msg.collection_id)) return;
    // Must stand before the insert below, after which the test would be true in every case and the
    // contents of a closed collection would never be loaded.
    const bool collection_was_open = sidebar.expanded_collections.contains(msg.collection_id);
    sidebar.expanded_collections.insert(msg.collection_id);
    // The parent is opened only if its record is in the sidebar at this point, which is before the
    // load below. An id without a record is not added to the open folders.
    if (msg.parent_folder_id && find_folder(sidebar, *msg.parent_folder_id)) {
        sidebar.expanded_folders.insert(*msg.parent_folder_id);
    }
    if (!collection_was_open) load_collection_contents(state, services, msg.collection_id);
}

void create_collection_from_input(AppState& state, AppServices& services) {
    CollectionsSidebar& sidebar = state.collections_sidebar;
    if (sidebar.new_collection_name.empty()) return;
    auto created = create_collection(services.db, sidebar.new_collection_name);
    if (!created) return log_failure("Error creating collection", created.error());
    // The name is cleared only once the collection is stored; after a failure this helper leaves
    // the typed text in place.
    sidebar.new_collection_name.clear();
    reload_collections(state, services);
}

void rename_collection(AppState& state, AppServices& services) {
    const CollectionsSidebar& sidebar = state.collections_sidebar;
    if (!sidebar.renaming_collection) return;
    // Points at a record of the sidebar, which the reload replaces. It is used for the update
    // alone, which is finished before the reload begins, and must not be used inside the callback.
    const CollectionRecord* collection = find_collection(sidebar, *sidebar.renaming_collection);
    if (!collection) return;
    store_then(update_collection(services.db, *collection, sidebar.rename_collection_text), "Error renaming collection",
               [&] { reload_collections(state, services); });
}

void delete_collection_by_id(AppState& state, AppServices& services, std::int32_t collection_id) {
    // An id the sidebar does not list is ignored without a statement, so a second confirmation for
    // a collection already gone does nothing.
    if (!find_collection(state.collections_sidebar, collection_id)) return;
    auto deleted = delete_collection(services.db, collection_id);
    if (!deleted) return log_failure("Error deleting collection", deleted.error());
    // The list without it also drops its folders and requests from the sidebar.
    reload_collections(state, services);
}

void create_folder_from_input(AppState& state, AppServices& services) {
    CollectionsSidebar& sidebar = state.collections_sidebar;
    if (sidebar.new_folder_name.empty() || !sidebar.new_folder_target) return;
    // Copied because the target in the sidebar is reset below, while its collection is still
    // needed for the reload after that.
    const NewFolderTarget target = *sidebar.new_folder_target;
    // Without a parent folder the new one is stored at the top level of the collection.
    auto inserted = insert_folder(services.db, target.collection_id, sidebar.new_folder_name, target.parent_folder_id);
    if (!inserted) return log_failure("Error creating folder", inserted.error());
    sidebar.new_folder_name.clear();
    sidebar.new_folder_target.reset();
    load_collection_contents(state, services, target.collection_id);
}

// The collection of a loaded folder or request, to reload after a change to it.
std::optional<std::int32_t> folder_collection(const AppState& state, std::int32_t folder_id) {
    const FolderRecord* folder = find_folder(state.collections_sidebar, folder_id);
    return folder ? std::optional(folder->collection_id) : std::nullopt;
}

std::optional<std::int32_t> request_collection(const AppState& state, std::int32_t request_id) {
    const SavedRequestRecord* request = find_request(state.collections_sidebar, request_id);
    return request ? std::optional(request->fields.collection_id) : std::nullopt;
}

// Without an id nothing is reloaded. That is the case when the changed folder or request is not in
// the sidebar, where there is nothing on show to refresh.
void reload_if_loaded(AppState& state, AppServices& services, std::optional<std::int32_t> collection_id) {
    if (collection_id) load_collection_contents(state, services, *collection_id);
}

void rename_folder_from_input(AppState& state, AppServices& services) {
    const CollectionsSidebar& sidebar = state.collections_sidebar;
    if (!sidebar.renaming_folder) return;
    const std::int32_t id = *sidebar.renaming_folder;
    // The rename is stored whether or not the folder is loaded; only the reload depends on that.
    // The collection can be looked up after the statement, since a rename leaves the sidebar's
    // record in place.
    store_then(rename_folder(services.db, id, sidebar.rename_folder_text), "Error renaming folder",
               [&] { reload_if_loaded(state, services, folder_collection(state, id)); });
}

void delete_folder_by_id(AppState& state, AppServices& services, std::int32_t folder_id) {
    // Found before the delete, unlike in the rename, because a folder that is not loaded is not
    // deleted at all. The id is a copy, so it stays valid while the reload replaces the records.
    auto collection_id = folder_collection(state, folder_id);
    if (!collection_id) return;
    store_then(delete_folder(services.db, folder_id), "Error deleting folder",
               [&] { load_collection_contents(state, services, *collection_id); });
}

void rename_request_from_input(AppState& state, AppServices& services) {
    const CollectionsSidebar& sidebar = state.collections_sidebar;
    if (!sidebar.renaming_request) return;
    const std::int32_t id = *sidebar.renaming_request;
    // The text is passed on as typed, without a test for an empty one here, unlike the names of
    // new collections and folders.
    store_then(rename_request(services.db, id, sidebar.rename_request_text), "Error renaming request",
               [&] { reload_if_loaded(state, services, request_collection(state, id)); });
}

void delete_request_by_id(AppState& state, AppServices& services, std::int32_t request_id) {
    // The same order as for a folder: the collection first, as a request that is not loaded is
    // left alone and its collection is what gets reloaded.
    auto collection_id = request_collection(state, request_id);
    if (!collection_id) return;
    store_then(delete_request(services.db, request_id), "Error deleting request",
               [&] { load_collection_contents(state, services, *collection_id); });
}

// Moves a request one place by swapping its order with the neighbour in the same folder, or among
// the requests outside folders. With A, B, C in a folder, moving B up swaps it with A and gives B,
// A, C. Moving A up finds no previous neighbour, so nothing is stored and the collection is only
// reloaded.
void move_request(AppState& state, AppServices& services, std::int32_t request_id, bool up) {
    const SavedRequestRecord* request = find_request(state.collections_sidebar, request_id);
    if (!request) return;
    // Copied out because the load at the end replaces the records that `request` points into.
    const std::int32_t collection_id = request->fields.collection_id;
    // The neighbours are asked of the database, not taken from the sidebar's list, but the place
    // they are searched from is the sort order the sidebar last loaded.
    const AdjacentRequests adjacent =
        find_adjacent_request(services.db, collection_id, request->fields.folder_id, request->sort_order);
    if (const auto neighbour = up ? adjacent.previous : adjacent.next) {
        if (auto swapped = swap_request_order(services.db, request_id, *neighbour); !swapped) {
            return log_failure(up ? "Error moving request up" : "Error moving request down", swapped.error());
        }
    }
    load_collection_contents(state, services, collection_id);
}

void move_request_into_folder(AppState& state, AppServices& services, collection_msg::MoveRequestToFolder msg) {
    auto stored = move_request_to_folder(services.db, msg.request_id, msg.folder_id);
    // Runs whether or not the move was stored, so a failed move also gets its state step. The
    // statement's result is kept and judged only afterwards, and the reload follows on success
    // alone.
    collections_sidebar_update(state.collections_sidebar, msg);
    if (!stored) return log_failure("Error moving request to folder", stored.error());
    reload_if_loaded(state, services, request_collection(state, msg.request_id));
}

}  // namespace

AppTask handle_collection_message(AppState& state, AppServices& services, CollectionMessage message) {
    // The database work first, then the state step: a confirmation reads its input while it is still open.
    auto then_step = [&](auto&& work) {
        work();
        // The whole message is moved into the step, and the `msg` of each handler refers into it.
        // Whatever a handler needs from `msg` has to be read in `work`, before this line.
        collections_sidebar_update(state.collections_sidebar, std::move(message));
        return AppTask{};
    };
    // The parameter is there only so that handlers can pass their `msg`; what goes to the sidebar
    // is the whole message, as in then_step.
    auto step_only = [&](auto&) { return then_step([] {}); };
    // There is no catch-all handler, so a message kind added to the variant does not compile until
    // it gets one here. Each handler has to return an AppTask, since a visit needs one result
    // type.
    return std::visit(
        overloaded{
            [&](collection_msg::ToggleCollection& msg) { return toggle_collection(state, services, msg), AppTask{}; },
            [&](collection_msg::ToggleFolder& msg) { return toggle_folder(state, services, msg), AppTask{}; },
            [&](collection_msg::NewCollectionNameChanged& msg) { return step_only(msg); },
            [&](collection_msg::CreateCollection&) {
                return then_step([&] { create_collection_from_input(state, services); });
            },
            [&](collection_msg::StartRenameCollection& msg) { return step_only(msg); },
            [&](collection_msg::RenameCollectionChanged& msg) { return step_only(msg); },
            [&](collection_msg::ConfirmRenameCollection&) {
                // The collection and its new text come from the sidebar, not from the message, so
                // the state step must not run before this work.
                return then_step([&] { rename_collection(state, services); });
            },
            [&](collection_msg::CancelRenameCollection& msg) { return step_only(msg); },
            [&](collection_msg::AskDeleteCollection& msg) { return step_only(msg); },
            [&](collection_msg::ConfirmDeleteCollection& msg) {
                // Here the message itself carries the id, while the rename confirmations take
                // theirs from the sidebar.
                return then_step([&, id = msg.collection_id] { delete_collection_by_id(state, services, id); });
            },
            [&](collection_msg::CancelDeleteCollection& msg) { return step_only(msg); },
            [&](collection_msg::StartNewFolder& msg) { return start_new_folder(state, services, msg), AppTask{}; },
            [&](collection_msg::CancelNewFolder& msg) { return step_only(msg); },
            [&](collection_msg::NewFolderNameChanged& msg) { return step_only(msg); },
            [&](collection_msg::CreateFolder&) {
                return then_step([&] { create_folder_from_input(state, services); });
            },
            [&](collection_msg::StartRenameFolder& msg) { return step_only(msg); },
            [&](collection_msg::RenameFolderChanged& msg) { return step_only(msg); },
            [&](collection_msg::ConfirmRenameFolder&) {
                return then_step([&] { rename_folder_from_input(state, services); });
            },
            [&](collection_msg::CancelRenameFolder& msg) { return step_only(msg); },
            [&](collection_msg::AskDeleteFolder& msg) { return step_only(msg); },
            [&](collection_msg::ConfirmDeleteFolder& msg) {
                return then_step([&, id = msg.folder_id] { delete_folder_by_id(state, services, id); });
            },
            [&](collection_msg::CancelDeleteFolder& msg) { return step_only(msg); },
            [&](collection_msg::StartRenameRequest& msg) { return step_only(msg); },
            [&](collection_msg::RenameRequestChanged& msg) { return step_only(msg); },
            [&](collection_msg::ConfirmRenameRequest&) {
                return then_step([&] { rename_request_from_input(state, services); });
            },
            [&](collection_msg::CancelRenameRequest& msg) { return step_only(msg); },
            [&](collection_msg::AskDeleteRequest& msg) { return step_only(msg); },
            [&](collection_msg::ConfirmDeleteRequest& msg) {
                return then_step([&, id = msg.request_id] { delete_request_by_id(state, services, id); });
            },
            [&](collection_msg::CancelDeleteRequest& msg) { return step_only(msg); },
            [&](collection_msg::OpenSavedRequest& msg) {
                return then_step([&, id = msg.request_id] { open_saved_request(state, services, id); });
            },
            [&](collection_msg::MoveRequestUp& msg) {
                // True looks for the previous neighbour; the handler for moving down passes false
                // for the next one.
                return then_step([&, id = msg.request_id] { move_request(state, services, id, true); });
            },
            [&](collection_msg::MoveRequestDown& msg) {
                return then_step([&, id = msg.request_id] { move_request(state, services, id, false); });
            },
            [&](collection_msg::ShowMoveToFolder& msg) { return step_only(msg); },
            [&](collection_msg::MoveRequestToFolder& msg) {
                // Not wrapped in then_step, because the helper runs the state step itself and the
                // step would otherwise run twice.
                return move_request_into_folder(state, services, msg), AppTask{};
            },
            [&](collection_msg::CancelMoveToFolder& msg) { return step_only(msg); },
            // One import at a time: the buttons wait while one runs.
            [&](collection_msg::ImportPostman& msg) {
                // The state step runs even if an import is under way; only the file dialog is held
                // back then. `msg` is not read after this, as the message has been moved.
                step_only(msg);
                if (state.collections_sidebar.running_import) return AppTask{};
                return pick_postman_file_task(services.platform.file_dialogs);
            },
            [&](collection_msg::PostmanFileLoaded& msg) {
                // The handler gets the content of the message by move, so the state step after it
                // must not count on the file's text still being there. The task is kept aside and
                // returned once the step is done.
                AppTask task = postman_file_loaded(state, services, std::move(msg));
                step_only(msg);
                return task;
            },
            [&](collection_msg::ImportOpenApi& msg) {
                step_only(msg);
                if (state.collections_sidebar.running_import) return AppTask{};
                return pick_openapi_file_task(services.platform.file_dialogs);
            },
            [&](collection_msg::OpenApiFileLoaded& msg) {
                AppTask task = openapi_file_loaded(state, services, std::move(msg));
                // This comes second because it moves the message that the import has just taken
                // its text from.
                step_only(msg);
                return task;
            },
            [&](collection_msg::ImportFinished& msg) {
                // finish_import takes the message by value, so the outcome has been moved out by
                // the time the state step sees this message.
                return then_step([&] { finish_import(state, services, std::move(msg)); });
            },
            [&](collection_msg::CancelImport&) { return then_step([&] { cancel_import(state); }); },
            [&](collection_msg::ExportCollection& msg) {
                // The export is prepared before the state step, from the sidebar as the user saw
                // it when asking.
                AppTask task = export_postman_file(state, services, msg.collection_id);
                step_only(msg);
                return task;
            },
            [&](collection_msg::ExportFinished& msg) {
                return then_step([&] { postman_export_finished(state, msg); });
            },
            [&](collection_msg::SaveRequestToCollection&) {
                return then_step([&] { save_request_to_collection(state, services); });
            },
        },
        message);
}

}  // namespace brimlet
