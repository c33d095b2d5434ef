// "Save to Collection" of the GraphQL tab on the real window: the request goes where the collections panel's
// selection points, the panel lists it there and the status row names the collection; without a collection the
// status row says, as an error, that one is needed. The database file is read with its own connection.
#include <QApplication>

#include <SQLiteCpp/SQLiteCpp.h>

#include "graphql_window.hpp"
#include "gui/kit/qt_bridge.hpp"
#include "gui/look.hpp"
#include "storage/collections.hpp"
#include "support/http_server.hpp"

namespace brimlet::gui::graphql_tab {
namespace {

// One row of collection_requests as the file holds it. Equality covers every field, so an expected
// row must state folder_id too: nullopt stands for SQL NULL, a request that lies directly in its
// collection.
struct StoredRow {
    std::int32_t collection_id = 0;
    std::optional<std::int32_t> folder_id;
    std::string url;
    std::string body;
    std::string body_type;
    bool operator==(const StoredRow&) const = default;
};

// The three ids stay 0 until start_with_collections() has run, so a test that starts the window in
// another way must not use them.
struct SaveToCollection : testing::GraphQLWindow {
    std::int32_t first = 0;
    std::int32_t second = 0;
    std::int32_t folder = 0;

    void start_with_collections() {
        start_on_file([&](Database& db) {
            ASSERT_TRUE(create_collection(db, "First"));
            auto both = create_collection(db, "Second");
            ASSERT_TRUE(both);
            // The second create_collection() hands back a list with both collections. The ids are
            // picked by name, so the order of that list does not matter; a name other than "First"
            // counts as the second.
            for (const CollectionRecord& collection : *both) (collection.name == "First" ? first : second) = collection.id;
            auto queries = insert_folder(db, second, "Queries", std::nullopt);
            ASSERT_TRUE(queries);
            folder = queries->id;
        });
    }

    // Reads what has reached the database file, through a read-only connection of its own: only
    // committed rows appear, so state held by the window alone cannot satisfy a test. The rows
    // come by ascending id, which the tests take as the order of saving.
    std::vector<StoredRow> rows_in_file() {
        SQLite::Database file((data.path / std::string(database_file_name)).string(), SQLite::OPEN_READONLY);
        SQLite::Statement query(file, "SELECT collection_id, folder_id, url, body, body_type FROM collection_requests "
                                      "ORDER BY id");
        std::vector<StoredRow> rows;
        while (query.executeStep()) {
            StoredRow row{query.getColumn(0).getInt(), std::nullopt, query.getColumn(2).getString(),
                          query.getColumn(3).getString(), query.getColumn(4).getString()};
            // Column 1 is asked for NULL first, because SQLite reads NULL as the integer 0 and a
            // request without a folder would then seem to lie in folder 0.
            if (!query.getColumn(1).isNull()) row.folder_id = query.getColumn(1).getInt();
            rows.push_back(std::move(row));
        }
        return rows;
    }

    ::testing::AssertionResult save_to_history() {
        // Two clicks are needed, as the save button only offers the choices. A failed first click
        // is returned at once, so the report names the step that broke.
        if (auto result = test::click(in_tab<QPushButton>("graphqlSaveButton")); !result) return result;
        return test::click(in_tab<QPushButton>("saveToHistoryButton"));
    }
    ::testing::AssertionResult save_to_collection() {
        if (auto result = test::click(in_tab<QPushButton>("graphqlSaveButton")); !result) return result;
        return test::click(in_tab<QPushButton>("saveToCollectionButton"));
    }

    // The panel's rows, indented by depth, requests with their method.
    std::vector<std::string> sidebar_lines() {
        std::vector<std::string> lines;
        for (const SidebarRow& row : open_collections()->rows().rows()) {
            // Two spaces for each level: a request directly in a collection has depth 1 and reads
            // "  POST ...", one in a folder has depth 2 and reads "    POST ...". Collections and
            // folders show their text alone.
            lines.push_back(std::string(static_cast<std::size_t>(row.depth) * 2, ' ') +
                            (row.kind == SidebarRowKind::Request ? row.method + " " : "") + row.text);
        }
        return lines;
    }

