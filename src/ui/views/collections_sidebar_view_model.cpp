/*
 * Flattens the collections tree into the rows that are visible, and maps a row back to the
 * messages its controls send. collections_sidebar_model drives the first half: a TreeBuilder
 * indexes folders and requests by parent, then walks the collections depth first and appends rows,
 * and a last pass marks the selection. The functions after it keep no state and read nothing but
 * the row they are given. They split the row kinds in two: plain rows, which have buttons, clicks
 * and a menu, and input rows, which have edit, confirm and cancel messages.
 */
#include "ui/views/collections_sidebar_view_model.hpp"

#include <unordered_map>

#include "ui/views/http_request_view/response_viewer_view_model.hpp"
#include "util/overloaded.hpp"

namespace brimlet {

namespace {

// Children are found through maps built once per model: a linear scan per node would be quadratic in a large tree.
struct ChildKey {
    // Part of the key because the top-level children of different collections all have an empty
    // parent.
    std::int32_t collection_id;
    // Empty for a child directly under its collection.
    std::optional<std::int32_t> parent;
    bool operator==(const ChildKey&) const = default;
};

// Packs both ids into one 64-bit number. Collection 2 with parent 5 gives (2 << 33) ^ 6, while the
// same collection without a parent gives 2 << 33. Keys that still collide are told apart by
// ChildKey's equality.
struct ChildKeyHash {
    std::size_t operator()(const ChildKey& key) const {
        // The step through uint32 stops a negative id from sign-extending into the collection's
        // bits. Adding one keeps 0 for "no parent", so parent 0 hashes as 1.
        const auto parent = key.parent ? static_cast<std::uint64_t>(static_cast<std::uint32_t>(*key.parent)) + 1 : 0;
        // The parent part can reach 2^32 after the added one, which takes 33 bits; a shift of 32
        // would let it overlap the collection id.
        return std::hash<std::uint64_t>{}((static_cast<std::uint64_t>(static_cast<std::uint32_t>(key.collection_id))
                                           << 33) ^
                                          parent);
    }
};

// Fills what the row kinds share. parent_folder_id, method and selected keep their defaults here;
// the callers that need the first two set them on rows.back(), and mark_selected_row sets the
// last.
SidebarRow make_row(SidebarRowKind kind, std::int32_t id, std::int32_t collection_id, int depth, std::string text,
                    bool open = false, bool deleting = false) {
    SidebarRow row;
    row.kind = kind;
    row.id = id;
    row.collection_id = collection_id;
    row.depth = depth;
    row.text = std::move(text);
    row.open = open;
    row.deleting = deleting;
    return row;
}

// Works for one build and must not outlive it: it refers to the sidebar and the output list, and
// its maps point at the sidebar's own records, so those must stay in place until the walk ends.
struct TreeBuilder {
    const CollectionsSidebar& sidebar;
    std::vector<SidebarRow>& rows;
    // The lists keep the order of the sidebar's records, which is therefore the order of siblings
    // on screen.
    std::unordered_map<ChildKey, std::vector<const FolderRecord*>, ChildKeyHash> folders;
    std::unordered_map<ChildKey, std::vector<const SavedRequestRecord*>, ChildKeyHash> requests;

    TreeBuilder(const CollectionsSidebar& s, std::vector<SidebarRow>& out) : sidebar(s), rows(out) {
        for (const FolderRecord& folder : s.folders) {
            // A closed collection's folders are never looked up, because collection() descends
            // only into open ones.
            if (s.expanded_collections.contains(folder.collection_id)) {
                folders[{folder.collection_id, folder.parent_folder_id}].push_back(&folder);
            }
        }
        for (const SavedRequestRecord& request : s.requests) {
            if (s.expanded_collections.contains(request.fields.collection_id)) {
                requests[{request.fields.collection_id, request.fields.folder_id}].push_back(&request);
            }
        }
    }

    // Appends everything directly under one parent: the new-folder input first, then the folders
    // with their open subtrees, then the requests. It recurses through folder_node. The walk
    // starts at an empty parent, so a folder whose parent is missing or belongs to another
    // collection gets no row.
    void children(std::int32_t collection_id, std::optional<std::int32_t> parent, int depth) {
        // Both ids must match, and this runs just for open parents, so a target inside a closed
        // folder shows no input.
        if (sidebar.new_folder_target == NewFolderTarget{collection_id, parent}) {
            rows.push_back(make_row(SidebarRowKind::NewFolder, collection_id, collection_id, depth,
                                    sidebar.new_folder_name));
            // Two new-folder inputs in one collection share kind and id; the parent is what lets
            // same_sidebar_row tell them apart.
            rows.back().parent_folder_id = parent;
        }
        // find does not insert, unlike operator[], so this iterator stays valid while the
        // recursion below looks up deeper keys in the same map.
        if (auto found = folders.find({collection_id, parent}); found != folders.end()) {
            for (const FolderRecord* folder : found->second) folder_node(*folder, depth);
        }
        if (auto found = requests.find({collection_id, parent}); found != requests.end()) {
            for (const SavedRequestRecord* request : found->second) request_row(*request, depth);
        }
    }

