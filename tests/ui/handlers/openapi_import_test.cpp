// The OpenAPI import through the collection handler, on a database file: the file dialog task, the import of a
// description into one new collection stored whole, and what the user is shown.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>

#include "collection_fixture.hpp"
#include "openapi/collection_generator.hpp"
#include "openapi/parse.hpp"
#include "support/captured_log.hpp"
#include "support/openapi_peer.hpp"
#include "ui/app_fixture.hpp"
#include "ui/handlers/collection_tasks.hpp"
#include "ui/handlers/openapi_import.hpp"
#include "ui/views/generated_collection.hpp"
#include "ui/views/http_request_view/request_conversions.hpp"
#include "ui/views/openapi_collection.hpp"

namespace brimlet {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::StartsWith;
using test::CapturedLog;

// Target handed to each CapturedLog here. The failure tests compare the error lines logged under
// it word for word, so renaming the handler's log target means changing it here too.
constexpr std::string_view log_target = "brimlet_client::ui::handlers::collection";

const std::filesystem::path fixtures = std::filesystem::path(BRIMLET_TEST_SOURCE_DIR) / "openapi" / "fixtures";

// Four operations on three paths, chosen so that each rule of the import shows. The server URL
// ends in a slash and the paths start with one, one operation has an operationId and the others
// need a made-up name, three are tagged and one is not, and the example body lists "b" before "a"
// so that a reordering on the way to storage can be seen.
const std::string tagged_description = R"({
  "openapi": "3.0.3",
  "info": {"title": "Shop"},
  "servers": [{"url": "https://shop.test/api/"}],
  "paths": {
    "/orders": {
      "get": {"tags": ["orders"], "operationId": "listOrders",
              "parameters": [{"name": "limit", "in": "query", "example": "10"}]},
      "post": {"tags": ["orders"], "requestBody": {"content": {"application/json": {"example": {"b": 1, "a": 2}}}}}
    },
    "/orders/{id}": {"delete": {"tags": ["orders"]}},
    "/health": {"get": {}}
  }
})";

// Drives the handler with description text directly, so these tests need no dialog, and looks at
// the result from two sides: the rows in the database and the lists the sidebar holds.
struct OpenApiImport : test::CollectionFixture {
    // The import as the window runs it: started by the update step, done on the runtime, its outcome applied.
    void import(std::string text) {
        // The message stands for a file already read: the first field is its text, the second
        // would be a read error. The update step returns the import as a task instead of storing
        // anything itself.
        AppTask task =
            app_update(app.state, app.services,
                       message::Collection{collection_msg::OpenApiFileLoaded{std::move(text), std::nullopt}});
        // A fatal assertion needs a void function and leaves only this helper; the calling test
        // goes on and fails at its own checks.
        ASSERT_TRUE(task);
        // Outcomes go back through the same update step, which is what puts the toast and the
        // reloaded sidebar into the state. None of them may start another task, so one round
        // completes the import.
        for (auto& outcome : test::run_task(std::move(task))) {
            EXPECT_FALSE(app_update(app.state, app.services, std::move(outcome)));
        }
    }

    // One sum over the three tables an import writes to, so a single comparison shows whether a
    // failed import left a collection, a folder or a request behind.
    std::int64_t stored_rows() {
        return count("SELECT (SELECT COUNT(*) FROM collections) + (SELECT COUNT(*) FROM collection_folders) + "
                     "(SELECT COUNT(*) FROM collection_requests)");
    }
    // The result points into the sidebar's own list and is good only until that list is reloaded;
    // take the id out before sending a message that may change it. An unknown name gives null.
    const CollectionRecord* collection_named(std::string_view name) {
        for (const auto& collection : sidebar().collections) {
            if (collection.name == name) return &collection;
        }
        return nullptr;
    }
    // Searches the requests of all folders the sidebar holds and returns the first match, so names
    // have to be unique within a test. The collection must have been opened first, and the pointer
    // has the same short life as the one above.
    const SavedRequestRecord* request_named(std::string_view name) {
        for (const auto& request : sidebar().requests) {
            if (request.fields.name == name) return &request;
        }
        return nullptr;
    }
};

