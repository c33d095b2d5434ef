// Collection imports run on the runtime: the update step only starts them and shows their outcome; a running
// import can be cancelled until its rows are committed.
#include <future>
#include <latch>

#include <SQLiteCpp/Statement.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support/fake_secret_store.hpp"
#include "support/open_files.hpp"
#include "support/temp_dir.hpp"
#include "support/ui_queue.hpp"
#include "support/wait_until.hpp"
#include "ui/app_fixture.hpp"
#include "ui/handlers/collection_import.hpp"
#include "ui/views/collections_sidebar_view_model.hpp"

namespace brimlet {
namespace {

using ::testing::ElementsAre;

// A small Postman collection with the name and the two requests that the checks on rows, toasts
// and the sidebar expect.
constexpr const char* two_requests = R"({
  "info": {"name": "Pair", "schema": "https://schema.getpostman.com/json/collection/v2.1.0/collection.json"},
  "item": [{"name": "one", "request": {"method": "GET", "url": "https://api.test/one"}},
           {"name": "two", "request": {"method": "POST", "url": "https://api.test/two", "body": {"mode": "raw", "raw": "x"}}}]
})";

// Plays the part of the window's event loop: messages go through the update step, tasks run on a
// real runtime, and their results wait in a queue until the test applies them. A test thus decides
// on its own thread when an outcome reaches the state.
struct ImportOnRuntime : ::testing::Test {
    test::TempDir temp;
    test::FakeSecretStore secrets = test::make_fake_secret_store();
    BootedApp app = test::boot_on_file(temp.path, secrets.store);
    // One blocking thread, so that a test can hold it and decide when the import's work begins.
    runtime::Runtime runtime{runtime::RuntimeOptions{.io_threads = 1, .blocking_threads = 1}};
    // Collects messages from the runtime, so the application state is changed only on the test's
    // thread.
    test::UiQueue<Message> ui;

    bool dispatch(Message message) {
        // An update without background work gives an empty task, and the caller sees false.
        // Otherwise the task is started and its results go to the queue.
        AppTask task = app_update(app.state, app.services, std::move(message));
        if (!task) return false;
        runtime::spawn(runtime, std::move(task), ui.sink());
        return true;
    }
    // Applies the results that arrive within the wait; how many there were.
    std::size_t apply_results(std::chrono::milliseconds wait = std::chrono::seconds(10)) {
        // Waits for at least one message and then takes whatever has arrived. If the wait runs out
        // the result may be 0, so callers compare the number.
        ui.wait_for(1, wait);
        auto messages = ui.drain();
        for (auto& message : messages) dispatch(std::move(message));
        return messages.size();
    }
    // Holds the one blocking thread until the returned latch is counted down.
    std::shared_ptr<std::latch> hold_blocking_thread() {
        // The latch is shared between the job and the test, so it outlives whichever lets go
        // first. Call this before dispatching an import, since the import has to queue behind the
        // waiting job. It needs one count_down, or the thread stays blocked.
        auto gate = std::make_shared<std::latch>(1);
        runtime.post_blocking([gate] { gate->wait(); });
        return gate;
    }
    std::int64_t count(const std::string& table) {
        // Reads through the application's connection while the import writes through another, so
        // only committed rows are counted.
        SQLite::Statement query(app.services.db.connection, "SELECT COUNT(*) FROM " + table);
        query.executeStep();
        return query.getColumn(0).getInt64();
    }
    std::vector<std::string> toast_texts() const {
        std::vector<std::string> texts;
        for (const auto& toast : app.state.toasts.items) texts.push_back(toast.text);
        return texts;
    }
};

