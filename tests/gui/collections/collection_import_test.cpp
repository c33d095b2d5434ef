// Importing a collection file through the window: the import runs beside it, shows itself in the side panel and
// can be cancelled with a click.
#include <filesystem>
#include <fstream>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <gmock/gmock.h>

#include <fmt/format.h>

#include "gui/collections/collections_sidebar_view.hpp"
#include "gui/gui_fixture.hpp"
#include "gui/main_window.hpp"
#include "gui/real_input.hpp"
#include "support/capture_server.hpp"
#include "support/open_files.hpp"
#include "support/temp_dir.hpp"
#include "util/ascii.hpp"
#include "ui/app_fixture.hpp"

namespace brimlet {
namespace {

constexpr const char* pair_collection = R"({
  "info": {"name": "Pair", "schema": "https://schema.getpostman.com/json/collection/v2.1.0/collection.json"},
  "item": [{"name": "one", "request": {"method": "GET", "url": "https://api.test/one"}},
           {"name": "two", "request": {"method": "POST", "url": "https://api.test/two"}}]
})";

struct ImportOnScreen : test::HostFixture {
    test::TempDir data;
    std::optional<std::string> chosen;  // what the open dialog answers

    void open_panel() {
        BootedApp app = test::boot_on_file(data.path, secrets.store);
        app.services.platform.file_dialogs.open_file = [this](std::vector<FileFilter>,
                                                              DialogAnswer answer) { answer(chosen); };
        start(std::move(app));
        host->window().resize(1024, 768);
        host->dispatch(shell_msg::ToggleCollectionsPanel{});
        ASSERT_TRUE(find<QWidget>("collectionsSidebar")->isVisible());
    }
    std::string write_file(const std::string& name, const std::string& text) {
        const auto path = data.path / name;
        std::ofstream(path, std::ios::binary) << text;
        return path.string();
    }
    bool status_shown() { return find<QWidget>("importStatus")->isVisible(); }
    std::vector<std::string> toast_texts() {
        std::vector<std::string> texts;
        for (const auto& toast : host->state().toasts.items) texts.push_back(toast.text);
        return texts;
    }
    // Opens each stored request of the first collection from the sidebar, in turn, and sends it to the server.
    void send_each(const std::vector<std::int32_t>& ids, test::CaptureServer& server) {
        auto* panel = find<gui::CollectionsSidebarView>("collectionsSidebar");
        const std::int32_t collection = host->state().collections_sidebar.collections.at(0).id;
        QTest::mouseClick(panel->tree()->viewport(), Qt::LeftButton, {},
                          panel->row_rect(panel->row_of(SidebarRowKind::Collection, collection)).center());
        test::settle_events();
        for (std::size_t i = 0; i < ids.size(); ++i) {
            const int at = panel->row_of(SidebarRowKind::Request, ids[i]);
            ASSERT_GE(at, 0);
            QTest::mouseClick(panel->tree()->viewport(), Qt::LeftButton, {}, panel->row_rect(at).center());
            test::settle_events();
            QWidget* send = nullptr;
            for (auto* button : host->window().findChildren<QPushButton*>(QStringLiteral("sendButton"))) {
                if (button->isVisible()) send = button;
            }
            ASSERT_TRUE(test::click(send));
            ASSERT_TRUE(test::wait_for([&] { return server.requests().size() == i + 1; })) << "request " << i;
        }
    }
};

