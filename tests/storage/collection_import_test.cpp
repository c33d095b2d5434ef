/*
 * Imports a small folder tree through store_imported_collection and checks what reaches the
 * tables, both when it succeeds and when it is refused. In the imported data a folder is named by
 * its position in the folder list; once stored, the links must be database ids, so the tests read
 * the rows back and compare parents, orders and counts. The last test imports nothing and asks
 * SQLite for its query plans instead.
 */
#include <gtest/gtest.h>

#include "storage/collection_import.hpp"
#include "storage/collections.hpp"
#include "storage_fixture.hpp"
#include "support/folder_requests.hpp"

namespace brimlet::test {
namespace {

using CollectionImportTest = StorageTest;

ImportedRequest imported(std::optional<std::size_t> folder, std::string name) {
    return {folder, NewSavedRequest{.name = std::move(name), .method = "GET", .url = "http://x/" + name,
                                    .headers = {{"Accept", "*/*"}}, .params = {{"q", "1"}}}};
}

// Three levels of folders, requests at the root and at each level.
ImportedCollection nested_collection() {
    // Parents are positions in this same list: "Middle" names 0, which is "Top", and "Deep" names
    // 1, which is "Middle". The requests are not in tree order, and the two for position 2 stand
    // apart, so numbering per folder and numbering over the collection give different results.
    return ImportedCollection{
        .name = "Imported",
        .description = "from a file",
        .folders = {{"Top", std::nullopt}, {"Middle", 0}, {"Deep", 1}, {"Other", std::nullopt}},
        .requests = {imported(std::nullopt, "root"), imported(2, "deep"), imported(0, "top"), imported(1, "mid"),
                     imported(2, "deep2")},
    };
}

TEST_F(CollectionImportTest, StoresTheWholeTreeLinkedByTheInsertedIds) {
    // An existing collection with a higher id than the next one shows that no id is guessed.
    exec("INSERT INTO collections (id, name, sort_order) VALUES (40, 'Existing', 7)");
    exec("DELETE FROM collections WHERE id = 40");
    // Order 7 is now the highest, so the import has to get 8.
    exec("INSERT INTO collections (id, name, sort_order) VALUES (3, 'Kept', 7)");

    auto stored = store_imported_collection(*db, nested_collection());
    ASSERT_TRUE(stored) << app_error_display(stored.error());
    EXPECT_EQ(stored->folders, 4u);
    EXPECT_EQ(stored->requests, 5u);
    // One collection, four folders and five requests make ten.
    EXPECT_EQ(stored->rows(), 10u);

    auto collections = list_collections(*db);
    ASSERT_TRUE(collections);
    ASSERT_EQ(collections->size(), 2u);
    EXPECT_EQ(collections->back().id, stored->collection_id);
    EXPECT_EQ(collections->back().name, "Imported");
    EXPECT_EQ(collections->back().description, "from a file");
    EXPECT_EQ(collections->back().sort_order, 8);

    auto folders = list_folders(*db, stored->collection_id);
    ASSERT_TRUE(folders);
    ASSERT_EQ(folders->size(), 4u);
    // Returns a copy. An unknown name gives a default record, so a lost folder shows up as a
    // failed comparison below.
    auto folder_named = [&](const std::string& name) {
        for (const auto& folder : *folders) {
            if (folder.name == name) return folder;
        }
        return FolderRecord{};
    };
    const FolderRecord top = folder_named("Top"), middle = folder_named("Middle"), deep = folder_named("Deep");
    EXPECT_EQ(top.parent_folder_id, std::nullopt);
    EXPECT_EQ(middle.parent_folder_id, top.id);
    EXPECT_EQ(deep.parent_folder_id, middle.id);
    EXPECT_EQ(folder_named("Other").sort_order, 2);  // second among the root's folders

    auto deep_requests = folder_requests(*db, stored->collection_id, deep.id);
    ASSERT_TRUE(deep_requests);
    ASSERT_EQ(deep_requests->size(), 2u);
    EXPECT_EQ(deep_requests->at(0).fields.name, "deep");
    EXPECT_EQ(deep_requests->at(0).fields.collection_id, stored->collection_id);
    EXPECT_EQ(deep_requests->at(0).fields.headers, (StoredPairs{{"Accept", "*/*"}}));
    EXPECT_EQ(deep_requests->at(1).fields.name, "deep2");
    EXPECT_EQ(folder_requests(*db, stored->collection_id, std::nullopt)->size(), 1u);
    // Orders are unique over the collection, in the list's order.
    EXPECT_EQ(deep_requests->at(0).sort_order, 2);
    // The five requests take 1 to 5 as listed: root 1, deep 2, top 3, mid 4, deep2 5.
    EXPECT_EQ(deep_requests->at(1).sort_order, 5);
}

TEST_F(CollectionImportTest, AFailureLeavesNothingBehind) {
    // A refused request fails inside the transaction, after the collection and its folders went in.
    exec("CREATE TRIGGER refuse BEFORE INSERT ON collection_requests WHEN NEW.name = 'mid' "
         "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    // RAISE(ABORT) by itself undoes only the failing insert, and "mid" is the fourth request, so
    // the zero counts need a rollback of the whole transaction.
    auto stored = store_imported_collection(*db, nested_collection());
    ASSERT_FALSE(stored);
    EXPECT_NE(app_error_display(stored.error()).find("refused"), std::string::npos);
    EXPECT_EQ(count_rows("collections"), 0);
    EXPECT_EQ(count_rows("collection_folders"), 0);
    EXPECT_EQ(count_rows("collection_requests"), 0);
}

TEST_F(CollectionImportTest, ReferencesThatPointForwardOrNowhereAreRefused) {
    // "Child" at position 0 names position 1, whose id does not exist yet when folders are
    // inserted in list order. In the second collection position 0 lies outside an empty folder
    // list.
    ImportedCollection forward{.name = "F", .folders = {{"Child", 1}, {"Parent", std::nullopt}}};
    ImportedCollection nowhere{.name = "N", .requests = {imported(0, "lost")}};
    for (const auto& collection : {forward, nowhere}) {
        auto stored = store_imported_collection(*db, collection);
        ASSERT_FALSE(stored);
        EXPECT_EQ(count_rows("collections"), 0);
    }
}

TEST_F(CollectionImportTest, TheTreeQueriesUseTheirIndexes) {
    auto plan = [&](const std::string& sql) {
        SQLite::Statement query(db->connection, "EXPLAIN QUERY PLAN " + sql);
        // Column 3 of the plan holds the readable detail, which names the index in use.
        std::string details;
        while (query.executeStep()) details += query.getColumn(3).getString() + ";";
        return details;
    };
    // IS, unlike =, also matches null, so this one form of condition serves requests at the root
    // too.
    EXPECT_NE(plan("SELECT id FROM collection_requests WHERE collection_id = 1 AND folder_id IS 2 ORDER BY sort_order")
                  .find("collection_requests_by_folder"),
              std::string::npos);
    EXPECT_NE(plan("SELECT id FROM collection_folders WHERE collection_id = 1").find("collection_folders_by_parent"),
              std::string::npos);
}

}  // namespace
}  // namespace brimlet::test
