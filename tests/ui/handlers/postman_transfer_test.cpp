// Postman import and export through the collection handler, on a database file, with the file dialogs answered.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "scripted_file_dialogs.hpp"
#include "send_fixture.hpp"
#include "storage/collections.hpp"

namespace brimlet {
namespace {

using ::testing::ElementsAre;
using ::testing::StartsWith;

// Nested folders three deep, a disabled header and query parameter, the three body modes, three auth kinds, a
// request without URL (not imported) and a folder without items.
constexpr const char* shop_collection = R"({
  "info": {"name": "Shop", "schema": "https://schema.getpostman.com/json/collection/v2.1.0/collection.json"},
  "item": [
    {"name": "Catalog", "item": [
      {"name": "Items", "item": [
        {"name": "Deep", "item": [
          {"name": "list", "request": {
            "method": "GET",
            "header": [{"key": "Accept", "value": "application/json"},
                       {"key": "X-Off", "value": "1", "disabled": true}],
            "url": {"raw": "{{baseUrl}}/items?page=2&debug=1", "host": ["{{baseUrl}}"], "path": ["items"],
                    "query": [{"key": "page", "value": "2"}, {"key": "debug", "value": "1", "disabled": true}]},
            "auth": {"type": "bearer", "bearer": [{"key": "token", "value": "tok"}]}}}]},
        {"name": "create", "request": {
          "method": "POST",
          "header": [{"key": "Content-Type", "value": "application/json"}],
          "body": {"mode": "raw", "raw": "{\"name\": \"a\"}", "options": {"raw": {"language": "json"}}},
          "url": "{{baseUrl}}/items",
          "auth": {"type": "basic", "basic": [{"key": "username", "value": "u"}, {"key": "password", "value": "p"}]}}}]},
      {"name": "search", "request": {
        "method": "PUT",
        "body": {"mode": "urlencoded", "urlencoded": [{"key": "q", "value": "x y"}, {"key": "n", "value": "1"}]},
        "url": {"raw": "https://api.test/search", "protocol": "https", "host": ["api", "test"], "path": ["search"]},
        "auth": {"type": "apikey", "apikey": [{"key": "key", "value": "X-Key"}, {"key": "value", "value": "k1"},
                                              {"key": "in", "value": "header"}]}}}]},
    {"name": "upload", "request": {
      "method": "POST",
      "body": {"mode": "formdata", "formdata": [{"key": "title", "value": "hello", "type": "text"}]},
      "url": "https://api.test/upload"}},
    {"name": "No URL", "request": {"method": "GET"}},
    {"name": "Empty", "item": []}
  ]
})";

// One stored request, ids left out: what it sends and where it sits.
struct RowShape {
    std::string path;  // the folder names from the root, then the request's name
    // All that is stored for the request. rows_of blanks the collection and folder ids in it, as
    // they differ between two imports of the same file.
    NewSavedRequest fields;
    // Compares every stored field, so a field added to NewSavedRequest joins the round-trip check
    // by itself.
    bool operator==(const RowShape&) const = default;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// RowShape. A missing body or authentication prints as "-", which keeps it apart from an empty
// one.
void PrintTo(const RowShape& row, std::ostream* out) {
    *out << row.path << " " << row.fields.method << " " << row.fields.url << " body=" << row.fields.body.value_or("-")
         << " auth=" << row.fields.auth_data.value_or("-");
}

// Runs imports and exports through real files in the temporary directory, with scripted answers in
// place of the dialogs, and reads the results back through the storage functions instead of
// trusting the sidebar.
struct PostmanTransfer : test::SendFixture {
    // The answer to the next dialog, for opening and saving alike; empty means the user cancels.
    std::optional<std::string> dialog_path;
    std::vector<std::vector<FileFilter>> filters_seen;
    // The file names suggested by save dialogs. Opening a file adds none, so the first entry
    // belongs to the first export.
    std::vector<std::string> names_seen;