TEST_F(OpenApiImport, ADescriptionBecomesOneCollectionWithItsFoldersAndRequests) {
    // A collection that is already there shows that the import adds its own next to it and neither
    // replaces nor fills it.
    create("Existing");
    import(tagged_description);

    EXPECT_THAT(toast_texts(), ElementsAre("Imported 4 endpoints from OpenAPI spec"));
    EXPECT_EQ(app.state.toasts.items.back().kind, ToastKind::Success);
    EXPECT_THAT(collection_names(), ElementsAre("Existing", "Shop (OpenAPI)"));
    const CollectionRecord* shop = collection_named("Shop (OpenAPI)");
    ASSERT_NE(shop, nullptr);
    // Counted by collection id, so the requests must hang on the new collection and not merely be
    // in the table.
    EXPECT_EQ(count("SELECT COUNT(*) FROM collection_requests WHERE collection_id = " + std::to_string(shop->id)),
              4);

    open(shop->id);
    // The untagged operation lands in "default", which comes first although the description
    // mentions "orders" earlier. The indexes 0 and 1 below rely on this order.
    EXPECT_THAT(folder_names(), ElementsAre("default", "orders"));
    const std::int32_t orders = sidebar().folders[1].id;
    EXPECT_THAT(request_names(sidebar().folders[0].id, false), ElementsAre("GetHealth"));
    // An operationId is used as it stands. Without one the name is made from the method and the
    // path: POST /orders gives CreateOrders, and DELETE /orders/{id} gives DeleteOrders, with the
    // path parameter left out.
    EXPECT_THAT(request_names(orders, false), ElementsAre("listOrders", "CreateOrders", "DeleteOrders"));

    const SavedRequestRecord* list = request_named("listOrders");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->fields.method, "GET");
    EXPECT_EQ(list->fields.url, "https://shop.test/api/orders?limit=10");
    EXPECT_EQ(list->fields.params, (StoredPairs{{"limit", "10"}}));
    EXPECT_EQ(list->fields.headers, (StoredPairs{{"Accept", "application/json"}}));
    EXPECT_FALSE(list->fields.body);

    const SavedRequestRecord* create = request_named("CreateOrders");
    ASSERT_NE(create, nullptr);
    // The request body brings the Content-Type header; listOrders, which has no body, gets Accept
    // alone.
    EXPECT_EQ(create->fields.headers,
              (StoredPairs{{"Accept", "application/json"}, {"Content-Type", "application/json"}}));
    // The example {"b": 1, "a": 2} is stored with its keys sorted and indented by two spaces, so
    // the text does not depend on the key order of the description.
    EXPECT_EQ(create->fields.body, std::optional<std::string>("{\n  \"a\": 2,\n  \"b\": 1\n}"));
    EXPECT_EQ(create->fields.body_type, BodyType::Json);
    EXPECT_EQ(create->fields.auth_type, AuthKind::None);
    EXPECT_FALSE(create->fields.scripts);
    // A path parameter {id} turns into the double-brace form {{id}} in the stored URL.
    EXPECT_EQ(request_named("DeleteOrders")->fields.url, "https://shop.test/api/orders/{{id}}");

    // Opened, an imported request is the request the generator made.
    const std::size_t tabs = app.state.tabs.size();
    send(collection_msg::OpenSavedRequest{create->id});
    // Must stop the test on failure, since the last tab is read next and would otherwise be some
    // other document.
    ASSERT_EQ(app.state.tabs.size(), tabs + 1);
    auto built = build_http_request(app.state.tabs.back().document);
    ASSERT_TRUE(built);
    EXPECT_EQ(built->url, "https://shop.test/api/orders");
    EXPECT_EQ(built->body, std::optional<std::string>("{\n  \"a\": 2,\n  \"b\": 1\n}"));
}

TEST_F(OpenApiImport, ADescriptionWithoutOperationsGivesAnEmptyCollection) {
    import("openapi: 3.1.0\ninfo:\n  title: Empty\npaths: {}\n");
    EXPECT_THAT(toast_texts(), ElementsAre("Imported 0 endpoints from OpenAPI spec"));
    EXPECT_THAT(collection_names(), ElementsAre("Empty (OpenAPI)"));
    // The one row is the collection itself: with no operations there is not even a "default"
    // folder.
    EXPECT_EQ(stored_rows(), 1);
}