TEST_F(ImportOnScreen, TheWindowGoesOnWhileAnImportRunsAndCancelStoresNothing) {
    open_panel();
    chosen = write_file("pair.json", pair_collection);
    // Another connection holds the database's write lock, so the import's rows wait for it.
    const auto file = data.path / database_file_name;
    SQLite::Database other(file.string(), SQLite::OPEN_READWRITE, 5000);
    other.exec("BEGIN IMMEDIATE");
    const std::size_t connections = test::open_handles(file);

    ASSERT_TRUE(test::click(find<QPushButton>("importPostmanButton")));
    ASSERT_TRUE(test::wait_for([&] { return status_shown(); }));
    // The import's worker has opened its own connection and waits there for the lock.
    ASSERT_TRUE(test::wait_for([&] { return test::open_handles(file) > connections; }));
    ASSERT_TRUE(host->state().collections_sidebar.running_import);
    const runtime::CommitGate gate = host->state().collections_sidebar.running_import->gate;
    EXPECT_EQ(find<QLabel>("importStatusText")->text(), QStringLiteral("Importing Postman collection..."));
    EXPECT_FALSE(find<QPushButton>("importPostmanButton")->isEnabled());
    EXPECT_FALSE(find<QPushButton>("importOpenApiButton")->isEnabled());
    EXPECT_TRUE(test::save_screenshot(*find<QWidget>("collectionsSidebar"), "collections_import_running"));

    // Meanwhile the panel takes typing as ever.
    ASSERT_TRUE(test::type_into(find<QLineEdit>("newCollectionInput"), QStringLiteral("Typed meanwhile")));
    EXPECT_EQ(host->state().collections_sidebar.new_collection_name, "Typed meanwhile");

    ASSERT_TRUE(test::click(find<QPushButton>("cancelImportButton")));
    EXPECT_FALSE(status_shown());
    EXPECT_TRUE(find<QPushButton>("importPostmanButton")->isEnabled());
    EXPECT_EQ(toast_texts(), std::vector<std::string>{"Import cancelled"});

    other.exec("COMMIT");
    // The import's worker finds the cancel before its commit and rolls back; its outcome never shows. Once the
    // worker is done, this test holds the import's gate alone.
    ASSERT_TRUE(test::wait_for([&] { return gate.state.use_count() == 1; })) << "the import's worker never ended";
    ASSERT_TRUE(test::run_queued_work());
    SQLite::Statement stored(other, "SELECT COUNT(*) FROM collections");
    ASSERT_TRUE(stored.executeStep());
    EXPECT_EQ(stored.getColumn(0).getInt64(), 0);
    EXPECT_TRUE(host->state().collections_sidebar.collections.empty());
    EXPECT_EQ(toast_texts(), std::vector<std::string>{"Import cancelled"});
}

TEST_F(ImportOnScreen, AFinishedImportShowsItsCollectionAndSaysSo) {
    open_panel();
    chosen = write_file("pair.json", pair_collection);
    ASSERT_TRUE(test::click(find<QPushButton>("importPostmanButton")));
    ASSERT_TRUE(test::wait_for([&] { return !host->state().toasts.items.empty(); }));
    EXPECT_EQ(toast_texts(), std::vector<std::string>{"Imported 2 requests from Postman collection"});
    EXPECT_FALSE(status_shown());
    EXPECT_TRUE(find<QPushButton>("importPostmanButton")->isEnabled());
    ASSERT_EQ(host->state().collections_sidebar.collections.size(), 1u);
    EXPECT_EQ(host->state().collections_sidebar.collections[0].name, "Pair");

    // A file that does not read keeps its error text.
    chosen = write_file("bad.json", "{\"openapi\": ");
    ASSERT_TRUE(test::click(find<QPushButton>("importOpenApiButton")));
    ASSERT_TRUE(test::wait_for([&] { return host->state().toasts.items.size() == 2; }));
    EXPECT_THAT(toast_texts().back(), ::testing::StartsWith("Invalid OpenAPI spec: Parse error: "));
    EXPECT_FALSE(status_shown());
}