    // Appends the folder's row and then, while it is open, its children one level deeper.
    void folder_node(const FolderRecord& folder, int depth) {
        const bool open = sidebar.expanded_folders.contains(folder.id);
        // Renaming wins over a pending delete: the input row leaves deleting false.
        if (sidebar.renaming_folder == folder.id) {
            rows.push_back(make_row(SidebarRowKind::RenameFolder, folder.id, folder.collection_id, depth,
                                    sidebar.rename_folder_text, open));
        } else {
            rows.push_back(make_row(SidebarRowKind::Folder, folder.id, folder.collection_id, depth, folder.name, open,
                                    sidebar.deleting_folder == folder.id));
        }
        // Runs after either kind of row, so the subtree stays in view while its folder is being
        // renamed.
        if (open) children(folder.collection_id, folder.id, depth + 1);
    }

    void request_row(const SavedRequestRecord& request, int depth) {
        const bool renaming = sidebar.renaming_request == request.id;
        if (renaming) {
            rows.push_back(make_row(SidebarRowKind::RenameRequest, request.id, request.fields.collection_id, depth,
                                    sidebar.rename_request_text));
            // An input row carries neither the method nor the delete state.
            return;
        }
        // The false is for open, which a request does not use; it is passed to reach the deleting
        // argument.
        rows.push_back(make_row(SidebarRowKind::Request, request.id, request.fields.collection_id, depth,
                                request.fields.name, false, sidebar.deleting_request == request.id));
        rows.back().method = request.fields.method;
    }