TEST_F(OpenApiImport, AFixtureStoresEveryGeneratedRequest) {
    // Covers both YAML and JSON files. The collections pile up in one database over the loop,
    // which is why the counts below are differences.
    for (const char* name : {"petstore.yaml", "petstore-swagger.json", "tree-31.yaml"}) {
        const std::string text = test::file_text(fixtures / name);
        auto spec = openapi::consume_openapi_text(text);
        ASSERT_TRUE(spec) << name;
        // The same steps run by hand, parse, generate and convert for storage, give the expected
        // number. The test therefore checks that storing loses nothing, not that the generator
        // finds the right operations.
        auto stored = imported_collection(generated_collection(openapi::generate_openapi_collection(*spec)));
        ASSERT_TRUE(stored) << name;
        const std::size_t generated = stored->requests.size();
        const std::int64_t before = count("SELECT COUNT(*) FROM collection_requests");
        // Toasts stay in the state until removed; without this the second round would see two and
        // the exact match below would fail.
        app.state.toasts.items.clear();
        import(text);
        EXPECT_EQ(count("SELECT COUNT(*) FROM collection_requests") - before, static_cast<std::int64_t>(generated))
            << name;
        EXPECT_THAT(toast_texts(), ElementsAre(fmt::format("Imported {} endpoints from OpenAPI spec", generated)));
    }
    // One collection for each of the three files, with none merged into another.
    EXPECT_EQ(sidebar().collections.size(), 3u);
}

TEST_F(OpenApiImport, AnUnreadableDescriptionStoresNothingAndShowsWhy) {
    struct Case {
        std::string text;
        // Only the start of the toast; what follows is the parser's own wording.
        std::string shown;
    };
    // Three stages of failure. Text opening with a brace, even after spaces, is reported as JSON,
    // while the empty text and the unclosed list are reported as YAML. "[1, 2]" is well formed but
    // has no version field. The last two name a version and fail on the fields: one lacks info,
    // the other has a list where the title should be text.
    const std::vector<Case> cases{
        {"  {\"openapi\": \"3.0.0\",", "Invalid OpenAPI spec: Parse error: Invalid JSON: "},
        {"", "Invalid OpenAPI spec: Parse error: Invalid YAML: "},
        {"a: [1\n", "Invalid OpenAPI spec: Parse error: Invalid YAML: "},
        {"[1, 2]", "Invalid OpenAPI spec: Parse error: Not a valid OpenAPI or Swagger spec: missing 'openapi' or "
                   "'swagger' field"},
        {R"({"openapi": "3.0.0", "paths": {}})", "Invalid OpenAPI spec: Parse error: Failed to parse spec: missing "
                                                 "field `info`"},
        {"swagger: '2.0'\ninfo: {title: [a]}\npaths: {}\n",
         "Invalid OpenAPI spec: Parse error: Failed to parse spec: invalid type: "},
    };
    create("Existing");
    // Taken after "Existing" is stored, so the baseline is not zero and a failed import that
    // emptied the tables would be noticed too.
    const std::int64_t rows = stored_rows();
    for (const Case& c : cases) {
        app.state.toasts.items.clear();
        // Created anew for each case, so the exact match on the log below sees the lines of this
        // import alone.
        CapturedLog log(log_target);
        import(c.text);
        ASSERT_EQ(app.state.toasts.items.size(), 1u) << c.text;
        EXPECT_THAT(app.state.toasts.items[0].text, StartsWith(c.shown)) << c.text;
        EXPECT_EQ(app.state.toasts.items[0].kind, ToastKind::Error);
        // Cuts the toast's own prefix off, leaving the text from "Parse error: " on. The log line
        // must carry exactly this reason behind a different prefix, so the user and the log tell
        // the same story.
        const std::string detail = app.state.toasts.items[0].text.substr(std::string("Invalid OpenAPI spec: ").size());
        EXPECT_THAT(log.texts(spdlog::level::err), ElementsAre("Error parsing OpenAPI spec: " + detail));
        EXPECT_EQ(stored_rows(), rows) << c.text;
    }
    EXPECT_THAT(collection_names(), ElementsAre("Existing"));
}