    QLabel* notice() { return in_tab<QLabel>("responseNotice"); }
    // Taken as QRgb, so that a comparison looks at the red, green and blue values and not at how
    // the QColor was made.
    QRgb notice_colour() { return notice()->palette().color(QPalette::WindowText).rgb(); }
};

TEST_F(SaveToCollection, GoesWhereTheSelectionPointsAndThePanelListsIt) {
    start_with_collections();
    // Nothing is sent in this test; the address only has to be stored and shown again as text.
    const std::string endpoint = "http://127.0.0.1:9/graphql";
    // The target is the second collection, so a save that simply took the first one would fail the
    // checks below.
    ASSERT_TRUE(click_sidebar_row(SidebarRowKind::Collection, second));
    ASSERT_TRUE(choose_graphql_mode());
    ASSERT_TRUE(test::type_into(in_tab<QLineEdit>("graphqlEndpointInput"), QString::fromStdString(endpoint)));
    ASSERT_TRUE(test::type_into(in_tab<CodeEditor>("graphqlQueryEditor"), QStringLiteral("{ hello }")));

    ASSERT_TRUE(save_to_collection());
    // With no variables and no operation name entered, the body has the query as its only key.
    EXPECT_EQ(rows_in_file(), (std::vector<StoredRow>{{second, std::nullopt, endpoint, R"({"query":"{ hello }"})", "graphql"}}));
    EXPECT_EQ(sidebar_lines(), (std::vector<std::string>{"First", "Second", "  Queries",
                                                          "  POST GraphQL Request - " + endpoint}));
    ASSERT_TRUE(notice()->isVisible());
    EXPECT_EQ(notice()->text(), QStringLiteral("Saved to collection Second"));
    // The expected colour is worked out from the current palette and the notice's own font size,
    // so it follows the theme and the font instead of being a fixed value.
    EXPECT_EQ(notice_colour(), readable_color(view_colors::green, QApplication::palette(), {}, notice()->font().pixelSize()).rgb());

    // A selected folder takes the next one.
    ASSERT_TRUE(click_sidebar_row(SidebarRowKind::Folder, folder));
    ASSERT_TRUE(test::type_into(in_tab<CodeEditor>("graphqlQueryEditor"), QStringLiteral("{ again }")));
    ASSERT_TRUE(save_to_collection());
    const std::vector<StoredRow> rows = rows_in_file();
    ASSERT_EQ(rows.size(), 2u);
    // The folder belongs to the second collection, so the row carries both ids. The body holds
    // only "{ again }": the typing replaced the earlier query.
    EXPECT_EQ(rows[1], (StoredRow{second, folder, endpoint, R"({"query":"{ again }"})", "graphql"}));
    // The folder's request comes before the older one, because a folder's content is listed right
    // below it and ahead of the requests directly in the collection.
    EXPECT_EQ(sidebar_lines(), (std::vector<std::string>{"First", "Second", "  Queries",
                                                          "    POST GraphQL Request - " + endpoint,
                                                          "  POST GraphQL Request - " + endpoint}));
    EXPECT_EQ(notice()->text(), QStringLiteral("Saved to collection Second"));
}

// Saving by mouse leaves the keyboard in the query editor: the next keys go on with the query and never replace the
// operation name. Opening another request afterwards takes the notice away.
TEST_F(SaveToCollection, SavingLeavesTheKeyboardInTheQuery) {
    start_with_collections();
    const std::string endpoint = "http://127.0.0.1:9/graphql";
    ASSERT_TRUE(click_sidebar_row(SidebarRowKind::Collection, second));
    ASSERT_TRUE(choose_graphql_mode());
    ASSERT_TRUE(test::type_into(in_tab<QLineEdit>("graphqlEndpointInput"), QString::fromStdString(endpoint)));
    // The operation name is filled before the query, so the editor is the last widget typed into
    // and has the keyboard when the saving starts.
    ASSERT_TRUE(test::type_into(in_tab<QLineEdit>("graphqlOperationInput"), QStringLiteral("Op")));
    auto* editor = in_tab<CodeEditor>("graphqlQueryEditor");
    ASSERT_TRUE(test::type_into(editor, QStringLiteral("query Op { a")));

    ASSERT_TRUE(save_to_history());
    EXPECT_TRUE(test::wait_for([&] { return notice()->text() == QStringLiteral("Saved to history"); }))
        << notice()->text().toStdString();
    EXPECT_EQ(QApplication::focusWidget(), editor);
    // The keys go to whatever widget has the keyboard, not to the editor by name. Had a save moved
    // the focus, the letters would be missing from the bodies checked below.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("b"));
    ASSERT_TRUE(save_to_collection());
    EXPECT_EQ(QApplication::focusWidget(), editor);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("c }"));
    ASSERT_TRUE(save_to_collection());
    const std::vector<StoredRow> rows = rows_in_file();
    ASSERT_EQ(rows.size(), 2u);
    // An unfinished query is saved as it stands. The text grows from "query Op { a" by "b" before
    // the first save and by "c }" before the second, giving "ab" and then "abc }".
    EXPECT_EQ(rows[0].body, R"({"query":"query Op { ab","operationName":"Op"})");
    EXPECT_EQ(rows[1].body, R"({"query":"query Op { abc }","operationName":"Op"})");
    EXPECT_EQ(in_tab<QLineEdit>("graphqlOperationInput")->text(), QStringLiteral("Op"));

    ASSERT_TRUE(notice()->isVisible());
    std::vector<std::int32_t> saved;
    for (const SidebarRow& row : open_collections()->rows().rows()) {
        if (row.kind == SidebarRowKind::Request) saved.push_back(row.id);
    }
    ASSERT_EQ(saved.size(), 2u);
    // The lower id is the earlier save, wherever the panel lists it. Its text differs from what
    // the editor holds now, so the next check can tell that the request was really opened.
    ASSERT_TRUE(click_sidebar_row(SidebarRowKind::Request, std::min(saved[0], saved[1])));
    EXPECT_EQ(editor->toPlainText(), QStringLiteral("query Op { ab"));
    EXPECT_FALSE(notice()->isVisible()) << notice()->text().toStdString();
}

// The reason shows whole, also beside the open Collections panel and an answer's buttons, where the row is narrow.
TEST_F(SaveToCollection, WithoutACollectionTheErrorSaysOneIsNeeded) {
    // A real answer is needed here, since its buttons share the row with the notice and take width
    // from it.
    test::LoopbackHttpServer server;
    server.server().Post("/graphql", [](const httplib::Request&, httplib::Response& response) {
        response.set_content(R"({"data":{"country":{"name":"Germany"}}})", "application/json");
    });
    server.start();
    // Started without a seeding callback, so there is no collection to save into.
    start_on_file();
    ASSERT_TRUE(choose_graphql_mode());
    ASSERT_TRUE(open_collections());
    ASSERT_TRUE(test::type_into(in_tab<QLineEdit>("graphqlEndpointInput"), QString::fromStdString(server.url("/graphql"))));
    ASSERT_TRUE(send_and_wait());
    ASSERT_TRUE(save_to_collection());
    ASSERT_TRUE(notice()->isVisible());
    EXPECT_EQ(notice()->text(), QStringLiteral("Failed to save: a collection is needed; create one in the Collections panel"));
    // The layout has to come to rest before the label's size and place are measured.
    test::settle_events();
    EXPECT_TRUE(test::whole_text_shows(notice())) << notice()->width() << "x" << notice()->height();
    // The label's right edge in window coordinates must lie within the window: a label wide enough
    // for its text could still run past the border.
    EXPECT_LE(notice()->mapTo(&host->window(), QPoint(notice()->width(), 0)).x(), host->window().width());
    EXPECT_EQ(notice_colour(), readable_color(view_colors::red, QApplication::palette(), {}, notice()->font().pixelSize()).rgb());
    EXPECT_TRUE(rows_in_file().empty());
}

}  // namespace
}  // namespace brimlet::gui::graphql_tab
