#pragma once

// The whole window in the GraphQL mode, driven by mouse and keyboard: the fixture the window tests of the GraphQL
// tab share.
#include <functional>
#include <memory>
#include <string>

#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTabBar>

#include "graphql_fixture.hpp"
#include "gui/collections/collections_sidebar_view.hpp"
#include "gui/gui_fixture.hpp"
#include "gui/qt_platform.hpp"
#include "gui/real_input.hpp"
#include "support/graphql_peer.hpp"
#include "support/temp_dir.hpp"
#include "ui/handlers/collection_reload.hpp"
#include "ui/handlers/history.hpp"

namespace brimlet::gui::graphql_tab::testing {

struct GraphQLWindow : test::HostFixture {
    test::TempDir data;

    // The program on a database file in `data`, with the platform's own clipboard; `stored` fills the database
    // first, as earlier runs would have.
    void start_on_file(const std::function<void(Database&)>& stored = {}) {
        BootedApp app = test::boot_on_file(data.path, secrets.store);
        if (stored) {
            stored(app.services.db);
            reload_collections(app.state, app.services);
            reload_history_entries(app.state, app.services);
        }
        app.services.platform = qt_platform();
        start(std::move(app));
    }

    // The collections side panel, opened with its header button.
    CollectionsSidebarView* open_collections() {
        auto* panel = find<CollectionsSidebarView>("collectionsSidebar");
        if (!panel || !panel->isVisible()) {
            EXPECT_TRUE(test::click(find<QWidget>("collectionsButton")));
        }
        panel = find<CollectionsSidebarView>("collectionsSidebar");
        EXPECT_TRUE(panel && panel->isVisible());
        return panel;
    }
    // Clicks a row of the collections panel, as a user selects (and opens) a collection or folder or opens a
    // saved request.
    ::testing::AssertionResult click_sidebar_row(SidebarRowKind kind, std::int32_t id) {
        CollectionsSidebarView* panel = open_collections();
        if (!panel) return ::testing::AssertionFailure() << "no collections panel";
        const int at = panel->row_of(kind, id);
        if (at < 0) return ::testing::AssertionFailure() << "no row for id " << id;
        panel->tree()->scrollTo(panel->tree()->model()->index(at, 0));
        QTest::mouseClick(panel->tree()->viewport(), Qt::LeftButton, {}, panel->row_rect(at).center());
        test::settle_events();
        return ::testing::AssertionSuccess();
    }

    ::testing::AssertionResult choose_graphql_mode() {
        auto result = test::choose(find<QComboBox>("modePickList"), QStringLiteral("GraphQL"));
        if (!result) return result;
        if (host->state().mode != RequestKind::GraphQL) return ::testing::AssertionFailure() << "not in GraphQL mode";
        return ::testing::AssertionSuccess();
    }

    template <typename W>
    W* in_tab(const char* name) {
        auto* area = find<QWidget>("graphqlArea");
        W* widget = area ? area->findChild<W*>(QString::fromLatin1(name)) : nullptr;
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }

    const GraphQLView& view() { return host->state().graphql_view; }

    // Empty until the first response has built the response editor.
    std::string response_text() {
        auto* area = find<QWidget>("graphqlArea");
        auto* editor = area ? area->findChild<CodeEditor*>(QStringLiteral("responseEditor")) : nullptr;
        return editor ? editor->toPlainText().toStdString() : std::string();
    }

    ::testing::AssertionResult click_tab(const char* bar_name, int index) {
        auto* bar = in_tab<QTabBar>(bar_name);
        if (!bar) return ::testing::AssertionFailure() << bar_name;
        return test::click(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
    }

    ::testing::AssertionResult click_type(QListView* types, const std::string& name) {
        auto* model = static_cast<TypeListModel*>(types->model());
        for (int row = 0; row < model->rowCount(); ++row) {
            if (model->name_at(row) != name) continue;
            types->scrollTo(model->index(row));
            return test::click(types->viewport(), Qt::LeftButton, {}, types->visualRect(model->index(row)).center());
        }
        return ::testing::AssertionFailure() << name << " is not listed";
    }

    // The schema of the endpoint, fetched with the top bar's " Introspect".
    ::testing::AssertionResult introspect() {
        if (auto result = test::click(in_tab<QPushButton>("graphqlIntrospectButton")); !result) return result;
        if (!test::wait_for([&] { return view().schema.has_value() && !view().schema_loading; },
                            std::chrono::seconds(10))) {
            return ::testing::AssertionFailure() << "no schema: " << in_tab<QLabel>("responseNotice")->text().toStdString();
        }
        return ::testing::AssertionSuccess();
    }

    // Sends with the top bar's " Send" and waits until the answer is shown.
    ::testing::AssertionResult send_and_wait() {
        if (auto result = test::click(in_tab<QPushButton>("graphqlSendButton")); !result) return result;
        if (!test::wait_for([&] { return std::holds_alternative<request_status::Done>(view().response_pane.status); },
                            std::chrono::seconds(20))) {
            return ::testing::AssertionFailure() << "no answer";
        }
        test::settle_events();
        return ::testing::AssertionSuccess();
    }

    static std::string clipboard_text() { return QGuiApplication::clipboard()->text().toStdString(); }
};

// The window on an in-memory database, beside the graphql-js peer with the sample schema, one for the test suite.
struct GraphQLPeerWindow : GraphQLWindow {
    static inline test::SharedGraphQLPeer peer;
    static void SetUpTestSuite() { peer.start("sample"); }
    static void TearDownTestSuite() { peer.stop(); }
    void SetUp() override {
        test::HostFixture::SetUp();
        ASSERT_TRUE(peer) << peer.start_failure;
        start();
    }
};

}  // namespace brimlet::gui::graphql_tab::testing