TEST_F(OpenApiImport, AFailureWhileStoringLeavesNothingOfTheImport) {
    create("Existing");
    // No request is stored yet, so the trigger below counts only those of the import: the first
    // two inserts see 0 and 1 and pass, the third sees 2 and is aborted.
    const std::int64_t rows = stored_rows();
    // The third request of the import fails to store.
    app.services.db.connection.exec(
        "CREATE TRIGGER fail_third BEFORE INSERT ON collection_requests WHEN (SELECT COUNT(*) FROM "
        "collection_requests) >= 2 BEGIN SELECT RAISE(ABORT, 'disk is full'); END");
    CapturedLog log(log_target);
    import(tagged_description);

    // Two requests had been inserted before the abort, along with the collection they belong to.
    // An equal count means that all of it was rolled back, not just the failing row.
    EXPECT_EQ(stored_rows(), rows);
    EXPECT_THAT(collection_names(), ElementsAre("Existing"));
    ASSERT_EQ(app.state.toasts.items.size(), 1u);
    EXPECT_THAT(app.state.toasts.items[0].text, StartsWith("Import failed: "));
    // The trigger's message is searched for anywhere in the toast because the storage layer may
    // put its own words around it.
    EXPECT_THAT(app.state.toasts.items[0].text, HasSubstr("disk is full"));
    EXPECT_EQ(app.state.toasts.items[0].kind, ToastKind::Error);
    const auto errors = log.texts(spdlog::level::err);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_THAT(errors[0], StartsWith("Error creating collection: "));
    EXPECT_THAT(errors[0], HasSubstr("disk is full"));

    // Once the cause is gone the same import stores everything.
    app.services.db.connection.exec("DROP TRIGGER fail_third");
    // Removes the error toast of the first attempt, which would otherwise stand before the success
    // message.
    app.state.toasts.items.clear();
    import(tagged_description);
    EXPECT_THAT(toast_texts(), ElementsAre("Imported 4 endpoints from OpenAPI spec"));
    // One collection, two folders and four requests: seven rows more than before.
    EXPECT_EQ(stored_rows(), rows + 1 + 2 + 4);
}

TEST_F(OpenApiImport, NoFileImportsNothingAndAnUnreadableFileIsShown) {
    const std::int64_t rows = stored_rows();
    // Neither text nor error is how a cancelled dialog arrives, and it must pass without a toast.
    send(collection_msg::OpenApiFileLoaded{});
    EXPECT_TRUE(app.state.toasts.items.empty());

    CapturedLog log(log_target);
    // An error without text is a file that was chosen but could not be read. The reason is passed
    // on unchanged, with one prefix for the toast and another for the log.
    send(collection_msg::OpenApiFileLoaded{std::nullopt, "Failed to read file: not UTF-8 text"});
    EXPECT_THAT(toast_texts(), ElementsAre("Import failed: Failed to read file: not UTF-8 text"));
    EXPECT_EQ(app.state.toasts.items.back().kind, ToastKind::Error);
    EXPECT_THAT(log.texts(spdlog::level::err),
                ElementsAre("Error reading OpenAPI spec: Failed to read file: not UTF-8 text"));
    EXPECT_EQ(stored_rows(), rows);
}