TEST_F(ImportOnRuntime, TheUpdateStepStartsTheImportAndShowsItUntilItsOutcomeArrives) {
    // Taken before the dispatch; otherwise the import might already be finished when the checks on
    // the running state begin.
    auto held = hold_blocking_thread();
    ASSERT_TRUE(dispatch(message::Collection{collection_msg::PostmanFileLoaded{two_requests, std::nullopt}}));

    // Nothing is read or stored on the update step; the sidebar says what runs and the import buttons wait.
    ASSERT_TRUE(app.state.collections_sidebar.running_import);
    const SidebarModel shown = collections_sidebar_model(app.state.collections_sidebar);
    EXPECT_EQ(shown.import_status, "Importing Postman collection...");
    EXPECT_FALSE(shown.import_enabled);
    // While one import runs, the messages of both import buttons start no task, so they are held
    // back in the update step and not just greyed out.
    EXPECT_FALSE(dispatch(message::Collection{collection_msg::ImportPostman{}}));
    EXPECT_FALSE(dispatch(message::Collection{collection_msg::ImportOpenApi{}}));
    EXPECT_EQ(count("collections"), 0);

    held->count_down();
    // The import reports once. Applying that message is what clears the running mark, adds the
    // toast and refreshes the list.
    ASSERT_EQ(apply_results(), 1u);
    EXPECT_FALSE(app.state.collections_sidebar.running_import);
    EXPECT_TRUE(collections_sidebar_model(app.state.collections_sidebar).import_enabled);
    EXPECT_EQ(count("collection_requests"), 2);
    EXPECT_THAT(toast_texts(), ElementsAre("Imported 2 requests from Postman collection"));
    ASSERT_EQ(app.state.collections_sidebar.collections.size(), 1u);
    EXPECT_EQ(app.state.collections_sidebar.collections[0].name, "Pair");
}

TEST_F(ImportOnRuntime, ACancelBeforeTheWorkBeginsStoresNothingAndDropsTheOutcome) {
    auto held = hold_blocking_thread();
    ASSERT_TRUE(dispatch(message::Collection{collection_msg::OpenApiFileLoaded{
        R"({"openapi": "3.0.0", "info": {"title": "T"}, "paths": {"/a": {"get": {}}}})", std::nullopt}}));
    EXPECT_EQ(collections_sidebar_model(app.state.collections_sidebar).import_status, "Importing OpenAPI spec...");

    // The cancel is handled entirely in the update step, so the running mark is gone and the toast
    // is there while the worker is still held.
    EXPECT_FALSE(dispatch(message::Collection{collection_msg::CancelImport{}}));
    EXPECT_FALSE(app.state.collections_sidebar.running_import);
    EXPECT_THAT(toast_texts(), ElementsAre("Import cancelled"));
    EXPECT_EQ(app.state.toasts.items.back().kind, ToastKind::Warning);

    // Released only after the cancel, so the import finds itself cancelled when its turn comes.
    held->count_down();
    // The worker has had its turn: one more job on the single thread runs after it.
    std::promise<void> after;
    // The job refers to a local promise, which is fine because the test waits for it before
    // leaving the scope.
    runtime.post_blocking([&after] { after.set_value(); });
    after.get_future().wait();
    EXPECT_EQ(count("collections"), 0);
    // No outcome is queued either; if one were, applying it would put a second toast after "Import
    // cancelled".
    EXPECT_EQ(ui.queued(), 0u);
}

TEST_F(ImportOnRuntime, ACancelWhileTheRowsWaitForTheDatabaseRollsThemBack) {
    // Another connection holds the write lock: the import's inserts wait for it.
    const auto file = temp.path / database_file_name;
    SQLite::Database other(file.string(), SQLite::OPEN_READWRITE, 5000);
    // IMMEDIATE takes the write lock at once. A plain BEGIN would wait for the first write and
    // leave the import free to store its rows.
    other.exec("BEGIN IMMEDIATE");
    // Counted after the test's own second connection is open, so a further rise can come only from
    // the worker.
    const std::size_t before = test::open_handles(file);
    ASSERT_TRUE(dispatch(message::Collection{collection_msg::PostmanFileLoaded{two_requests, std::nullopt}}));
    // The worker has opened its own connection to store the rows.
    ASSERT_TRUE(test::wait_until([&] { return test::open_handles(file) > before; }));

    // The cancel has to come before the COMMIT below: once the lock is free, the import could
    // store and commit its rows first.
    dispatch(message::Collection{collection_msg::CancelImport{}});
    EXPECT_THAT(toast_texts(), ElementsAre("Import cancelled"));
    other.exec("COMMIT");

    // The worker has had its turn: one more job on the single thread runs after it.
    std::promise<void> after;
    runtime.post_blocking([&after] { after.set_value(); });
    after.get_future().wait();
    EXPECT_EQ(ui.queued(), 0u);
    // Both tables are checked, so neither an empty collection nor stray requests may remain.
    EXPECT_EQ(count("collections"), 0);
    EXPECT_EQ(count("collection_requests"), 0);
}