    PostmanTransfer() {
        // The dialogs stay tied to these three members: a test changes the next answer by
        // assigning dialog_path later, and what the handler asked for collects in the two lists.
        app.services.platform.file_dialogs = test::scripted_file_dialogs(dialog_path, filters_seen, names_seen);
    }

    std::filesystem::path write_file(const std::string& name, const std::string& text) {
        const auto path = temp.path / name;
        // Binary mode keeps the bytes as given, including those that are not UTF-8. The temporary
        // stream closes at the end of the statement, so the file is complete before anyone reads
        // it, and a name used again replaces the earlier file.
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    // A file that cannot be opened gives an empty string and no error, so callers check for that
    // before they search the text.
    std::string read_file(const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    // The import as the user runs it: the button, the dialog answered with the file, the file's text handled,
    // then the import's outcome.
    void import_file(const std::filesystem::path& path) {
        dialog_path = path.string();
        ASSERT_TRUE(dispatch(message::Collection{collection_msg::ImportPostman{}}));
        // Applies the dialog's answer, which brings the text of the file or the reason it could
        // not be read.
        apply_results();
        // A second round is due only if the first one started an import. A file that failed to
        // read has already shown its toast and leaves nothing to wait for.
        if (app.state.collections_sidebar.running_import) apply_results();
    }
    // Without a path the save dialog counts as cancelled. Unlike the import, one round covers the
    // dialog and the writing.
    void export_collection(std::int32_t id, std::optional<std::filesystem::path> path) {
        dialog_path = path ? std::optional(path->string()) : std::nullopt;
        ASSERT_TRUE(dispatch(message::Collection{collection_msg::ExportCollection{id}}));
        apply_results();
    }

    // The table name is pasted into the SQL, since a name cannot be bound as a parameter; pass
    // literals only.
    std::int64_t count(const std::string& table) {
        SQLite::Statement query(app.services.db.connection, "SELECT COUNT(*) FROM " + table);
        query.executeStep();
        return query.getColumn(0).getInt64();
    }
    // Finds the collection by its place in the stored list: 0 after the first import, 1 for the
    // one added next. A position out of range records a failure and gives 0, because a fatal
    // assertion cannot be used in a function that returns a value.
    std::int32_t collection_id(std::size_t position) {
        auto collections = list_collections(app.services.db);
        EXPECT_TRUE(collections && collections->size() > position);
        return collections && collections->size() > position ? (*collections)[position].id : 0;
    }

    // Every request of the collection by its place in the tree, in stored order.
    std::vector<RowShape> rows_of(std::int32_t collection) {
        auto folders = list_folders(app.services.db, collection);
        auto requests = list_collection_requests(app.services.db, collection);
        EXPECT_TRUE(folders && requests);
        // Folders are stored flat, each with the id of its parent, so a path has to be built by
        // looking the parents up.
        std::map<std::int32_t, FolderRecord> by_id;
        for (const auto& folder : folders.value_or(std::vector<FolderRecord>{})) by_id[folder.id] = folder;
        // Climbs from a folder to the root and puts each name in front: "Deep/", then
        // "Items/Deep/", then "Catalog/Items/Deep/". The slash at the end lets the request's name
        // follow directly, and a request outside any folder gets an empty path.
        auto path_of = [&](std::optional<std::int32_t> folder) {
            std::string path;
            // Stops at the root, at a parent that is not in the collection, or after 16 levels, so
            // parent links that form a circle cannot hang the test.
            for (int depth = 0; folder && by_id.contains(*folder) && depth < 16; ++depth) {
                path = by_id[*folder].name + "/" + path;
                folder = by_id[*folder].parent_folder_id;
            }
            return path;
        };
        std::vector<RowShape> rows;
        for (const auto& request : requests.value_or(std::vector<SavedRequestRecord>{})) {
            RowShape row{path_of(request.fields.folder_id) + request.fields.name, request.fields};
            // These ids say which import a row came from. With them cleared, rows of two
            // collections are equal when their contents are; the folder is still compared through
            // the path.
            row.fields.collection_id = 0;
            row.fields.folder_id.reset();
            rows.push_back(std::move(row));
        }
        // The result is ordered by path, byte by byte, so the tests can use fixed indexes:
        // "Catalog/..." comes before "upload" because capitals sort before small letters.
        std::sort(rows.begin(), rows.end(), [](const RowShape& a, const RowShape& b) { return a.path < b.path; });
        return rows;
    }
    // Lists folders on their own, since one without requests would not show up in any path from
    // rows_of. The paths carry no slash at the end.
    std::vector<std::string> folder_paths(std::int32_t collection) {
        auto folders = list_folders(app.services.db, collection);
        std::map<std::int32_t, FolderRecord> by_id;
        for (const auto& folder : folders.value_or(std::vector<FolderRecord>{})) by_id[folder.id] = folder;
        std::vector<std::string> paths;
        for (const auto& [id, folder] : by_id) {
            std::string path = folder.name;
            for (auto parent = folder.parent_folder_id; parent && by_id.contains(*parent); parent = by_id[*parent].parent_folder_id) {
                path = by_id[*parent].name + "/" + path;
            }
            paths.push_back(path);
        }
        // The map runs in id order, which differs between imports; sorted paths can be compared
        // across two collections.
        std::sort(paths.begin(), paths.end());
        return paths;
    }
};

TEST_F(PostmanTransfer, ImportStoresTheTreeAndCountsTheRequestsStored) {
    import_file(write_file("shop.postman_collection.json", shop_collection));

    EXPECT_EQ(filters_seen.at(0), (std::vector<FileFilter>{{"Postman Collection", {"json"}}}));
    ASSERT_EQ(count("collections"), 1);
    // The file holds five requests. "No URL" is dropped, and the toast below has to give the
    // number stored, not the number read.
    EXPECT_EQ(count("collection_requests"), 4);
    EXPECT_THAT(toast_texts(), ElementsAre("Imported 4 requests from Postman collection"));
    EXPECT_EQ(app.state.toasts.items.back().kind, ToastKind::Success);
    ASSERT_EQ(app.state.collections_sidebar.collections.size(), 1u);  // the sidebar was reloaded
    EXPECT_EQ(app.state.collections_sidebar.collections[0].name, "Shop");

    const std::int32_t shop = collection_id(0);
    // "Empty" is kept although it holds nothing, so folders are stored for their own sake and not
    // just as places for requests.
    EXPECT_THAT(folder_paths(shop), ElementsAre("Catalog", "Catalog/Items", "Catalog/Items/Deep", "Empty"));
    const std::vector<RowShape> rows = rows_of(shop);
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0].path, "Catalog/Items/Deep/list");
    EXPECT_EQ(rows[0].fields.headers, (StoredPairs{{"Accept", "application/json"}}));  // the disabled one is off
    EXPECT_EQ(rows[0].fields.auth_type, AuthKind::Bearer);
    EXPECT_EQ(rows[1].path, "Catalog/Items/create");
    // A raw body stays as written in the file, with its spacing, and is not formatted again.
    EXPECT_EQ(rows[1].fields.body, "{\"name\": \"a\"}");
    EXPECT_EQ(rows[1].fields.auth_type, AuthKind::Basic);
    EXPECT_EQ(rows[2].path, "Catalog/search");
    // Postman's "urlencoded" mode becomes FormUrlEncoded, and "formdata", checked on the last row,
    // becomes Multipart.
    EXPECT_EQ(rows[2].fields.body_type, BodyType::FormUrlEncoded);
    EXPECT_EQ(rows[2].fields.auth_type, AuthKind::ApiKey);
    EXPECT_EQ(rows[3].path, "upload");
    EXPECT_EQ(rows[3].fields.body_type, BodyType::Multipart);