TEST_F(OpenApiImport, TheDialogOffersDescriptionsAndTheFileComesBackAsText) {
    std::vector<std::vector<FileFilter>> filters_seen;
    std::optional<std::string> chosen;
    // Answers at once, inside the call, with whatever `chosen` holds at that moment. It is
    // captured by reference, so the test sets the next answer by assigning to it, and the function
    // may be called only while this test body runs.
    app.services.platform.file_dialogs.open_file = [&](std::vector<FileFilter> filters, DialogAnswer answer) {
        filters_seen.push_back(std::move(filters));
        answer(chosen);
    };
    // Runs the dialog task and hands back its messages without applying them, so nothing is
    // imported and the message itself can be compared.
    auto pick = [&] {
        AppTask task = app_update(app.state, app.services, message::Collection{collection_msg::ImportOpenApi{}});
        EXPECT_TRUE(task);
        return test::run_task(std::move(task));
    };

    chosen = (fixtures / "petstore.yaml").string();
    EXPECT_THAT(pick(), ElementsAre(Message(collection_msg::OpenApiFileLoaded{
                            test::file_text(fixtures / "petstore.yaml"), std::nullopt})));
    ASSERT_EQ(filters_seen.size(), 1u);
    EXPECT_THAT(filters_seen[0], ElementsAre(FileFilter{"OpenAPI / Swagger", {"json", "yaml", "yml"}}));

    // An empty answer means the user closed the dialog; the message then holds neither text nor
    // error.
    chosen.reset();
    EXPECT_THAT(pick(), ElementsAre(Message(collection_msg::OpenApiFileLoaded{})));

    const std::filesystem::path latin1 = temp.path / "latin1.yaml";
    // The byte E9 is an accented e in Latin-1, but in UTF-8 it opens a three-byte sequence, which
    // the closing brace after it breaks. The stream is a temporary, so the file is written out and
    // closed before the dialog task reads it.
    std::ofstream(latin1, std::ios::binary) << "openapi: 3.0.0\ninfo: {title: Caf\xE9}\npaths: {}\n";
    chosen = latin1.string();
    EXPECT_THAT(
        pick(),
        ElementsAre(Message(collection_msg::OpenApiFileLoaded{std::nullopt, "Failed to read file: not UTF-8 text"})));

    // A path that is never created. The reason comes from the system, so only the prefix is
    // compared, and the message is taken apart instead of being matched whole.
    chosen = (temp.path / "missing.json").string();
    const auto missing = pick();
    ASSERT_EQ(missing.size(), 1u);
    const auto& loaded = std::get<collection_msg::OpenApiFileLoaded>(std::get<message::Collection>(missing[0]).message);
    EXPECT_FALSE(loaded.text);
    EXPECT_THAT(loaded.error.value_or(""), StartsWith("Failed to read file: "));

    // Without a dialog to open the import counts as cancelled.
    app.services.platform.file_dialogs.open_file = nullptr;
    EXPECT_THAT(pick(), ElementsAre(Message(collection_msg::OpenApiFileLoaded{})));
}

TEST_F(OpenApiImport, GitHubsDescriptionStoresOneRequestPerOperation) {
    const std::filesystem::path description = test::github_description();
    // The description has to be present: a missing file fails this test and does not skip it.
    ASSERT_TRUE(std::filesystem::exists(description));
    const std::size_t operations = test::validated_operations(description);
    // Guards the comparisons below against a truncated description, for which a tiny count could
    // match as well.
    ASSERT_GT(operations, 1000u);

    import(test::file_text(description));
    EXPECT_THAT(toast_texts(), ElementsAre(fmt::format("Imported {} endpoints from OpenAPI spec", operations)));
    EXPECT_EQ(count("SELECT COUNT(*) FROM collection_requests"), static_cast<std::int64_t>(operations));
    EXPECT_EQ(count("SELECT COUNT(*) FROM collections"), 1);
    // Every request sits in a folder of its collection, and sort orders follow the order of storing.
    EXPECT_EQ(count("SELECT COUNT(*) FROM collection_requests r JOIN collection_folders f ON f.id = r.folder_id "
                    "AND f.collection_id = r.collection_id"),
              static_cast<std::int64_t>(operations));
    // Counted over the whole collection, so the numbering must run on from folder to folder and
    // not start again in each.
    EXPECT_EQ(count("SELECT COUNT(DISTINCT sort_order) FROM collection_requests"),
              static_cast<std::int64_t>(operations));
    ASSERT_EQ(sidebar().collections.size(), 1u);
    // The title holds an apostrophe and a plus sign and must come through storage unchanged, with
    // just the suffix added.
    EXPECT_EQ(sidebar().collections[0].name, "GitHub's official OpenAPI spec + Octokit extension (OpenAPI)");
}

}  // namespace
}  // namespace brimlet
