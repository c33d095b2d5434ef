// A collection exported as a Postman file through the sidebar's menu and the save dialog: the file holds no
// authentication, and the user is told what was left out.
#include <QFileDialog>
#include <QLineEdit>
#include <QListView>

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include "data/json_forms.hpp"
#include "gui/collections/collections_sidebar_view.hpp"
#include "gui/gui_fixture.hpp"
#include "gui/qt_platform.hpp"
#include "gui/real_input.hpp"
#include "storage/collections.hpp"
#include "support/certificates.hpp"
#include "support/temp_dir.hpp"
#include "ui/handlers/collection_reload.hpp"
#include "ui/views/http_request_view/request_conversions.hpp"

namespace brimlet {
namespace {

// Both tests put their data straight into the database, start the window on it, and drive the
// export through the sidebar's context menu and the file dialog, then judge the result by the file
// on disk. The second test goes on to import that file and compares the stored rows, so it boots
// on a database file that another connection can open, while the first needs only memory.
struct PostmanExportWindow : test::HostFixture {};

TEST_F(PostmanExportWindow, TheFileHoldsNoAuthenticationAndTheUserIsTold) {
    test::TempDir folder;
    BootedApp app = test::boot_in_memory(secrets.store);
    // The platform has to be replaced before `start`, which takes the app by move; after that the
    // tests reach the state only through `host`.
    app.services.platform = gui::qt_platform();
    const std::int32_t collection = create_collection(app.services.db, "Shared")->front().id;
    OAuth2Config oauth2 = default_oauth2_config();
    oauth2.client_id = "oauth-client-4";
    oauth2.token_url = "https://idp.test/token";
    // Four of the five requests carry authentication and "open" carries none, which gives the 4 in
    // the expected message. Each value is longer than its request's name, so "basic" in a name or
    // URL cannot match "basic-user" in the search below.
    const std::vector<std::pair<std::string, Auth>> requests = {
        {"bearer", auth::BearerToken{"bearer-secret-1"}},
        {"basic", auth::Basic{"basic-user", "basic-pass-2"}},
        {"key", auth::ApiKey{"X-Key", "api-key-3", ApiKeyLocation::Query}},
        {"oauth", auth::OAuth2{oauth2}},
        {"open", auth::None{}},
    };
    for (const auto& [name, auth] : requests) {
        NewSavedRequest request{.collection_id = collection, .name = name, .method = "GET",
                                .url = "https://api.test/" + name, .auth_type = auth_kind_of(auth)};
        // For `None` the field stays unset, as there is nothing to store.
        if (!std::holds_alternative<auth::None>(auth)) request.auth_data = *auth_to_storage_json(auth);
        ASSERT_TRUE(insert_request(app.services.db, request));
    }
    // The rows were inserted behind the state's back, so the sidebar would have no collection to
    // show without this reload.
    reload_collections(app.state, app.services);
    start(std::move(app));
    ASSERT_TRUE(test::click(find<QPushButton>("collectionsButton")));
    auto* sidebar = find<gui::CollectionsSidebarView>("collectionsSidebar");
    ASSERT_TRUE(sidebar);

    const int row = sidebar->row_of(SidebarRowKind::Collection, collection);
    ASSERT_GE(row, 0);
    // An item view receives its mouse events on the viewport, so the click goes there and not to
    // the view itself.
    ASSERT_TRUE(test::right_click(sidebar->tree()->viewport(), sidebar->row_rect(row).center()));
    ASSERT_TRUE(test::choose_menu_item(QStringLiteral("Export")));
    QFileDialog* dialog = test::wait_for_file_dialog();
    ASSERT_TRUE(dialog);
    // The bare name typed below is resolved against this directory, which keeps the file inside
    // the temporary folder.
    dialog->setDirectory(QString::fromStdString(folder.path.string()));
    // This is the object name Qt gives the name field of its own dialog; a native dialog has no
    // such child.
    auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_TRUE(name);
    ASSERT_TRUE(test::type_into(name, QStringLiteral("shared.json")));
    test::press_key(name, Qt::Key_Return);

    const std::string told = "Authentication of 4 requests was left out of the exported file";
    // The whole list is searched because another toast may come after the expected one. The
    // failure text checks for an empty list first, since `back()` on one is undefined.
    ASSERT_TRUE(test::wait_for([&] {
        for (const auto& toast : host->state().toasts.items) {
            if (toast.text == told) return true;
        }
        return false;
    })) << (host->state().toasts.items.empty() ? "" : host->state().toasts.items.back().text);
    const std::string text = test::read_text_file(folder.path / "shared.json");
    // The quoted key catches an auth block even if its values were blanked, and the header name,
    // user name and token host count as authentication too.
    for (const char* value : {"\"auth\"", "bearer-secret-1", "basic-user", "basic-pass-2", "X-Key", "api-key-3",
                              "oauth-client-4", "idp.test"}) {
        EXPECT_EQ(text.find(value), std::string::npos) << value << " in\n" << text;
    }
    // An empty or truncated file would pass every absence check above, so one request's URL must
    // be present.
    EXPECT_NE(text.find("https://api.test/key"), std::string::npos) << text;
}

// A Binary File body is written as the format's file body, and the file imported again gives the same body.
TEST_F(PostmanExportWindow, ABinaryFileBodyGoesOutAndComesBack) {
    test::TempDir folder;
    BootedApp app = test::boot_on_file(folder.path / "data", secrets.store);
    app.services.platform = gui::qt_platform();
    const std::int32_t collection = create_collection(app.services.db, "Files")->front().id;
    ASSERT_TRUE(insert_request(app.services.db, NewSavedRequest{.collection_id = collection, .name = "upload",
                                                                 .method = "PUT", .url = "https://api.test/photo",
                                                                 .body = "/data/photo.png",
                                                                 .body_type = BodyType::Binary}));
    reload_collections(app.state, app.services);
    start(std::move(app));
    ASSERT_TRUE(test::click(find<QPushButton>("collectionsButton")));
    auto* sidebar = find<gui::CollectionsSidebarView>("collectionsSidebar");
    ASSERT_TRUE(sidebar);
    ASSERT_TRUE(test::right_click(sidebar->tree()->viewport(),
                                  sidebar->row_rect(sidebar->row_of(SidebarRowKind::Collection, collection)).center()));
    ASSERT_TRUE(test::choose_menu_item(QStringLiteral("Export")));
    const auto exported = folder.path / "files.json";
    // Serves both the save and the open dialog. A failed ASSERT returns only from the lambda, so
    // each call is wrapped in ASSERT_NO_FATAL_FAILURE to stop the test itself. The full path is
    // typed, so the dialog's directory does not matter.
    auto answer_dialog = [&](const QString& path) {
        QFileDialog* dialog = test::wait_for_file_dialog();
        ASSERT_TRUE(dialog);
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_TRUE(name);
        ASSERT_TRUE(test::type_into(name, path));
        test::press_key(name, Qt::Key_Return);
    };
    ASSERT_NO_FATAL_FAILURE(answer_dialog(QString::fromStdString(exported.string())));
    ASSERT_TRUE(test::wait_for([&] { return std::filesystem::exists(exported); }));
    const std::string text = test::read_text_file(exported);
    // These strings include the space after the colon, so a change in the JSON layout fails them
    // even when the content is the same.
    EXPECT_NE(text.find("\"mode\": \"file\""), std::string::npos) << text;
    EXPECT_NE(text.find("\"src\": \"/data/photo.png\""), std::string::npos) << text;

    ASSERT_TRUE(test::click(find<QPushButton>("importPostmanButton")));
    ASSERT_NO_FATAL_FAILURE(answer_dialog(QString::fromStdString(exported.string())));
    // The import adds a collection beside "Files" and does not merge into it, so the count goes
    // from 1 to 2.
    ASSERT_TRUE(test::wait_for([&] { return host->state().collections_sidebar.collections.size() == 2; }));
    SQLite::Database db((folder.path / "data" / database_file_name).string(), SQLite::OPEN_READONLY);
    // Ordered by id, the request inserted at the start is `rows[0]` and the imported one
    // `rows[1]`.
    SQLite::Statement query(db, "SELECT body_type, body FROM collection_requests ORDER BY id");
    std::vector<std::pair<std::string, std::string>> rows;
    while (query.executeStep()) rows.emplace_back(query.getColumn(0).getString(), query.getColumn(1).getString());
    ASSERT_EQ(rows.size(), 2u);
    // Comparing whole pairs also covers the body type, without spelling out how it is stored.
    EXPECT_EQ(rows[1], rows[0]);
    EXPECT_EQ(rows[1].second, "/data/photo.png");
}

}  // namespace
}  // namespace brimlet