    // Cancelling the dialog imports nothing and says nothing.
    app.state.toasts.items.clear();
    // Sent by hand from here on, because import_file would put a path back into the answer.
    dialog_path.reset();
    dispatch(message::Collection{collection_msg::ImportPostman{}});
    apply_results();
    EXPECT_EQ(count("collections"), 1);
    EXPECT_TRUE(app.state.toasts.items.empty());
}

// A standard method is stored in upper case however the file writes it; a custom method as the file writes it.
TEST_F(PostmanTransfer, StandardMethodsAreStoredInUpperCaseAndCustomOnesAsWritten) {
    // The names a, b and c make the sorted rows come back in the order of the file.
    import_file(write_file("m.json", R"({"info": {"name": "M"}, "item": [
        {"name": "a", "request": {"method": "post", "url": "https://api.test/a"}},
        {"name": "b", "request": {"method": "purge", "url": "https://api.test/b"}},
        {"name": "c", "request": {"method": "PATCH", "url": "https://api.test/c"}}]})"));
    const std::vector<RowShape> rows = rows_of(collection_id(0));
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].fields.method, "POST");
    // "purge" is not one of the standard methods, and since methods are case-sensitive in HTTP,
    // changing its case would make it a different one.
    EXPECT_EQ(rows[1].fields.method, "purge");
    EXPECT_EQ(rows[2].fields.method, "PATCH");
}

