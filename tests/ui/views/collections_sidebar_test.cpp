/*
 * Drives the sidebar's state functions directly: collections_sidebar_update applies one message,
 * set_sidebar_collections swaps the list of collections, and replace_collection_contents swaps the
 * folders and requests of one collection. The tests start from loaded_sidebar, a small fixed tree,
 * and compare the state afterwards. The first test runs a table of messages against one prepared
 * state. The others check that open flags, targets and the selection hold ids, so they survive a
 * new order, and that open flags go away with the collection or folder they name.
 */
#include <functional>

#include <gtest/gtest.h>

#include "ui/views/collections_sidebar.hpp"

namespace brimlet {
namespace {

using sidebar_selection::Collection, sidebar_selection::Folder, sidebar_selection::Request;

// The method and URL are fixed because these tests look at ids, places, names and order. The order
// sits outside NewSavedRequest, next to the id.
SavedRequestRecord saved(std::int32_t id, std::int32_t collection, std::optional<std::int32_t> folder,
                         std::string name, std::int32_t order) {
    return SavedRequestRecord{id, NewSavedRequest{.collection_id = collection, .folder_id = folder,
                                                  .name = std::move(name), .method = "GET", .url = "http://x/"},
                              order};
}

// Two collections (ids 7 and 3), a folder with a sub-folder in collection 7, one request in each place.
CollectionsSidebar loaded_sidebar() {
    CollectionsSidebar sidebar;
    set_sidebar_collections(sidebar, {{7, "Alpha", std::nullopt, 1}, {3, "Beta", std::nullopt, 2}});
    // The last two fields are the parent folder and the order: folder 11 lies in folder 10, and
    // folder 10 has no parent.
    sidebar.folders = {{10, 7, "Folder", std::nullopt, 1}, {11, 7, "Sub", 10, 1}};
    sidebar.requests = {saved(20, 7, std::nullopt, "root", 1), saved(21, 7, 10, "in folder", 2)};
    return sidebar;
}

// One row of the table: the message to apply and, as a function, the changes it should make.
// Because only the changes are written down, a field that the update touches beyond them shows up
// as a difference.
struct StateStep {
    const char* name;
    CollectionMessage message;
    std::function<void(CollectionsSidebar&)> expected;  // applied to the sidebar before the step
};

// Every one of the 44 messages, on a loaded sidebar with one of each input already open where it matters.
TEST(CollectionsSidebarUpdate, EachMessageChangesExactlyItsFields) {
    // Rename, delete, move and new-folder targets are filled in ahead of time so that the cancel
    // and confirm steps have something to clear. On an empty state those steps would pass without
    // doing anything.
    CollectionsSidebar before = loaded_sidebar();
    before.running_import = RunningImport{ImportSource::Postman, runtime::new_abort_handle(), {}};
    before.renaming_collection = 7;
    before.renaming_folder = 10;
    before.renaming_request = 20;
    before.deleting_collection = 3;
    before.deleting_folder = 11;
    before.deleting_request = 21;
    // These fields work in pairs: a target with its typed name, and a moving request with the
    // collection whose folders are offered. The steps that cancel either one are expected to reset
    // both halves.
    before.new_folder_target = NewFolderTarget{7, 10};
    before.new_folder_name = "typed";
    before.moving_request = 21;
    before.move_collection_id = 7;
    before.expanded_collections = {3};
    before.expanded_folders = {11};

    // Stands for messages that leave the sidebar as it was. CancelImport is one of them:
    // running_import stays set until ImportFinished clears it.
    auto none = [](CollectionsSidebar&) {};
    // Id 99 exists nowhere and shows two behaviours. Toggling, opening and asking to delete take
    // it as given: ToggleCollection{99} selects it without marking it open.
    // StartRenameCollection{99} and ShowMoveToFolder{99} change nothing, since there is no record
    // to take a name or a collection from. The confirm steps close the input or the question but
    // leave the collections, folders and requests as they are, so the rename or delete does not
    // show in these lists yet.
    const std::vector<StateStep> steps = {
        {"ToggleCollection", collection_msg::ToggleCollection{7},
         [](auto& s) {
             // Opening 7 adds it beside 3, which was already open. The toggled collection becomes
             // the selection whether it opens or closes.
             s.expanded_collections = {3, 7}, s.selection = Collection{7};
         }},
        {"ToggleCollection closes", collection_msg::ToggleCollection{3},
         [](auto& s) { s.expanded_collections.clear(), s.selection = Collection{3}; }},
        {"ToggleCollection unknown", collection_msg::ToggleCollection{99},
         [](auto& s) { s.selection = Collection{99}; }},
        {"ToggleFolder", collection_msg::ToggleFolder{10},
         [](auto& s) {
             s.expanded_folders = {10, 11}, s.selection = Folder{10};
         }},
        {"ToggleFolder unknown", collection_msg::ToggleFolder{99}, [](auto& s) { s.selection = Folder{99}; }},
        {"NewCollectionNameChanged", collection_msg::NewCollectionNameChanged{"New"},
         [](auto& s) { s.new_collection_name = "New"; }},
        {"CreateCollection", collection_msg::CreateCollection{}, none},
        {"StartRenameCollection", collection_msg::StartRenameCollection{3},
         [](auto& s) { s.renaming_collection = 3, s.rename_collection_text = "Beta"; }},
        {"StartRenameCollection unknown", collection_msg::StartRenameCollection{99}, none},
        {"RenameCollectionChanged", collection_msg::RenameCollectionChanged{"B"},
         [](auto& s) { s.rename_collection_text = "B"; }},
        {"ConfirmRenameCollection", collection_msg::ConfirmRenameCollection{},
         [](auto& s) { s.renaming_collection.reset(); }},
        {"CancelRenameCollection", collection_msg::CancelRenameCollection{},
         [](auto& s) { s.renaming_collection.reset(); }},
        {"AskDeleteCollection", collection_msg::AskDeleteCollection{99}, [](auto& s) { s.deleting_collection = 99; }},
        {"ConfirmDeleteCollection", collection_msg::ConfirmDeleteCollection{3},
         [](auto& s) { s.deleting_collection.reset(); }},
        {"CancelDeleteCollection", collection_msg::CancelDeleteCollection{},
         [](auto& s) { s.deleting_collection.reset(); }},
        {"StartNewFolder", collection_msg::StartNewFolder{3, std::nullopt},
         [](auto& s) {
             // The name typed for an earlier target is dropped, so "typed" does not carry over
             // into the new input.
             s.new_folder_target = NewFolderTarget{3, std::nullopt}, s.new_folder_name.clear();
         }},
        {"CancelNewFolder", collection_msg::CancelNewFolder{},
         [](auto& s) { s.new_folder_target.reset(), s.new_folder_name.clear(); }},
        {"NewFolderNameChanged", collection_msg::NewFolderNameChanged{"F"}, [](auto& s) { s.new_folder_name = "F"; }},
        {"CreateFolder", collection_msg::CreateFolder{}, none},
        {"StartRenameFolder", collection_msg::StartRenameFolder{11},
         [](auto& s) { s.renaming_folder = 11, s.rename_folder_text = "Sub"; }},
        {"StartRenameFolder unknown", collection_msg::StartRenameFolder{99}, none},
        {"RenameFolderChanged", collection_msg::RenameFolderChanged{"x"}, [](auto& s) { s.rename_folder_text = "x"; }},
        {"ConfirmRenameFolder", collection_msg::ConfirmRenameFolder{}, [](auto& s) { s.renaming_folder.reset(); }},
        {"CancelRenameFolder", collection_msg::CancelRenameFolder{}, [](auto& s) { s.renaming_folder.reset(); }},
        {"AskDeleteFolder", collection_msg::AskDeleteFolder{99}, [](auto& s) { s.deleting_folder = 99; }},
        {"ConfirmDeleteFolder", collection_msg::ConfirmDeleteFolder{11}, [](auto& s) { s.deleting_folder.reset(); }},
        {"CancelDeleteFolder", collection_msg::CancelDeleteFolder{}, [](auto& s) { s.deleting_folder.reset(); }},
        {"StartRenameRequest", collection_msg::StartRenameRequest{21},
         [](auto& s) { s.renaming_request = 21, s.rename_request_text = "in folder"; }},
        {"StartRenameRequest unknown", collection_msg::StartRenameRequest{99}, none},
        {"RenameRequestChanged", collection_msg::RenameRequestChanged{"r"},
         [](auto& s) { s.rename_request_text = "r"; }},
        {"ConfirmRenameRequest", collection_msg::ConfirmRenameRequest{}, [](auto& s) { s.renaming_request.reset(); }},
        {"CancelRenameRequest", collection_msg::CancelRenameRequest{}, [](auto& s) { s.renaming_request.reset(); }},
        {"AskDeleteRequest", collection_msg::AskDeleteRequest{99}, [](auto& s) { s.deleting_request = 99; }},
        {"ConfirmDeleteRequest", collection_msg::ConfirmDeleteRequest{21}, [](auto& s) { s.deleting_request.reset(); }},
        {"CancelDeleteRequest", collection_msg::CancelDeleteRequest{}, [](auto& s) { s.deleting_request.reset(); }},
        {"OpenSavedRequest", collection_msg::OpenSavedRequest{99}, [](auto& s) { s.selection = Request{99}; }},
        {"MoveRequestUp", collection_msg::MoveRequestUp{20}, none},
        {"MoveRequestDown", collection_msg::MoveRequestDown{20}, none},
        {"ShowMoveToFolder", collection_msg::ShowMoveToFolder{20},
         [](auto& s) { s.moving_request = 20, s.move_collection_id = 7; }},
        {"ShowMoveToFolder unknown", collection_msg::ShowMoveToFolder{99}, none},
        {"MoveRequestToFolder", collection_msg::MoveRequestToFolder{21, std::nullopt},
         [](auto& s) { s.moving_request.reset(), s.move_collection_id.reset(); }},
        {"CancelMoveToFolder", collection_msg::CancelMoveToFolder{},
         [](auto& s) { s.moving_request.reset(), s.move_collection_id.reset(); }},
        {"ImportPostman", collection_msg::ImportPostman{}, none},
        {"PostmanFileLoaded", collection_msg::PostmanFileLoaded{"{}", std::nullopt}, none},
        {"ImportOpenApi", collection_msg::ImportOpenApi{}, none},
        {"OpenApiFileLoaded", collection_msg::OpenApiFileLoaded{"{}", std::nullopt}, none},
        {"ImportFinished", collection_msg::ImportFinished{ImportSource::OpenApi, StoredImport{}},
         [](auto& s) { s.running_import.reset(); }},
        {"CancelImport", collection_msg::CancelImport{}, none},
        {"ExportCollection", collection_msg::ExportCollection{7}, none},
        {"ExportFinished", collection_msg::ExportFinished{}, none},
        {"SaveRequestToCollection", collection_msg::SaveRequestToCollection{}, none},
    };

    // Collects the variant index of each message that a step uses. ToggleCollection has three
    // steps but adds one index, so the final size counts distinct message types and not steps.
    std::set<std::size_t> covered;
    for (const StateStep& step : steps) {
        // Fresh copies for each step keep one step's changes out of the next. Both come from the
        // same state, so a difference can only come from the update or from the expected changes.
        CollectionsSidebar actual = before;
        CollectionsSidebar expected = before;
        step.expected(expected);
        covered.insert(step.message.index());
        collections_sidebar_update(actual, step.message);
        EXPECT_EQ(actual, expected) << step.name;
    }
    // The right side is the number of alternatives in the variant, so a message type added without
    // a step here makes the test fail.
    EXPECT_EQ(covered.size(), std::variant_size_v<CollectionMessageVariant>);
}

TEST(CollectionsSidebarUpdate, FlagsAndTargetsFollowIdsWhenTheListIsResorted) {
    CollectionsSidebar sidebar = loaded_sidebar();
    collections_sidebar_update(sidebar, collection_msg::ToggleCollection{3});
    collections_sidebar_update(sidebar, collection_msg::StartRenameCollection{3});
    collections_sidebar_update(sidebar, collection_msg::AskDeleteCollection{3});
    // A rename of Alpha sorts it behind Beta; a new collection comes first.
    set_sidebar_collections(sidebar, {{1, "Aardvark", std::nullopt, 0}, {3, "Beta", std::nullopt, 2},
                                      {7, "Zulu", std::nullopt, 2}});
    EXPECT_EQ(sidebar.expanded_collections, std::set<std::int32_t>{3});
    EXPECT_EQ(sidebar.renaming_collection, 3);
    EXPECT_EQ(sidebar.deleting_collection, 3);
    EXPECT_EQ(sidebar.selection, SidebarSelection(Collection{3}));
    // Collection 7 is still in the list under its new name, so its two folders stay.
    EXPECT_EQ(sidebar.folders.size(), 2u);
}

TEST(CollectionsSidebarUpdate, ACollectionThatIsGoneTakesItsFlagsFoldersAndRequestsAlong) {
    CollectionsSidebar sidebar = loaded_sidebar();
    sidebar.expanded_collections = {7, 3};
    sidebar.expanded_folders = {10, 11};
    // Only 3 remains. Folders 10 and 11 and requests 20 and 21 all belong to 7, so both lists end
    // up empty and the folders' open flags go with them.
    set_sidebar_collections(sidebar, {{3, "Beta", std::nullopt, 2}});
    EXPECT_EQ(sidebar.expanded_collections, std::set<std::int32_t>{3});
    EXPECT_TRUE(sidebar.folders.empty());
    EXPECT_TRUE(sidebar.expanded_folders.empty());
    EXPECT_TRUE(sidebar.requests.empty());

    // An empty list is accepted and clears the last open flag too.
    set_sidebar_collections(sidebar, {});
    EXPECT_TRUE(sidebar.collections.empty());
    EXPECT_TRUE(sidebar.expanded_collections.empty());
}

TEST(CollectionsSidebarUpdate, ReplacedContentsKeepTheOrderAndTheOtherCollections) {
    CollectionsSidebar sidebar = loaded_sidebar();
    // Collection 3 gets a folder and a request of its own, to show that replacing the contents of
    // 7 leaves them in place.
    sidebar.folders.push_back({30, 3, "Other", std::nullopt, 1});
    sidebar.requests.push_back(saved(40, 3, std::nullopt, "other", 1));
    sidebar.expanded_folders = {10, 11, 30};
    // Folder 11 went; a new root folder 12 sorts before 10.
    replace_collection_contents(sidebar, 7, {{12, 7, "First", std::nullopt, 0}, {10, 7, "Folder", std::nullopt, 1}},
                                {saved(22, 7, 10, "b", 5), saved(21, 7, 10, "a", 2), saved(20, 7, std::nullopt, "r", 1)});
    std::vector<std::int32_t> folder_ids, request_ids;
    for (const auto& folder : sidebar.folders) folder_ids.push_back(folder.id);
    for (const auto& request : sidebar.requests) request_ids.push_back(request.id);
    // Folder 30 of the other collection is kept and comes first, then the new folders of 7 by
    // order: 12 with 0, 10 with 1.
    EXPECT_EQ(folder_ids, (std::vector<std::int32_t>{30, 12, 10}));
    // The requests were passed as 22, 21, 20 with orders 5, 2, 1 and come out sorted by order,
    // behind 40.
    EXPECT_EQ(request_ids, (std::vector<std::int32_t>{40, 20, 21, 22}));
    // 10 was open and still exists, so it stays open. 11 is gone and is dropped, 12 is new and
    // starts closed, and 30 is not affected.
    EXPECT_EQ(sidebar.expanded_folders, (std::set<std::int32_t>{10, 30}));
}

}  // namespace
}  // namespace brimlet
