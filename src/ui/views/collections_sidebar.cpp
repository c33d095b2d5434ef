/*
 * Applies messages to the sidebar's state, works out where a request would be saved, and merges
 * fresh rows into the lists it holds. Row ids tie the lists to the open flags, the selection and
 * the pending edits, so each use of an id is a lookup that may find nothing. Message handling
 * changes view state only; the collection, folder and request rows change solely through the two
 * functions at the end.
 */
#include "ui/views/collections_sidebar.hpp"

#include <algorithm>

#include <fmt/format.h>

#include "util/overloaded.hpp"

namespace brimlet {

namespace {

// One body serves the three record types. The decltype gives a pointer that is const when the list
// is, and front() is not evaluated, so an empty list is fine. The result points into the vector
// and is valid only until that list changes.
template <class Records>
auto find_by_id(Records& records, std::int32_t id) -> decltype(&records.front()) {
    auto found = std::find_if(records.begin(), records.end(), [id](const auto& record) { return record.id == id; });
    return found == records.end() ? nullptr : &*found;
}

void flip(std::set<std::int32_t>& flags, std::int32_t id) {
    // erase returns how many ids it removed, so 0 means the id was absent and has to be added: {4,
    // 7} flipped with 7 gives {4}, and flipped again gives {4, 7}.
    if (!flags.erase(id)) flags.insert(id);
}

}  // namespace

const CollectionRecord* find_collection(const CollectionsSidebar& sidebar, std::int32_t id) {
    return find_by_id(sidebar.collections, id);
}

const FolderRecord* find_folder(const CollectionsSidebar& sidebar, std::int32_t id) {
    return find_by_id(sidebar.folders, id);
}

const SavedRequestRecord* find_request(const CollectionsSidebar& sidebar, std::int32_t id) {
    return find_by_id(sidebar.requests, id);
}

// A returned target points into sidebar.collections, so it must be used before that list is
// replaced.
std::optional<Result<CollectionSaveTarget>> collection_save_target(const CollectionsSidebar& sidebar) {
    using Target = Result<CollectionSaveTarget>;
    auto missing = [](std::string_view what) {
        return fail(validation_error(fmt::format("the selected {} no longer exists", what)));
    };
    // The last step shared by the three kinds of selection. The word passed in names what the user
    // selected, so a folder whose collection is gone is reported as a missing folder, not as a
    // missing collection.
    auto in_collection = [&](std::int32_t collection_id, std::optional<std::int32_t> folder_id,
                             std::string_view what) -> Target {
        if (const CollectionRecord* collection = find_collection(sidebar, collection_id)) {
            return CollectionSaveTarget{collection, folder_id};
        }
        return missing(what);
    };
    if (!sidebar.selection) {
        // An empty list is a plain absence only while nothing is selected; with a selection, the
        // lookups below fail and give an error instead.
        if (sidebar.collections.empty()) return std::nullopt;
        return CollectionSaveTarget{&sidebar.collections.front(), std::nullopt};
    }
    return std::visit(
        overloaded{
            [&](const sidebar_selection::Collection& selected) {
                return in_collection(selected.id, std::nullopt, "collection");
            },
            [&](const sidebar_selection::Folder& selected) -> Target {
                // The selection stores only the folder's id, so its collection has to come from
                // the loaded row.
                const FolderRecord* folder = find_folder(sidebar, selected.id);
                if (!folder) return missing("folder");
                return in_collection(folder->collection_id, folder->id, "folder");
            },
            [&](const sidebar_selection::Request& selected) -> Target {
                const SavedRequestRecord* request = find_request(sidebar, selected.id);
                if (!request) return missing("request");
                // A request in folder 9 of collection 2 gives collection 2 with folder 9; one
                // without a folder gives the collection's top level.
                return in_collection(request->fields.collection_id, request->fields.folder_id, "request");
            },
        },
        *sidebar.selection);
}

// The message is taken by value so that the handlers can move its text into the state. There is no
// catch-all handler, so a new alternative in the variant fails to compile until it gets one here.
// Empty handlers mark messages that change nothing in this state.
void collections_sidebar_update(CollectionsSidebar& sidebar, CollectionMessage message) {
    using sidebar_selection::Collection, sidebar_selection::Folder, sidebar_selection::Request;
    auto& s = sidebar;
    std::visit(
        overloaded{
            [&](collection_msg::ToggleCollection& msg) {
                // The lookup keeps an unknown id out of the open flags, yet the selection is set
                // either way; collection_save_target then reports an id that is no longer listed.
                if (find_collection(s, msg.collection_id)) flip(s.expanded_collections, msg.collection_id);
                s.selection = Collection{msg.collection_id};
            },
            [&](collection_msg::ToggleFolder& msg) {
                if (find_folder(s, msg.folder_id)) flip(s.expanded_folders, msg.folder_id);
                s.selection = Folder{msg.folder_id};
            },
            [&](collection_msg::NewCollectionNameChanged& msg) { s.new_collection_name = std::move(msg.text); },
            [&](collection_msg::CreateCollection&) {},
            [&](collection_msg::StartRenameCollection& msg) {
                // The input starts out with the current name. An unknown id leaves a rename
                // already under way as it was.
                if (const CollectionRecord* collection = find_collection(s, msg.collection_id)) {
                    s.renaming_collection = msg.collection_id;
                    s.rename_collection_text = collection->name;
                }
            },
            [&](collection_msg::RenameCollectionChanged& msg) { s.rename_collection_text = std::move(msg.text); },
            [&](collection_msg::ConfirmRenameCollection&) { s.renaming_collection.reset(); },
            [&](collection_msg::CancelRenameCollection&) { s.renaming_collection.reset(); },
            [&](collection_msg::AskDeleteCollection& msg) { s.deleting_collection = msg.collection_id; },
            [&](collection_msg::ConfirmDeleteCollection&) { s.deleting_collection.reset(); },
            [&](collection_msg::CancelDeleteCollection&) { s.deleting_collection.reset(); },
            [&](collection_msg::StartNewFolder& msg) {
                // Clearing the name keeps text typed for an earlier target from showing up in the
                // new input.
                s.new_folder_target = NewFolderTarget{msg.collection_id, msg.parent_folder_id};
                s.new_folder_name.clear();
            },
            [&](collection_msg::CancelNewFolder&) {
                s.new_folder_target.reset();
                s.new_folder_name.clear();
            },
            [&](collection_msg::NewFolderNameChanged& msg) { s.new_folder_name = std::move(msg.text); },
            [&](collection_msg::CreateFolder&) {},
            [&](collection_msg::StartRenameFolder& msg) {
                if (const FolderRecord* folder = find_folder(s, msg.folder_id)) {
                    s.renaming_folder = msg.folder_id;
                    // Confirming or cancelling resets only the id; this text stays behind until
                    // the next start overwrites it.
                    s.rename_folder_text = folder->name;
                }
            },
            [&](collection_msg::RenameFolderChanged& msg) { s.rename_folder_text = std::move(msg.text); },
            [&](collection_msg::ConfirmRenameFolder&) { s.renaming_folder.reset(); },
            [&](collection_msg::CancelRenameFolder&) { s.renaming_folder.reset(); },
            [&](collection_msg::AskDeleteFolder& msg) { s.deleting_folder = msg.folder_id; },
            [&](collection_msg::ConfirmDeleteFolder&) { s.deleting_folder.reset(); },
            [&](collection_msg::CancelDeleteFolder&) { s.deleting_folder.reset(); },
            [&](collection_msg::StartRenameRequest& msg) {
                if (const SavedRequestRecord* request = find_request(s, msg.request_id)) {
                    s.renaming_request = msg.request_id;
                    s.rename_request_text = request->fields.name;
                }
            },
            [&](collection_msg::RenameRequestChanged& msg) { s.rename_request_text = std::move(msg.text); },
            [&](collection_msg::ConfirmRenameRequest&) { s.renaming_request.reset(); },
            [&](collection_msg::CancelRenameRequest&) { s.renaming_request.reset(); },
            [&](collection_msg::AskDeleteRequest& msg) { s.deleting_request = msg.request_id; },
            [&](collection_msg::ConfirmDeleteRequest&) { s.deleting_request.reset(); },
            [&](collection_msg::CancelDeleteRequest&) { s.deleting_request.reset(); },
            [&](collection_msg::OpenSavedRequest& msg) { s.selection = Request{msg.request_id}; },
            [&](collection_msg::MoveRequestUp&) {},
            [&](collection_msg::MoveRequestDown&) {},
            [&](collection_msg::ShowMoveToFolder& msg) {
                // The two move fields are set together here and reset together below, so the
                // offered folders belong to the collection of the request being moved.
                if (const SavedRequestRecord* request = find_request(s, msg.request_id)) {
                    s.moving_request = msg.request_id;
                    s.move_collection_id = request->fields.collection_id;
                }
            },
            [&](collection_msg::MoveRequestToFolder&) {
                // Only closes the folder choice; the request's row keeps its old folder until new
                // rows replace it.
                s.moving_request.reset();
                s.move_collection_id.reset();
            },
            [&](collection_msg::CancelMoveToFolder&) {
                s.moving_request.reset();
                s.move_collection_id.reset();
            },
            [&](collection_msg::ImportPostman&) {},
            [&](collection_msg::PostmanFileLoaded&) {},
            [&](collection_msg::ImportOpenApi&) {},
            [&](collection_msg::OpenApiFileLoaded&) {},
            [&](collection_msg::ImportFinished&) { s.running_import.reset(); },
            [&](collection_msg::CancelImport&) {},
            [&](collection_msg::ExportCollection&) {},
            [&](collection_msg::ExportFinished&) {},
            [&](collection_msg::SaveRequestToCollection&) {},
        },
        message);
}

// Prunes by collection id, from the new list down to folders, their open flags and requests. The
// selection and the ids of a pending rename, delete or move are left alone, so they may name rows
// that are gone.
void set_sidebar_collections(CollectionsSidebar& sidebar, const std::vector<CollectionRecord>& collections) {
    sidebar.collections = collections;
    std::set<std::int32_t> present;
    for (const CollectionRecord& collection : collections) present.insert(collection.id);
    std::erase_if(sidebar.expanded_collections, [&](std::int32_t id) { return !present.contains(id); });
    std::set<std::int32_t> removed_folders;
    // The predicate also records what it removes. Open flags are bare folder ids without a
    // collection, so the ids must be gathered while the rows still exist.
    std::erase_if(sidebar.folders, [&](const FolderRecord& folder) {
        if (present.contains(folder.collection_id)) return false;
        removed_folders.insert(folder.id);
        return true;
    });
    // Erases the ids just removed rather than every id without a row, so the flag of a folder that
    // is not loaded survives.
    std::erase_if(sidebar.expanded_folders, [&](std::int32_t id) { return removed_folders.contains(id); });
    std::erase_if(sidebar.requests,
                  [&](const SavedRequestRecord& request) { return !present.contains(request.fields.collection_id); });
}

void replace_collection_contents(CollectionsSidebar& sidebar, std::int32_t collection_id,
                                 std::vector<FolderRecord> folders, std::vector<SavedRequestRecord> requests) {
    // The new ids have to be read before the rows are moved out of the parameter further down.
    std::set<std::int32_t> kept_folders;
    for (const FolderRecord& folder : folders) kept_folders.insert(folder.id);
    std::set<std::int32_t> removed_folders;
    std::erase_if(sidebar.folders, [&](const FolderRecord& folder) {
        if (folder.collection_id != collection_id) return false;
        // All of the collection's old rows go, but only ids absent from the new list lose their
        // open flag. With old folders 3 and 4 and new ones 4 and 5, both old rows are erased and
        // only 3 is closed.
        if (!kept_folders.contains(folder.id)) removed_folders.insert(folder.id);
        return true;
    });
    std::erase_if(sidebar.expanded_folders, [&](std::int32_t id) { return removed_folders.contains(id); });
    sidebar.folders.insert(sidebar.folders.end(), std::make_move_iterator(folders.begin()),
                           std::make_move_iterator(folders.end()));
    // The new rows were appended at the end, so the whole list is sorted again. A missing parent
    // counts as 0: keys (1, none, 2), (1, 3, 0) and (1, none, 1) end up as (1, none, 1), (1, none,
    // 2), (1, 3, 0). Being stable, the sort leaves rows with equal keys in the order they had.
    std::stable_sort(sidebar.folders.begin(), sidebar.folders.end(), [](const FolderRecord& a, const FolderRecord& b) {
        return std::tuple(a.collection_id, a.parent_folder_id.value_or(0), a.sort_order) <
               std::tuple(b.collection_id, b.parent_folder_id.value_or(0), b.sort_order);
    });

    // Requests have no open flags, so the old rows can go without their ids being collected.
    std::erase_if(sidebar.requests,
                  [&](const SavedRequestRecord& request) { return request.fields.collection_id == collection_id; });
    sidebar.requests.insert(sidebar.requests.end(), std::make_move_iterator(requests.begin()),
                            std::make_move_iterator(requests.end()));
    // Same ordering as for the folders, with the containing folder in place of the parent;
    // requests at the top level count as folder 0.
    std::stable_sort(sidebar.requests.begin(), sidebar.requests.end(),
                     [](const SavedRequestRecord& a, const SavedRequestRecord& b) {
                         return std::tuple(a.fields.collection_id, a.fields.folder_id.value_or(0), a.sort_order) <
                                std::tuple(b.fields.collection_id, b.fields.folder_id.value_or(0), b.sort_order);
                     });
}

}  // namespace brimlet