TEST_F(PostmanTransfer, AFileThatDoesNotReadOrStoreLeavesNothingAndSaysWhy) {
    struct Case {
        const char* name;
        std::string bytes;
        const char* toast_start;
    };
    // The first three are readable text that the Postman parser refuses: cut off, with a null
    // where a list belongs, and without info. The fourth never reaches the parser, as the byte FF
    // cannot occur in UTF-8, so its message comes from reading the file.
    const std::vector<Case> cases = {
        {"not JSON", "{\"info\": {\"name\": \"x\"}, ", "Import failed: Parse error: Invalid Postman collection: "},
        {"null item list", R"({"info": {"name": "x"}, "item": [{"name": "f", "item": null}]})",
         "Import failed: Parse error: Invalid Postman collection: "},
        {"no info", R"({"item": []})", "Import failed: Parse error: Invalid Postman collection: "},
        {"not UTF-8", "{\"info\": {\"name\": \"\xff\"}}", "Import failed: Failed to read file: not UTF-8 text"},
    };
    for (const Case& c : cases) {
        // Adds the case's name to each failure inside the loop, the ones raised in import_file
        // included.
        SCOPED_TRACE(c.name);
        app.state.toasts.items.clear();
        import_file(write_file("bad.json", c.bytes));
        // Zero holds in each round because no import in this test has succeeded so far.
        EXPECT_EQ(count("collections"), 0);
        ASSERT_EQ(app.state.toasts.items.size(), 1u);
        EXPECT_EQ(app.state.toasts.items[0].kind, ToastKind::Error);
        EXPECT_THAT(app.state.toasts.items[0].text, StartsWith(c.toast_start));
    }

    // The fourth request fails to store: the collection, its folders and the requests before it go too.
    app.state.toasts.items.clear();
    // The trigger goes by name. "upload" comes after list, create and search in the file, so the
    // failure strikes when most of the tree has been written.
    app.services.db.connection.exec(
        "CREATE TRIGGER refuse BEFORE INSERT ON collection_requests WHEN NEW.name = 'upload' "
        "BEGIN SELECT RAISE(ABORT, 'refused by test'); END");
    import_file(write_file("shop.json", shop_collection));
    EXPECT_EQ(count("collections"), 0);
    EXPECT_EQ(count("collection_folders"), 0);
    EXPECT_EQ(count("collection_requests"), 0);
    // The sidebar must not show a collection that was rolled back.
    EXPECT_TRUE(app.state.collections_sidebar.collections.empty());
    ASSERT_EQ(app.state.toasts.items.size(), 1u);
    EXPECT_THAT(app.state.toasts.items[0].text, StartsWith("Import failed: "));
    EXPECT_NE(app.state.toasts.items[0].text.find("refused by test"),
              std::string::npos) << app.state.toasts.items[0].text;
}

