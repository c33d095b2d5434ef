#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <variant>
#include <vector>

#include "runtime/abort_handle.hpp"
#include "runtime/commit_gate.hpp"
#include "storage/collection_import.hpp"
#include "storage/records.hpp"
#include "ui/views/collection_message.hpp"
#include "util/result.hpp"

namespace brimlet {

// What the user last selected in the sidebar; Save Request puts the active tab's request there.
namespace sidebar_selection {
struct Collection {
    std::int32_t id = 0;
    bool operator==(const Collection&) const = default;
};
struct Folder {
    std::int32_t id = 0;
    bool operator==(const Folder&) const = default;
};
struct Request {
    std::int32_t id = 0;
    bool operator==(const Request&) const = default;
};
}  // namespace sidebar_selection

using SidebarSelection =
    std::variant<sidebar_selection::Collection, sidebar_selection::Folder, sidebar_selection::Request>;

// The collection, and the parent folder if any, whose folder-name input is open.
struct NewFolderTarget {
    std::int32_t collection_id = 0;
    std::optional<std::int32_t> parent_folder_id;
    bool operator==(const NewFolderTarget&) const = default;
};

// An import reading, generating and storing on the runtime; the sidebar shows it until its result is applied.
struct RunningImport {
    ImportSource source = ImportSource::Postman;
    runtime::AbortHandle abort;  // drops the result once aborted
    runtime::CommitGate gate;    // a cancel wins only before the rows are committed
    bool operator==(const RunningImport&) const = default;
};

// The collections side panel. Everything refers to collections, folders and requests by row id, so a list that is
// replaced or re-sorted never moves an open flag, a selection, a rename or a delete onto another record.
struct CollectionsSidebar {
    std::vector<CollectionRecord> collections;  // by sort order, then name
    std::set<std::int32_t> expanded_collections;
    // The loaded folders of the opened collections, by (collection, parent with none as 0, sort order).
    std::vector<FolderRecord> folders;
    std::set<std::int32_t> expanded_folders;
    // The loaded saved requests, by (collection, folder with none as 0, sort order).
    std::vector<SavedRequestRecord> requests;
    std::string new_collection_name;
    std::optional<NewFolderTarget> new_folder_target;
    std::string new_folder_name;
    std::optional<std::int32_t> renaming_collection;
    std::string rename_collection_text;
    std::optional<std::int32_t> renaming_folder;
    std::string rename_folder_text;
    std::optional<std::int32_t> renaming_request;
    std::string rename_request_text;
    std::optional<std::int32_t> deleting_collection;
    std::optional<std::int32_t> deleting_folder;
    std::optional<std::int32_t> deleting_request;
    std::optional<std::int32_t> moving_request;
    std::optional<std::int32_t> move_collection_id;  // the moved request's collection, whose folders are offered
    std::optional<SidebarSelection> selection;
    std::optional<RunningImport> running_import;
    bool operator==(const CollectionsSidebar&) const = default;
};

// The state part of a message: no database, no task.
void collections_sidebar_update(CollectionsSidebar& sidebar, CollectionMessage message);

// A copy of the list replaces the sidebar's. What belonged to collections that are gone goes with them: their
// open flags, folders and requests. Everything else stays, the open flags of the remaining collections included.
void set_sidebar_collections(CollectionsSidebar& sidebar, const std::vector<CollectionRecord>& collections);

// Lookups by id among what the sidebar holds.
const CollectionRecord* find_collection(const CollectionsSidebar& sidebar, std::int32_t id);
const FolderRecord* find_folder(const CollectionsSidebar& sidebar, std::int32_t id);
const SavedRequestRecord* find_request(const CollectionsSidebar& sidebar, std::int32_t id);

// Where a request is saved: a collection, at its top level or inside one of its folders.
struct CollectionSaveTarget {
    const CollectionRecord* collection = nullptr;
    std::optional<std::int32_t> folder_id;
};

// Where the selection points: a selected collection at its top level, a selected folder, or beside a selected
// request; the first collection when nothing is selected. None when there is no collection at all; a
// ValidationError naming what is gone when the selection points at something no longer listed.
std::optional<Result<CollectionSaveTarget>> collection_save_target(const CollectionsSidebar& sidebar);

// Replaces one collection's folders and requests with the given ones, keeping the orders above; the open flags of
// its folders that are gone are dropped.
void replace_collection_contents(CollectionsSidebar& sidebar, std::int32_t collection_id,
                                 std::vector<FolderRecord> folders, std::vector<SavedRequestRecord> requests);

}  // namespace brimlet