// A collection whose requests carry a GraphQL body, a file body and a form with a typed file part: each is stored as
// a body this program sends, arrives as a runner sends it, and what the import leaves out is counted.
TEST_F(ImportOnScreen, PostmanBodiesAreKeptAndWhatIsLeftOutIsCounted) {
    test::CaptureServer server;
    open_panel();
    const std::string upload = write_file("upload.bin", std::string("file\0body\x01", 10));
    const std::string base = server.url("");
    chosen = write_file("bodies.json", fmt::format(R"({{
      "info": {{"name": "Bodies"}},
      "variable": [{{"key": "a", "value": "1"}}, {{"key": "b", "value": "2"}}],
      "item": [
        {{"name": "graphql", "request": {{"method": "POST", "url": "{0}/graphql", "body": {{"mode": "graphql",
          "graphql": {{"query": "query Me($n: Int) {{ me(n: $n) {{ id }} }}", "variables": "{{\"n\": 7}}"}}}}}}}},
        {{"name": "file", "request": {{"method": "PUT", "url": "{0}/file", "body": {{"mode": "file",
          "file": {{"src": "{1}"}}}}}}}},
        {{"name": "form", "request": {{"method": "POST", "url": "{0}/form", "body": {{"mode": "formdata", "formdata": [
          {{"key": "doc", "type": "file", "src": "{1}", "contentType": "application/pdf"}},
          {{"key": "meta", "type": "text", "value": "{{}}", "contentType": "application/json"}}]}}}}}}
      ]}})", base, upload));
    ASSERT_TRUE(test::click(find<QPushButton>("importPostmanButton")));
    ASSERT_TRUE(test::wait_for([&] { return host->state().toasts.items.size() == 2; })) << ::testing::PrintToString(toast_texts());
    EXPECT_EQ(toast_texts(), (std::vector<std::string>{"Imported 3 requests from Postman collection",
                                                        "Left out of the import: 2 variables, 1 form part type"}));
    EXPECT_EQ(host->state().toasts.items.back().kind, ToastKind::Warning);

    // The rows as the database holds them.
    SQLite::Database db((data.path / database_file_name).string(), SQLite::OPEN_READONLY);
    SQLite::Statement rows(db, "SELECT id, name, body_type, body FROM collection_requests ORDER BY sort_order");
    std::vector<std::int32_t> ids;
    std::vector<std::vector<std::string>> stored;
    while (rows.executeStep()) {
        ids.push_back(rows.getColumn(0).getInt());
        stored.push_back({rows.getColumn(1).getString(), rows.getColumn(2).getString(), rows.getColumn(3).getString()});
    }
    ASSERT_EQ(stored.size(), 3u);
    EXPECT_EQ(stored[0], (std::vector<std::string>{
                             "graphql", "json", R"({"query":"query Me($n: Int) { me(n: $n) { id } }","variables":{"n": 7}})"}));
    EXPECT_EQ(stored[1], (std::vector<std::string>{"file", "binary", upload}));
    EXPECT_EQ(stored[2][1], "multipart");
    EXPECT_NE(stored[2][2].find("application/pdf"), std::string::npos) << stored[2][2];

    // Opened from the sidebar and sent, each arrives with its body.
    ASSERT_NO_FATAL_FAILURE(send_each(ids, server));
    const auto sent = server.requests();
    auto header = [](const test::CapturedRequest& request, const std::string& name) {
        for (const auto& [key, value] : request.headers) {
            if (ascii_to_lower(key) == name) return value;
        }
        return std::string();
    };
    EXPECT_EQ(sent[0].body, R"({"query":"query Me($n: Int) { me(n: $n) { id } }","variables":{"n": 7}})");
    EXPECT_EQ(header(sent[0], "content-type"), "application/json");
    EXPECT_EQ(sent[1].body, std::string("file\0body\x01", 10));
    EXPECT_NE(sent[2].body.find("Content-Type: application/pdf\r\n\r\nfile"), std::string::npos) << sent[2].body;
}

// A file that writes standard methods in lower or mixed case: they are stored and sent in upper case, which servers
// know; a method of its own stays as written.
TEST_F(ImportOnScreen, StandardMethodsInAnyCaseGoOutInUpperCase) {
    test::CaptureServer server;
    open_panel();
    const std::string base = server.url("");
    chosen = write_file("methods.json", fmt::format(R"({{
      "info": {{"name": "Methods"}},
      "item": [
        {{"name": "remove", "request": {{"method": "delete", "url": "{0}/raw/42"}}}},
        {{"name": "change", "request": {{"method": "Patch", "url": "{0}/raw/7", "body": {{"mode": "raw", "raw": "x"}}}}}},
        {{"name": "own", "request": {{"method": "purge", "url": "{0}/raw/1"}}}}
      ]}})", base));
    ASSERT_TRUE(test::click(find<QPushButton>("importPostmanButton")));
    ASSERT_TRUE(test::wait_for([&] { return !host->state().collections_sidebar.collections.empty(); }));

    SQLite::Database db((data.path / database_file_name).string(), SQLite::OPEN_READONLY);
    SQLite::Statement rows(db, "SELECT id, method FROM collection_requests ORDER BY sort_order");
    std::vector<std::int32_t> ids;
    std::vector<std::string> methods;
    while (rows.executeStep()) {
        ids.push_back(rows.getColumn(0).getInt());
        methods.push_back(rows.getColumn(1).getString());
    }
    EXPECT_EQ(methods, (std::vector<std::string>{"DELETE", "PATCH", "purge"}));

    // Opened from the sidebar and sent, each arrives with its method as the server reads it.
    ASSERT_NO_FATAL_FAILURE(send_each(ids, server));
    const auto sent = server.requests();
    std::vector<std::string> received;
    for (const auto& request : sent) received.push_back(request.method + " " + request.target);
    EXPECT_EQ(received, (std::vector<std::string>{"DELETE /raw/42", "PATCH /raw/7", "purge /raw/1"}));
}

}  // namespace
}  // namespace brimlet