// Imported again, the exported file gives the same rows but for their authentication, which it does not hold; the
// export says so.
TEST_F(PostmanTransfer, AnExportedCollectionImportsAgainAsTheSameRowsWithoutAuthentication) {
    import_file(write_file("shop.json", shop_collection));
    const std::int32_t shop = collection_id(0);
    // A name no file may carry is made safe for the dialog.
    dispatch(message::Collection{collection_msg::StartRenameCollection{shop}});
    // Renaming takes three messages in this order: start on the collection, change the text,
    // confirm. The new name is in place without a further round of results.
    dispatch(message::Collection{collection_msg::RenameCollectionChanged{"Shop/2026: a*b"}});
    dispatch(message::Collection{collection_msg::ConfirmRenameCollection{}});
    app.state.toasts.items.clear();

    const auto out = temp.path / "exported.json";
    export_collection(shop, out);
    // Slash, colon and asterisk each become an underscore while spaces stay: "Shop/2026: a*b" is
    // offered as "Shop_2026_ a_b.json". Only the suggestion changes, not the name of the
    // collection.
    EXPECT_EQ(names_seen.at(0), "Shop_2026_ a_b.json");
    EXPECT_EQ(filters_seen.back(), (std::vector<FileFilter>{{"Postman Collection", {"json"}}}));
    // Three of the four requests carry authentication: bearer, basic and API key. "upload" has
    // none and is not counted.
    EXPECT_THAT(toast_texts(), ElementsAre("Authentication of 3 requests was left out of the exported file"));
    EXPECT_EQ(app.state.toasts.items.back().kind, ToastKind::Info);
    const std::string text = read_file(out);
    ASSERT_FALSE(text.empty());
    // Looks for the auth key itself and for the bearer and API key values. The basic user and
    // password are single letters that occur in ordinary text, so a search for them would prove
    // nothing.
    for (const char* value : {"\"auth\"", "tok", "X-Key", "k1"}) {
        EXPECT_EQ(text.find(value), std::string::npos) << value;
    }
    app.state.toasts.items.clear();

    import_file(out);
    EXPECT_THAT(toast_texts(), ElementsAre("Imported 4 requests from Postman collection"));
    // The second collection in the list is the one just imported; the renamed original keeps
    // position 0.
    const std::int32_t again = collection_id(1);
    EXPECT_EQ(folder_paths(again), folder_paths(shop));
    // The expectation is built from the original rows with authentication taken out. Any other
    // difference in method, URL, headers, parameters or body means the export lost or changed
    // something.
    std::vector<RowShape> without_auth = rows_of(shop);
    for (RowShape& row : without_auth) {
        row.fields.auth_type = AuthKind::None;
        row.fields.auth_data.reset();
    }
    EXPECT_EQ(rows_of(again), without_auth);
}

TEST_F(PostmanTransfer, AWriteThatFailsIsShownAndACancelledExportIsQuiet) {
    import_file(write_file("shop.json", shop_collection));
    const std::int32_t shop = collection_id(0);
    app.state.toasts.items.clear();

    // The directory "missing" is never created, so the file cannot be opened for writing, whatever
    // rights the test runs with.
    export_collection(shop, temp.path / "missing" / "out.json");
    ASSERT_EQ(app.state.toasts.items.size(), 1u);
    EXPECT_EQ(app.state.toasts.items[0].kind, ToastKind::Error);
    EXPECT_THAT(app.state.toasts.items[0].text, StartsWith("Export failed: Write error: "));

    app.state.toasts.items.clear();
    // Cancelling is the user's choice and not a failure, so no toast of any kind may appear.
    export_collection(shop, std::nullopt);
    EXPECT_TRUE(app.state.toasts.items.empty());

    // A collection that is not listed: no dialog at all.
    const std::size_t dialogs = names_seen.size();
    // With one collection stored, this id belongs to none. Dispatch returning false means no task
    // was started; export_collection cannot be used here because it insists on one.
    EXPECT_FALSE(dispatch(message::Collection{collection_msg::ExportCollection{shop + 100}}));
    EXPECT_EQ(names_seen.size(), dialogs);
}

}  // namespace
}  // namespace brimlet