    // Appends a collection at depth 0 and, when open, its content from depth 1. As with folders, a
    // rename swaps the row for an input and leaves the children in place.
    void collection(const CollectionRecord& collection) {
        const bool open = sidebar.expanded_collections.contains(collection.id);
        if (sidebar.renaming_collection == collection.id) {
            rows.push_back(make_row(SidebarRowKind::RenameCollection, collection.id, collection.id, 0,
                                    sidebar.rename_collection_text, open));
        } else {
            rows.push_back(make_row(SidebarRowKind::Collection, collection.id, collection.id, 0, collection.name, open,
                                    sidebar.deleting_collection == collection.id));
        }
        if (open) children(collection.id, std::nullopt, 1);
    }
};

// The row of the sidebar's selection, shown selected.
void mark_selected_row(const CollectionsSidebar& sidebar, std::vector<SidebarRow>& rows) {
    // Rows start out unselected, so there is nothing to clear.
    if (!sidebar.selection) return;
    // Reduces the selection to the kind and id of the row to look for. The kind is needed because
    // an id alone does not say whether it belongs to a collection, a folder or a request.
    const auto [kind, id] = std::visit(
        overloaded{
            [](const sidebar_selection::Collection& s) { return std::pair{SidebarRowKind::Collection, s.id}; },
            [](const sidebar_selection::Folder& s) { return std::pair{SidebarRowKind::Folder, s.id}; },
            [](const sidebar_selection::Request& s) { return std::pair{SidebarRowKind::Request, s.id}; },
        },
        *sidebar.selection);
    // A selected item inside a closed parent has no row, and one being renamed has a row of
    // another kind; in both cases nothing is marked.
    for (SidebarRow& row : rows) row.selected = row.kind == kind && row.id == id;
}

// Lists the targets for moving a request: the root, then the folders of the collection it is moved
// within, in the sidebar's order and not in tree order. Each entry carries its finished message.
std::vector<MoveDialogEntry> move_dialog_entries(const CollectionsSidebar& sidebar, std::int32_t request_id) {
    std::vector<MoveDialogEntry> entries;
    entries.push_back({"", "corner-down-left", " Root (no folder)", {request_id, std::nullopt}});
    // Without a collection to filter by, the root is the one target offered.
    if (!sidebar.move_collection_id) return entries;
    for (const FolderRecord& folder : sidebar.folders) {
        if (folder.collection_id != *sidebar.move_collection_id) continue;
        // The prefix marks a sub-folder; it does not grow with the depth.
        entries.push_back({folder.parent_folder_id ? "  \u2514 " : "", "folder-open", folder.name,
                           {request_id, folder.id}});
    }
    return entries;
}

// The red "Delete?" that replaces the row's buttons until confirmed or cancelled.
RowButton delete_confirmation(int size, CollectionMessage confirm) {
    return {"", "Delete?", sidebar_colors::delete_red, size, std::move(confirm)};
}

}  // namespace

// Text, depth and flags are left out, so typing in an input or opening a folder keeps the row's
// identity. Starting a rename changes the kind and so makes it a different row.
bool same_sidebar_row(const SidebarRow& a, const SidebarRow& b) {
    return a.kind == b.kind && a.id == b.id && a.parent_folder_id == b.parent_folder_id;
}

bool is_input_row(const SidebarRow& row) {
    switch (row.kind) {
        case SidebarRowKind::Collection:
        case SidebarRowKind::Folder:
        case SidebarRowKind::Request: return false;
        // A kind added to the enum counts as an input until it is listed above.
        default: return true;
    }
}

// A request reads as its method and name, such as "GET List users".
std::optional<std::string> sidebar_row_tooltip(const SidebarRow& row) {
    if (is_input_row(row)) return std::nullopt;
    if (row.kind == SidebarRowKind::Request) return row.method + " " + row.text;
    return row.text;
}

// Builds the whole panel from the state. The rows must be complete before the selection is marked,
// since marking just goes over the rows that exist.
SidebarModel collections_sidebar_model(const CollectionsSidebar& sidebar) {
    SidebarModel model;
    model.new_collection_name = sidebar.new_collection_name;
    // Left empty while no request is being moved; otherwise it holds at least the root entry.
    if (sidebar.moving_request) model.move_dialog = move_dialog_entries(sidebar, *sidebar.moving_request);
    if (sidebar.running_import) {
        // Any source other than Postman gets the OpenAPI text.
        model.import_status = sidebar.running_import->source == ImportSource::Postman
                                  ? "Importing Postman collection..."
                                  : "Importing OpenAPI spec...";
        model.import_enabled = false;
    }
    TreeBuilder builder(sidebar, model.rows);
    for (const CollectionRecord& collection : sidebar.collections) builder.collection(collection);
    mark_selected_row(sidebar, model.rows);
    return model;
}

// While a delete awaits its answer, the usual buttons give way to a confirm and a cancel. The
// confirm message names the row's id; the cancel message carries none.
std::vector<RowButton> sidebar_row_buttons(const SidebarRow& row) {
    switch (row.kind) {
        case SidebarRowKind::Collection:
            if (row.deleting) {
                return {delete_confirmation(10, collection_msg::ConfirmDeleteCollection{row.id}),
                        {"x", "", std::nullopt, 10, collection_msg::CancelDeleteCollection{}}};
            }
            return {{"pencil", "", std::nullopt, 10, collection_msg::StartRenameCollection{row.id}},
                    {"download", "", std::nullopt, 10, collection_msg::ExportCollection{row.id}},
                    {"trash", "", sidebar_colors::delete_red, 10, collection_msg::AskDeleteCollection{row.id}}};
        case SidebarRowKind::Folder:
            if (row.deleting) {
                return {delete_confirmation(10, collection_msg::ConfirmDeleteFolder{row.id}),
                        {"x", "", std::nullopt, 10, collection_msg::CancelDeleteFolder{}}};
            }
            return {{"pencil", "", std::nullopt, 10, collection_msg::StartRenameFolder{row.id}},
                    {"trash", "", sidebar_colors::delete_red, 10, collection_msg::AskDeleteFolder{row.id}}};
        case SidebarRowKind::Request:
            if (row.deleting) {
                return {delete_confirmation(9, collection_msg::ConfirmDeleteRequest{row.id}),
                        {"x", "", std::nullopt, 9, collection_msg::CancelDeleteRequest{}}};
            }
            return {{"pencil", "", sidebar_colors::request_name, 9, collection_msg::StartRenameRequest{row.id}},
                    {"trash", "", sidebar_colors::delete_red, 9, collection_msg::AskDeleteRequest{row.id}}};
        default: return {};
    }
}

// Collections and folders toggle open or closed; a request is opened.
std::optional<CollectionMessage> sidebar_row_click(const SidebarRow& row) {
    switch (row.kind) {
        case SidebarRowKind::Collection: return collection_msg::ToggleCollection{row.id};
        case SidebarRowKind::Folder: return collection_msg::ToggleFolder{row.id};
        case SidebarRowKind::Request: return collection_msg::OpenSavedRequest{row.id};
        default: return std::nullopt;
    }
}

// Gives the same message as the row's pencil button, so menu and button start the same rename.
std::optional<CollectionMessage> sidebar_row_rename(const SidebarRow& row) {
    switch (row.kind) {
        case SidebarRowKind::Collection: return collection_msg::StartRenameCollection{row.id};
        case SidebarRowKind::Folder: return collection_msg::StartRenameFolder{row.id};
        case SidebarRowKind::Request: return collection_msg::StartRenameRequest{row.id};
        default: return std::nullopt;
    }
}

// Asks for confirmation and does not delete: the confirm message comes from sidebar_row_buttons
// once the row is marked as deleting.
std::optional<CollectionMessage> sidebar_row_ask_delete(const SidebarRow& row) {
    switch (row.kind) {
        case SidebarRowKind::Collection: return collection_msg::AskDeleteCollection{row.id};
        case SidebarRowKind::Folder: return collection_msg::AskDeleteFolder{row.id};
        case SidebarRowKind::Request: return collection_msg::AskDeleteRequest{row.id};
        default: return std::nullopt;
    }
}

std::vector<MenuItem> sidebar_row_menu(const SidebarRow& row) {
    // Built before the kind is known. For an input row both messages are empty, and the default
    // case below drops them.
    const MenuItem rename{"Rename", sidebar_row_rename(row)};
    const MenuItem ask_delete{"Delete", sidebar_row_ask_delete(row)};
    switch (row.kind) {
        case SidebarRowKind::Collection:
            // An empty parent puts the new folder at the collection's top level.
            return {{"New Folder", collection_msg::StartNewFolder{row.id, std::nullopt}}, rename,
                    {"Export", collection_msg::ExportCollection{row.id}}, ask_delete};
        case SidebarRowKind::Folder:
            // The clicked folder becomes the parent, and the collection comes from the row because
            // row.id is the folder's.
            return {{"New Sub-folder", collection_msg::StartNewFolder{row.collection_id, row.id}}, rename, ask_delete};
        case SidebarRowKind::Request:
            return {{"Move Up", collection_msg::MoveRequestUp{row.id}},
                    {"Move Down", collection_msg::MoveRequestDown{row.id}},
                    {"Move to Folder...", collection_msg::ShowMoveToFolder{row.id}},
                    {"", std::nullopt},
                    rename,
                    ask_delete};
        default: return {};
    }
}

// The values are the placeholder, text size, padding and glyph size. The placeholder is a view of
// a string literal, so it stays valid after the return.
InputRowParts sidebar_input_parts(const SidebarRow& row) {
    switch (row.kind) {
        case SidebarRowKind::NewFolder:
            return {row.parent_folder_id ? "Sub-folder name..." : "Folder name...", 12, 3, 11};
        case SidebarRowKind::RenameRequest: return {"Rename...", 11, 2, 10};
        default: return {"Rename...", 12, 3, 11};
    }
}

// Call it for input rows: any kind not named here falls to the collection rename, plain rows
// included. The message carries the new text but no id, since the sidebar's state holds which item
// is being edited.
CollectionMessage sidebar_input_edited(const SidebarRow& row, std::string text) {
    switch (row.kind) {
        case SidebarRowKind::NewFolder: return collection_msg::NewFolderNameChanged{std::move(text)};
        case SidebarRowKind::RenameFolder: return collection_msg::RenameFolderChanged{std::move(text)};
        case SidebarRowKind::RenameRequest: return collection_msg::RenameRequestChanged{std::move(text)};
        default: return collection_msg::RenameCollectionChanged{std::move(text)};
    }
}

// Carries neither text nor id, so the typed text must have reached the state through
// sidebar_input_edited before this is sent.
CollectionMessage sidebar_input_confirmed(const SidebarRow& row) {
    switch (row.kind) {
        case SidebarRowKind::NewFolder: return collection_msg::CreateFolder{};
        case SidebarRowKind::RenameFolder: return collection_msg::ConfirmRenameFolder{};
        case SidebarRowKind::RenameRequest: return collection_msg::ConfirmRenameRequest{};
        default: return collection_msg::ConfirmRenameCollection{};
    }
}

// Follows the same kinds as the confirm above, so each input's two buttons address the same edit.
CollectionMessage sidebar_input_cancelled(const SidebarRow& row) {
    switch (row.kind) {
        case SidebarRowKind::NewFolder: return collection_msg::CancelNewFolder{};
        case SidebarRowKind::RenameFolder: return collection_msg::CancelRenameFolder{};
        case SidebarRowKind::RenameRequest: return collection_msg::CancelRenameRequest{};
        default: return collection_msg::CancelRenameCollection{};
    }
}

}  // namespace brimlet