TEST_F(ImportOnRuntime, ACancelOnceTheCommitHasBegunChangesNothing) {
    auto held = hold_blocking_thread();
    ASSERT_TRUE(dispatch(message::Collection{collection_msg::PostmanFileLoaded{two_requests, std::nullopt}}));
    // The held worker cannot get this far, so the test takes the step in its place. Once the
    // commit has begun, the gate turns a later cancel down.
    ASSERT_TRUE(app.state.collections_sidebar.running_import->gate.begin_commit());  // as the worker does

    EXPECT_FALSE(dispatch(message::Collection{collection_msg::CancelImport{}}));
    // The import stays marked as running and no toast appears, since its rows are about to be
    // stored and its real outcome is still to come.
    EXPECT_TRUE(app.state.collections_sidebar.running_import);
    EXPECT_FALSE(app.state.collections_sidebar.running_import->abort.is_aborted());
    EXPECT_TRUE(app.state.toasts.items.empty());
    held->count_down();
}

TEST_F(ImportOnRuntime, FailuresKeepTheirTextsAndLeaveNothingRunning) {
    // Pairs a message with the start of its toast; the rest of the text comes from the parser and
    // is not compared.
    struct Case {
        const char* name;
        CollectionMessage loaded;
        const char* toast_start;
    };
    const std::vector<Case> cases = {
        {"Postman that does not read", collection_msg::PostmanFileLoaded{"{\"info\": ", std::nullopt},
         "Import failed: Parse error: Invalid Postman collection: "},
        {"OpenAPI that does not read", collection_msg::OpenApiFileLoaded{"[1]", std::nullopt},
         "Invalid OpenAPI spec: Parse error: "},
    };
    // The Postman text breaks off in the middle of an object. The OpenAPI text is valid JSON but
    // an array where an object is needed, so it fails at a later point.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        app.state.toasts.items.clear();
        // The import starts even for bad text, because reading it is part of the background work;
        // the error arrives as a result.
        ASSERT_TRUE(dispatch(message::Collection{c.loaded}));
        ASSERT_EQ(apply_results(), 1u);
        EXPECT_FALSE(app.state.collections_sidebar.running_import);
        ASSERT_EQ(app.state.toasts.items.size(), 1u);
        EXPECT_EQ(app.state.toasts.items[0].kind, ToastKind::Error);
        EXPECT_THAT(app.state.toasts.items[0].text, ::testing::StartsWith(c.toast_start));
        EXPECT_EQ(count("collections"), 0);
    }
}

// An in-memory database belongs to its connection, so a worker could not reach it through one of
// its own. The parsed collection therefore travels back in the result, and the rows are stored
// when the update step applies it.
TEST(ImportInMemory, TheCollectionComesBackUnstoredAndTheUpdateStepStoresIt) {
    test::FakeSecretStore secrets = test::make_fake_secret_store();
    BootedApp app = test::boot_in_memory(secrets.store);
    AppTask task = app_update(app.state, app.services,
                              message::Collection{collection_msg::PostmanFileLoaded{two_requests, std::nullopt}});
    ASSERT_TRUE(task);
    const auto results = test::run_task(std::move(task));
    ASSERT_EQ(results.size(), 1u);
    // Refers into the first result, which stays intact because the constant list is copied from
    // when the message is applied below.
    const auto& finished = std::get<collection_msg::ImportFinished>(std::get<message::Collection>(results[0]).message);
    ASSERT_TRUE(std::holds_alternative<ImportedCollection>(finished.outcome));
    EXPECT_EQ(std::get<ImportedCollection>(finished.outcome).requests.size(), 2u);

    // Storing happens within this call, with no further task, and ends with the same toast as an
    // import on a file database.
    EXPECT_FALSE(app_update(app.state, app.services, results[0]));
    ASSERT_EQ(app.state.collections_sidebar.collections.size(), 1u);
    EXPECT_EQ(app.state.toasts.items.back().text, "Imported 2 requests from Postman collection");
    EXPECT_FALSE(app.state.collections_sidebar.running_import);
}

}  // namespace
}  // namespace brimlet
