/*
 * Checks how collections_sidebar_model flattens the sidebar state into a list of rows with a kind,
 * a depth and a text, and what the helper functions derive from one row: input parts, buttons,
 * click and menu. The model tests set open, rename, delete or move fields on a small tree and
 * compare the outline as text, so order and nesting are checked together. Rows carry the ids from
 * which the helpers make their messages.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ui/views/collections_sidebar_view_model.hpp"

namespace brimlet {
namespace {

using ::testing::ElementsAre;

// The id doubles as the sort order, so requests made with rising ids are also in rising order.
SavedRequestRecord saved(std::int32_t id, std::int32_t collection, std::optional<std::int32_t> folder,
                         std::string name, std::string method = "GET") {
    return SavedRequestRecord{id, NewSavedRequest{.collection_id = collection, .folder_id = folder,
                                                  .name = std::move(name), .method = std::move(method), .url = "u"},
                              id};
}

// Collection 1 holds Top > Mid > Deep with a request at each level and one at its root; collection 2 is empty.
CollectionsSidebar tree() {
    CollectionsSidebar s;
    set_sidebar_collections(s, {{1, "One", std::nullopt, 1}, {2, "Two", std::nullopt, 2}});
    s.folders = {{10, 1, "Top", std::nullopt, 1}, {11, 1, "Mid", 10, 1}, {12, 1, "Deep", 11, 1}};
    s.requests = {saved(20, 1, std::nullopt, "root"), saved(21, 1, 10, "top", "POST"), saved(22, 1, 11, "mid"),
                  saved(23, 1, 12, "deep", "DELETE")};
    return s;
}

// Each row as "depth kind text".
std::vector<std::string> outline(const SidebarModel& model) {
    // Indexed by the numeric value of SidebarRowKind, so the names must stay in the order of that
    // enum. A kind added in its middle would shift the labels after it.
    static constexpr const char* kinds[] = {"C", "F", "R", "NewFolder", "RenameC", "RenameF", "RenameR"};
    std::vector<std::string> lines;
    for (const auto& row : model.rows) {
        lines.push_back(std::to_string(row.depth) + " " + kinds[static_cast<int>(row.kind)] + " " + row.text +
                        (row.open ? " (open)" : "") + (row.deleting ? " (Delete?)" : ""));
    }
    return lines;
}

TEST(CollectionsSidebarModel, NoCollectionsShowsNothing) {
    SidebarModel model = collections_sidebar_model(CollectionsSidebar{});
    EXPECT_TRUE(model.rows.empty());
    EXPECT_EQ(model.move_dialog, std::nullopt);
}

TEST(CollectionsSidebarModel, ClosedCollectionsShowNoChildren) {
    CollectionsSidebar s = tree();
    SidebarModel model = collections_sidebar_model(s);
    EXPECT_THAT(outline(model), ElementsAre("0 C One", "0 C Two"));
    s.expanded_collections = {2};  // open, nothing loaded
    EXPECT_THAT(outline(collections_sidebar_model(s)), ElementsAre("0 C One", "0 C Two (open)"));
}

TEST(CollectionsSidebarModel, OpenFoldersNestWithoutLimitFoldersBeforeRequests) {
    CollectionsSidebar s = tree();
    s.expanded_collections = {1};
    s.expanded_folders = {10, 11, 12};
    // The name input for a new folder appears as the first child of its target, here folder 11:
    // one level deeper than the folder and ahead of its sub-folders.
    s.new_folder_target = NewFolderTarget{1, 11};
    s.new_folder_name = "typed";
    SidebarModel model = collections_sidebar_model(s);
    EXPECT_THAT(outline(model), ElementsAre("0 C One (open)", "1 F Top (open)", "2 F Mid (open)", "3 NewFolder typed",
                                            "3 F Deep (open)", "4 R deep", "3 R mid", "2 R top", "1 R root",
                                            "0 C Two"));
    EXPECT_EQ(tree_indent(model.rows[3].depth), 48);
    EXPECT_EQ(sidebar_input_parts(model.rows[3]).placeholder, "Sub-folder name...");
    EXPECT_EQ(model.rows[5].method, "DELETE");

    s.expanded_folders = {11, 12};  // a closed folder hides everything below it
    // The new-folder input belongs inside folder 11, so it is hidden as well, though
    // new_folder_target is still set.
    EXPECT_THAT(outline(collections_sidebar_model(s)),
                ElementsAre("0 C One (open)", "1 F Top", "1 R root", "0 C Two"));
}

TEST(CollectionsSidebarModel, RenameRowsReplaceTheirRowAndKeepTheChildren) {
    CollectionsSidebar s = tree();
    s.expanded_collections = {1};
    s.expanded_folders = {10};
    s.renaming_collection = 1;
    s.deleting_collection = 1;  // the rename row wins
    s.rename_collection_text = "New name";
    s.renaming_folder = 10;
    s.rename_folder_text = "T";
    s.renaming_request = 21;
    s.rename_request_text = "r";
    // Unlike a rename, a pending delete keeps the kind of the row: request 20 stays an "R" row
    // with its deleting flag set.
    s.deleting_request = 20;
    SidebarModel model = collections_sidebar_model(s);
    EXPECT_THAT(outline(model), ElementsAre("0 RenameC New name (open)", "1 RenameF T (open)", "2 F Mid",
                                            "2 RenameR r", "1 R root (Delete?)", "0 C Two"));
    EXPECT_EQ(model.rows[3].method, "");
    EXPECT_EQ(sidebar_input_parts(model.rows[3]).text_size, 11);
    // The kind of the row decides which message an edit, a confirm or a cancel makes: row 0
    // renames a collection, row 1 a folder and row 3 a request.
    EXPECT_EQ(sidebar_input_edited(model.rows[0], "x"),
              CollectionMessage(collection_msg::RenameCollectionChanged{"x"}));
    EXPECT_EQ(sidebar_input_confirmed(model.rows[1]), CollectionMessage(collection_msg::ConfirmRenameFolder{}));
    EXPECT_EQ(sidebar_input_cancelled(model.rows[3]), CollectionMessage(collection_msg::CancelRenameRequest{}));
    // While a row is an input it offers no menu, no buttons and no click, so the collection cannot
    // be toggled from it, though it keeps its open flag and its children.
    EXPECT_TRUE(sidebar_row_menu(model.rows[0]).empty());
    EXPECT_TRUE(sidebar_row_buttons(model.rows[0]).empty());
    EXPECT_EQ(sidebar_row_click(model.rows[0]), std::nullopt);
}

TEST(CollectionsSidebarModel, ButtonsClicksAndMenusOfEachRow) {
    // Rows are made by hand here because the helpers take just the row and not the sidebar.
    const SidebarRow collection{.kind = SidebarRowKind::Collection, .id = 1, .collection_id = 1};
    const SidebarRow folder{.kind = SidebarRowKind::Folder, .id = 10, .collection_id = 1, .depth = 1};
    const SidebarRow request{.kind = SidebarRowKind::Request, .id = 20, .collection_id = 1, .depth = 1};

    // Names a button by its glyph, or by its text when it has no glyph, as with "Delete?".
    auto glyphs = [](const SidebarRow& row) {
        std::vector<std::string> out;
        for (const auto& button : sidebar_row_buttons(row)) out.emplace_back(button.glyph.empty() ? button.text : std::string(button.glyph.text));
        return out;
    };
    EXPECT_THAT(glyphs(collection), ElementsAre("pencil", "download", "trash"));
    EXPECT_THAT(glyphs(folder), ElementsAre("pencil", "trash"));
    EXPECT_THAT(glyphs(request), ElementsAre("pencil", "trash"));
    EXPECT_EQ(sidebar_row_buttons(request)[0].color, sidebar_colors::request_name);
    EXPECT_EQ(sidebar_row_buttons(request)[1].color, sidebar_colors::delete_red);
    EXPECT_EQ(sidebar_row_buttons(collection)[1].message, CollectionMessage(collection_msg::ExportCollection{1}));

    // A pending delete swaps the usual buttons for two, and "Delete?" sends the confirm message
    // with the row's own id.
    SidebarRow deleting = folder;
    deleting.deleting = true;
    EXPECT_THAT(glyphs(deleting), ElementsAre("Delete?", "x"));
    EXPECT_EQ(sidebar_row_buttons(deleting)[0].message, CollectionMessage(collection_msg::ConfirmDeleteFolder{10}));

    EXPECT_EQ(sidebar_row_click(collection), CollectionMessage(collection_msg::ToggleCollection{1}));
    EXPECT_EQ(sidebar_row_click(folder), CollectionMessage(collection_msg::ToggleFolder{10}));
    EXPECT_EQ(sidebar_row_click(request), CollectionMessage(collection_msg::OpenSavedRequest{20}));

    // An item without a message is a separator and is listed as "---".
    auto labels = [](const SidebarRow& row) {
        std::vector<std::string> out;
        for (const auto& item : sidebar_row_menu(row)) out.push_back(item.message ? item.label : "---");
        return out;
    };
    EXPECT_THAT(labels(collection), ElementsAre("New Folder", "Rename", "Export", "Delete"));
    EXPECT_THAT(labels(folder), ElementsAre("New Sub-folder", "Rename", "Delete"));
    EXPECT_THAT(labels(request), ElementsAre("Move Up", "Move Down", "Move to Folder...", "---", "Rename", "Delete"));
    // A folder's menu passes the collection and the folder's own id as the parent, so the new
    // folder goes inside it.
    EXPECT_EQ(sidebar_row_menu(folder)[0].message, CollectionMessage(collection_msg::StartNewFolder{1, 10}));
}

TEST(CollectionsSidebarModel, TheMoveDialogOffersTheRootAndTheCollectionsFolders) {
    CollectionsSidebar s = tree();
    // This folder belongs to collection 2 and must not be offered while the dialog shows
    // collection 1.
    s.folders.push_back({30, 2, "Elsewhere", std::nullopt, 1});
    s.moving_request = 23;
    s.move_collection_id = 1;
    auto entries = collections_sidebar_model(s).move_dialog;
    ASSERT_TRUE(entries);
    std::vector<std::string> lines;
    for (const auto& entry : *entries) lines.push_back(entry.prefix + entry.label);
    // A sub-folder of a sub-folder has the same single prefix.
    EXPECT_THAT(lines, ElementsAre(" Root (no folder)", "Top", "  \u2514 Mid", "  \u2514 Deep"));
    // Index 0 is the root, sent as nullopt, and index 2 is Mid, folder 11. Request 23 already lies
    // in Deep, and that folder is offered all the same.
    EXPECT_EQ(entries->at(0).message, (collection_msg::MoveRequestToFolder{23, std::nullopt}));
    EXPECT_EQ(entries->at(2).message, (collection_msg::MoveRequestToFolder{23, 11}));

    // With folder 30 removed again, collection 2 has no folders and only the root entry remains.
    s.move_collection_id = 2;
    s.folders.pop_back();
    EXPECT_EQ(collections_sidebar_model(s).move_dialog->size(), 1u);
}

}  // namespace
}  // namespace brimlet
