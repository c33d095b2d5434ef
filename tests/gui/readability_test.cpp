// The window at its default size (1024 x 768) in both themes, as a new user meets it: what is disabled looks
// disabled, what is chosen looks chosen, coloured texts read, a theme switch repaints everything, and the side
// panels and the GraphQL tab keep their contents usable. Each test writes the screenshots it is about into
// <build>/screenshots.

#include <algorithm>
#include <string>

#include <QAbstractButton>
#include <QAccessible>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QSplitter>
#include <QTabBar>

#include "gui/collections/collections_sidebar_view.hpp"
#include "gui/graphql_tab/graphql_tab_view.hpp"
#include "gui/history_panel.hpp"
#include "gui/kit/glyph_button.hpp"
#include "gui/kit/qt_bridge.hpp"
#include "gui_fixture.hpp"
#include "look.hpp"
#include "real_input.hpp"
#include "storage/collections.hpp"
#include "storage/history.hpp"
#include "storage/history_entries.hpp"
#include "ui/views/graphql_view/graphql_tab_view_model.hpp"
#include "ui/views/graphql_view/schema_model.hpp"

namespace brimlet {
namespace {

using test::click;
using test::save_screenshot;

const char* theme_name(bool dark) { return dark ? "dark" : "light"; }

// Twenty past exchanges with long URLs, stored as the program stores them (a search reads them back), the
// newest one's details open.
void fill_history(BootedApp& app) {
    const char* methods[] = {"GET", "POST", "PUT", "DELETE", "PATCH"};
    const std::uint16_t statuses[] = {200, 201, 404, 500, 302};
    for (int i = 1; i <= 20; ++i) {
        ASSERT_TRUE(insert_history(app.services.db, methods[i % 5],
                                   "https://api.example.com/v2/accounts/" + std::to_string(i) +
                                       "/transactions?page=2&limit=50",
                                   statuses[i % 5], 10 + i, i % 2 == 0 ? std::optional<std::string>(R"({"body":"x"})") : std::nullopt,
                                   std::nullopt));
    }
    auto listed = list_history_entries(app.services.db, "");
    ASSERT_TRUE(listed);
    app.state.history_panel.entries = std::move(*listed);
    HistoryRecord details = history_record_of(app.state.history_panel.entries.front());
    details.response_data =
        R"({"url":"https://api.example.com/v2","method":"GET","status":200,"headers":[["Content-Type","application/json"]],)"
        R"("body":"{\"ok\":true}","body_encoding":"Text","duration":16,"size":11,"redirect_chain":[]})";
    app.state.history_panel.details_entry = details;
}

// Two collections, the first open with a folder and requests of several methods.
void fill_collections(BootedApp& app) {
    CollectionsSidebar& sidebar = app.state.collections_sidebar;
    sidebar.collections = {{1, "Payments API", std::nullopt, 0}, {2, "Users", std::nullopt, 1}};
    sidebar.expanded_collections = {1};
    sidebar.folders = {{11, 1, "Refunds", std::nullopt, 0}};
    const char* methods[] = {"GET", "POST", "DELETE", "PATCH"};
    for (std::int32_t i = 0; i < 4; ++i) {
        SavedRequestRecord request;
        request.id = 100 + i;
        request.fields.collection_id = 1;
        request.fields.name = std::string("Request ") + methods[i];
        request.fields.method = methods[i];
        request.fields.url = "https://api.example.com/payments";
        request.sort_order = i;
        sidebar.requests.push_back(request);
    }
}

SchemaInfo large_schema() {
    SchemaInfo schema;
    schema.query_type = "Query";
    TypeInfo query;
    query.name = "Query";
    query.kind = TypeKind::Object;
    for (int i = 0; i < 60; ++i) query.fields.push_back({"field" + std::to_string(i), {}, "String", std::nullopt, std::nullopt, false});
    schema.types.push_back(query);
    for (int i = 0; i < 300; ++i) {
        TypeInfo type;
        type.name = "Type" + std::to_string(1000 + i);
        type.kind = static_cast<TypeKind>(i % 6);
        schema.types.push_back(type);
    }
    std::sort(schema.types.begin(), schema.types.end(), [](const TypeInfo& a, const TypeInfo& b) { return a.name < b.name; });
    return schema;
}

struct Readability : test::HostFixture {
    void TearDown() override {
        test::HostFixture::TearDown();
        gui::apply_theme(true);
    }
    BootedApp app_in(bool dark) {
        BootedApp app = test::boot_in_memory(secrets.store);
        app.state.dark_mode = dark;
        return app;
    }
    void switch_theme_to(bool dark) {
        if (host->state().dark_mode != dark) host->dispatch(shell_message::ToggleTheme{});
        // The styled widgets are polished again on a later turn of the loop.
        QTest::qWait(50);
        test::settle_events();
    }
    QWidget* window() { return &host->window(); }
};

// Every coloured label on screen reads at 4.5:1 against what it stands on.
void expect_labels_readable(QWidget* root, const std::string& where) {
    for (QLabel* label : root->findChildren<QLabel*>()) {
        if (!label->isVisible() || label->text().trimmed().isEmpty()) continue;
        const QVariant named = label->property("brimletNamedColor");
        if (!named.isValid()) continue;
        const auto role = static_cast<QPalette::ColorRole>(label->property("brimletBackgroundRole").toInt());
        QColor background = label->palette().color(role);
        const QVariant tint = label->property("brimletBackgroundTint");
        if (tint.isValid()) {
            ViewColor over = test::pixel_color(tint.value<QColor>());
            over.a = static_cast<float>(tint.value<QColor>().alphaF());
            const ViewColor tinted = blend_over(over, test::pixel_color(background));
            background = QColor::fromRgbF(tinted.r, tinted.g, tinted.b);
        }
        EXPECT_GE(test::contrast_of(label->palette().color(QPalette::WindowText), background), readable_contrast)
            << where << ": \"" << label->text().toStdString() << '"';
    }
}

// 1. What is disabled looks disabled, in both themes: a disabled button is drawn visibly apart from the same
// button enabled (its fill or its text's strength changes).
TEST_F(Readability, DisabledButtonsLookDisabled) {
    for (bool dark : {true, false}) {
        start(app_in(dark));
        // The WebSocket tab while disconnected: Send, Ping, Close and Clear are disabled; Connect is enabled.
        host->dispatch(shell_message::SetMode{RequestKind::WebSocket});
        test::settle_events();
        auto* send = find<QPushButton>("sendText");
        auto* connect = find<QPushButton>("connectButton");
        auto* clear = find<QPushButton>("clearLog");
        ASSERT_TRUE(send && connect && clear);
        ASSERT_FALSE(send->isEnabled());
        ASSERT_TRUE(connect->isEnabled());
        const test::ButtonLook enabled = test::look_of_button(connect);
        for (QPushButton* disabled : {send, clear}) {
            const test::ButtonLook look = test::look_of_button(disabled);
            const bool other_fill = test::contrast_of(look.fill, enabled.fill) > 1.5;
            const bool weaker_text = look.content_contrast < enabled.content_contrast * 0.75;
            EXPECT_TRUE(other_fill || weaker_text) << theme_name(dark) << ' ' << disabled->objectName().toStdString();
            // Still legible, though dimmed.
            EXPECT_GE(look.content_contrast, 3.0) << theme_name(dark) << ' ' << disabled->objectName().toStdString();
        }
        ASSERT_TRUE(save_screenshot(*find<QWidget>("websocketArea"), std::string("disabled_websocket_") + theme_name(dark)));

        // A plain button of the default style: the header's close-tab button with one tab, then with two.
        host->dispatch(shell_message::SetMode{RequestKind::Http});
        auto* close_tab = find<QPushButton>("closeTabButton");
        ASSERT_FALSE(close_tab->isEnabled());
        const test::ButtonLook closed = test::look_of_button(close_tab);
        ASSERT_TRUE(click(find<QPushButton>("newTabButton")));
        ASSERT_TRUE(close_tab->isEnabled());
        const test::ButtonLook open = test::look_of_button(close_tab);
        EXPECT_LT(closed.content_contrast, open.content_contrast * 0.75) << theme_name(dark);
        host.reset();
    }
}

// 2. The active method chip and a toggle that is on look selected: filled in the highlight colour, unlike the
// others.
TEST_F(Readability, ActiveChipsAndTogglesLookSelected) {
    for (bool dark : {true, false}) {
        BootedApp app = app_in(dark);
        fill_history(app);
        app.state.history_panel.details_entry.reset();
        app.state.show_history = true;
        start(std::move(app));
        ASSERT_TRUE(click(find<QPushButton>("historyFilterPOST")));
        const QColor highlight = window()->palette().color(QPalette::Highlight);
        const test::ButtonLook chosen = test::look_of_button(find<QPushButton>("historyFilterPOST"));
        const test::ButtonLook other = test::look_of_button(find<QPushButton>("historyFilterGET"));
        EXPECT_LT(test::contrast_of(chosen.fill, highlight), 1.2) << theme_name(dark);
        EXPECT_GT(test::contrast_of(chosen.fill, other.fill), 1.5) << theme_name(dark);
        EXPECT_GE(chosen.content_contrast, readable_contrast) << theme_name(dark);
        ASSERT_TRUE(save_screenshot(*find<QWidget>("historyPanel"), std::string("history_chip_selected_") + theme_name(dark)));

        // The WebSocket toolbar: "[x] Auto-reconnect" once on, and the chosen log filter.
        host->dispatch(shell_message::SetMode{RequestKind::WebSocket});
        auto* auto_reconnect = find<QPushButton>("autoReconnect");
        const test::ButtonLook off = test::look_of_button(auto_reconnect);
        ASSERT_TRUE(click(auto_reconnect));
        // On, it is ringed in the text colour around the highlight, and its text is bold.
        const QImage picture = test::picture_of(auto_reconnect);
        EXPECT_GT(test::contrast_of(picture.pixelColor(0, picture.height() / 2), highlight), 2.0) << theme_name(dark);
        EXPECT_LT(test::contrast_of(off.fill, highlight), 1.2) << theme_name(dark);
        EXPECT_TRUE(auto_reconnect->font().bold());
        ASSERT_TRUE(save_screenshot(*find<QWidget>("websocketArea"), std::string("websocket_toggles_") + theme_name(dark)));
        host.reset();
    }
}

// 3. Coloured texts reach 4.5:1 in both themes: the labels of every view, the method and status colours of the
// history rows, the request rows of the collections tree, the WebSocket warning.
TEST_F(Readability, ColouredTextsReadInBothThemes) {
    for (bool dark : {true, false}) {
        BootedApp app = app_in(dark);
        fill_history(app);
        fill_collections(app);
        app.state.show_history = true;
        app.state.show_collections = true;
        app.state.websocket_view.url = "ws://127.0.0.1:9/socket";
        start(std::move(app));
        expect_labels_readable(window(), std::string("http ") + theme_name(dark));

        // Collections: each request row's method and name against the row's own background.
        auto* tree = find<QListView>("collectionsTree");
        ASSERT_NE(tree, nullptr);
        const QImage rows = test::picture_of(tree->viewport());
        int request_rows = 0;
        for (int row = 0; row < tree->model()->rowCount(); ++row) {
            const QRect rect = tree->visualRect(tree->model()->index(row, 0));
            if (!tree->model()->index(row, 0).data().toString().startsWith("Request")) continue;
            ++request_rows;
            const QColor background = rows.pixelColor(rect.left() + 2, rect.center().y());
            const QRect text_part(rect.left() + 20, rect.top() + 2, rect.width() / 2, rect.height() - 4);
            EXPECT_GE(test::strongest_contrast(rows, text_part, background), readable_contrast)
                << theme_name(dark) << " row " << row;
            // In the light theme a request row is not a dark bar among light ones.
            if (!dark) {
                EXPECT_GT(background.lightness(), 200);
            }
        }
        EXPECT_EQ(request_rows, 4);
        ASSERT_TRUE(save_screenshot(*window(), std::string("panels_") + theme_name(dark)));

        // History rows: method, status and duration colours against the row's button face.
        auto* list = find<QListView>("historyList");
        const QColor face = list->palette().color(QPalette::Button);
        auto* model = static_cast<gui::HistoryRowsModel*>(list->model());
        for (const auto& text : gui::history_row_texts(QRect(0, 0, 600, 30), *model->row_at(0), list->font())) {
            if (!text.color) continue;
            EXPECT_GE(test::contrast_of(gui::readable_color(*text.color, face), face), readable_contrast)
                << theme_name(dark) << ' ' << text.text.toStdString();
        }

        host->dispatch(shell_message::SetMode{RequestKind::WebSocket});
        test::settle_events();
        ASSERT_TRUE(find<QWidget>("websocketWarning")->isVisible());
        expect_labels_readable(window(), std::string("websocket ") + theme_name(dark));
        ASSERT_TRUE(save_screenshot(*find<QWidget>("websocketArea"), std::string("websocket_warning_") + theme_name(dark)));
        host.reset();
    }
}

// 4. A theme switch while running repaints every view: the window after the switch looks as it does when
// started in that theme.
TEST_F(Readability, ThemeSwitchMatchesAFreshStart) {
    const auto shoot = [&](bool start_dark, bool end_dark, RequestKind mode) {
        BootedApp app = app_in(start_dark);
        fill_history(app);
        fill_collections(app);
        app.state.show_history = true;
        app.state.show_collections = true;
        app.state.websocket_view.url = "ws://127.0.0.1:9/socket";
        app.state.graphql_view.endpoint = "http://127.0.0.1:9/graphql";
        app.state.graphql_view.auth = auth::BearerToken{"t"};
        app.state.tabs.front().document.url = "http://127.0.0.1:9/users";
        app.state.tabs.front().document.auth = auth::BearerToken{"t"};
        start(std::move(app));
        host->dispatch(shell_message::SetMode{mode});
        switch_theme_to(end_dark);
        QTest::qWait(50);
        test::settle_events();
        QImage image = window()->grab().toImage();
        host.reset();
        return image;
    };
    const std::pair<RequestKind, const char*> modes[] = {
        {RequestKind::Http, "http"}, {RequestKind::WebSocket, "websocket"}, {RequestKind::GraphQL, "graphql"}};
    for (const auto& [mode, name] : modes) {
        for (bool end_dark : {false, true}) {
            const QImage switched = shoot(!end_dark, end_dark, mode);
            const QImage fresh = shoot(end_dark, end_dark, mode);
            const std::string suffix = std::string(name) + "_" + theme_name(end_dark);
            switched.save(QString::fromStdString(std::string(BRIMLET_BUILD_DIR) + "/screenshots/theme_switched_" + suffix + ".png"));
            fresh.save(QString::fromStdString(std::string(BRIMLET_BUILD_DIR) + "/screenshots/theme_fresh_" + suffix + ".png"));
            EXPECT_LT(test::differing_share(switched, fresh), 0.002) << suffix;
        }
    }
}

// The history details' summary after dark -> light: dark text on the light box, as on a fresh light start.
TEST_F(Readability, HistoryDetailsSummaryFollowsTheTheme) {
    BootedApp app = app_in(true);
    fill_history(app);
    app.state.show_history = true;
    start(std::move(app));
    switch_theme_to(false);
    auto* summary = find<QLabel>("historyDetailsSummary");
    ASSERT_TRUE(summary->isVisible());
    const QColor box = find<QWidget>("historyDetails")->palette().color(QPalette::Button);
    const QImage picture = test::picture_of(summary);
    EXPECT_GE(test::strongest_contrast(picture, picture.rect(), box), readable_contrast);
    EXPECT_LT(summary->palette().color(QPalette::WindowText).lightness(), 100);
}

// 5. The history panel at its default width: rows cut their URL with an ellipsis and keep the status and the
// duration in view; the details title is whole; the details and the list share the panel, and the user moves
// the line between them.
TEST_F(Readability, HistoryPanelAtDefaultWidth) {
    for (bool dark : {true, false}) {
        BootedApp app = app_in(dark);
        fill_history(app);
        app.state.show_history = true;
        start(std::move(app));
        auto* panel = find<QWidget>("historyPanel");
        EXPECT_GT(panel->width(), 200);
        EXPECT_LT(panel->width(), 300);
        auto* list = find<QListView>("historyList");
        auto* model = static_cast<gui::HistoryRowsModel*>(list->model());
        const QRect row_rect = list->visualRect(model->index(0)).adjusted(0, 1, 0, -1);
        const gui::HistoryRowGeometry geometry = gui::history_row_geometry(row_rect, *model->row_at(0), list->font());
        const auto texts = gui::history_row_texts(geometry.open, *model->row_at(0), list->font());
        ASSERT_GE(texts.size(), 4u);
        EXPECT_EQ(texts[0].text, "GET");
        EXPECT_TRUE(texts[1].text.endsWith(QChar(0x2026))) << texts[1].text.toStdString();
        bool status_seen = false;
        bool duration_seen = false;
        const QRect inside = geometry.open.adjusted(10, 0, -10, 0);
        for (const auto& text : texts) {
            if (text.text == " 200") status_seen = true;
            if (text.text == "30ms") duration_seen = true;
            EXPECT_TRUE(inside.contains(text.rect)) << text.text.toStdString();
            EXPECT_GE(text.rect.width(), QFontMetrics(text.font).horizontalAdvance(text.text)) << text.text.toStdString();
        }
        EXPECT_TRUE(status_seen);
        EXPECT_TRUE(duration_seen);

        auto* title = [&] {
            for (QLabel* label : panel->findChildren<QLabel*>())
                if (label->text() == "Response Details") return label;
            return static_cast<QLabel*>(nullptr);
        }();
        ASSERT_NE(title, nullptr);
        EXPECT_GE(title->width(), title->sizeHint().width());
        // The details take the headers' and the body's heights; a row stays in view beside them.
        const int row_height = list->visualRect(model->index(0)).height();
        EXPECT_GE(list->viewport()->height() / row_height, 1) << theme_name(dark);
        ASSERT_TRUE(save_screenshot(*panel, std::string("history_default_width_") + theme_name(dark)));

        // The line between the details and the list moves with the mouse, giving the list more rows.
        auto* body = find<QSplitter>("historyBody");
        ASSERT_NE(body, nullptr);
        QSplitterHandle* handle = body->handle(1);
        const int list_before = body->sizes().value(1);
        const QPoint grip = handle->rect().center();
        QTest::mousePress(handle, Qt::LeftButton, {}, grip);
        QTest::mouseMove(handle, grip - QPoint(0, 150));
        QTest::mouseRelease(handle, Qt::LeftButton, {}, grip - QPoint(0, 150));
        test::settle_events();
        EXPECT_GT(body->sizes().value(1), list_before + 120);
        EXPECT_GE(list->viewport()->height() / row_height, 3) << theme_name(dark);
        host.reset();
    }
}

// 6. The collections panel: with no collections its texts stand at the top; "New Folder" on a closed collection
// opens it to show the input; Enter confirms an input and Escape cancels it.
TEST_F(Readability, CollectionsEmptyStateAndInputs) {
    for (bool dark : {true, false}) {
        BootedApp app = app_in(dark);
        app.state.show_collections = true;
        start(std::move(app));
        auto* empty = find<QLabel>("noCollectionsLabel");
        auto* save = find<QWidget>("saveRequestButton");
        ASSERT_TRUE(empty->isVisible());
        const int gap = empty->mapTo(window(), QPoint()).y() - (save->mapTo(window(), QPoint()).y() + save->height());
        EXPECT_GE(gap, 0);
        EXPECT_LT(gap, 30) << "the empty text stands right under the inputs";
        EXPECT_FALSE(save->isEnabled());
        const test::ButtonLook disabled_save = test::look_of_button(save);
        ASSERT_TRUE(save_screenshot(*find<QWidget>("collectionsSidebar"), std::string("collections_empty_") + theme_name(dark)));

        // Enter in the new-collection input creates it.
        ASSERT_TRUE(test::type_into(find<QLineEdit>("newCollectionInput"), "Payments"));
        test::press_key(find<QLineEdit>("newCollectionInput"), Qt::Key_Return);
        ASSERT_EQ(host->state().collections_sidebar.collections.size(), 1u);
        EXPECT_EQ(host->state().collections_sidebar.collections[0].name, "Payments");
        // " Save Request" was disabled with no collection, and looked it: unfilled, or with weaker text.
        ASSERT_TRUE(save->isEnabled());
        const test::ButtonLook enabled_save = test::look_of_button(save);
        EXPECT_TRUE(test::contrast_of(disabled_save.fill, enabled_save.fill) > 1.3 ||
                    disabled_save.content_contrast < enabled_save.content_contrast * 0.75)
            << theme_name(dark);
        // Escape empties it.
        ASSERT_TRUE(test::type_into(find<QLineEdit>("newCollectionInput"), "draft"));
        test::press_key(find<QLineEdit>("newCollectionInput"), Qt::Key_Escape);
        EXPECT_EQ(host->state().collections_sidebar.new_collection_name, "");
        EXPECT_EQ(find<QLineEdit>("newCollectionInput")->text(), "");

        // "New Folder" on the closed collection: it opens, with the input in it.
        auto* tree = find<QListView>("collectionsTree");
        const std::int32_t collection = host->state().collections_sidebar.collections[0].id;
        EXPECT_FALSE(host->state().collections_sidebar.expanded_collections.contains(collection));
        const QPoint on_row = tree->visualRect(tree->model()->index(0, 0)).center() - QPoint(40, 0);
        QContextMenuEvent menu_event(QContextMenuEvent::Mouse, on_row, tree->viewport()->mapToGlobal(on_row));
        QCoreApplication::sendEvent(tree->viewport(), &menu_event);
        ASSERT_TRUE(test::choose_menu_item("New Folder"));
        test::settle_events();
        EXPECT_TRUE(host->state().collections_sidebar.expanded_collections.contains(collection));
        QLineEdit* input = nullptr;
        ASSERT_TRUE(test::wait_for([&] {
            input = tree->findChild<QLineEdit*>(QStringLiteral("sidebarInput"));
            return input != nullptr && input->isVisible();
        }));
        ASSERT_TRUE(save_screenshot(*find<QWidget>("collectionsSidebar"), std::string("collections_new_folder_") + theme_name(dark)));
        // Escape cancels the new folder...
        test::press_key(input, Qt::Key_Escape);
        EXPECT_FALSE(host->state().collections_sidebar.new_folder_target.has_value());
        // ... and Enter creates one.
        QCoreApplication::sendEvent(tree->viewport(), &menu_event);
        ASSERT_TRUE(test::choose_menu_item("New Folder"));
        ASSERT_TRUE(test::wait_for([&] {
            input = tree->findChild<QLineEdit*>(QStringLiteral("sidebarInput"));
            return input != nullptr && input->isVisible();
        }));
        QTest::keyClicks(input, "Refunds");
        test::press_key(input, Qt::Key_Return);
        ASSERT_EQ(host->state().collections_sidebar.folders.size(), 1u);
        EXPECT_EQ(host->state().collections_sidebar.folders[0].name, "Refunds");
        host.reset();
    }
}

// 7. The schema explorer gets the room: opening the Schema tab gives the request area most of the height; the
// line between request and response moves, and each kind of page keeps where the user left it.
TEST_F(Readability, SchemaExplorerTakesTheRoom) {
    for (bool dark : {true, false}) {
        BootedApp app = app_in(dark);
        app.state.graphql_view.schema = large_schema();
        start(std::move(app));
        host->dispatch(shell_message::SetMode{RequestKind::GraphQL});
        test::settle_events();
        auto* split = find<QSplitter>("graphqlSplit");
        ASSERT_NE(split, nullptr);
        EXPECT_NEAR(split->sizes().value(0), 250, 2) << "the editors' default";
        auto* tabs = find<QTabBar>("graphqlRequestTabs");
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(4).center());
        test::settle_events();
        EXPECT_EQ(host->state().graphql_view.request_tab, GraphQLRequestTab::Schema);
        const QList<int> sizes = split->sizes();
        EXPECT_GT(sizes.value(0), 3 * sizes.value(1) - 20) << theme_name(dark);
        auto* types = find<QListView>("schemaTypeList");
        const int type_height = types->visualRect(types->model()->index(0, 0)).height();
        EXPECT_GE(types->viewport()->height() / type_height, 12) << "types in view at once";
        ASSERT_TRUE(save_screenshot(*find<QWidget>("graphqlArea"), std::string("schema_explorer_") + theme_name(dark)));

        // Drag the line up by 80 pixels.
        QSplitterHandle* handle = split->handle(1);
        const QPoint grip = handle->rect().center();
        QTest::mousePress(handle, Qt::LeftButton, {}, grip);
        QTest::mouseMove(handle, grip - QPoint(0, 80));
        QTest::mouseRelease(handle, Qt::LeftButton, {}, grip - QPoint(0, 80));
        test::settle_events();
        const int dragged = split->sizes().value(0);
        EXPECT_LT(dragged, sizes.value(0) - 40);
        // Query and back: each page kind comes back as it was.
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(0).center());
        test::settle_events();
        EXPECT_NEAR(split->sizes().value(0), 250, 2);
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(4).center());
        test::settle_events();
        EXPECT_EQ(split->sizes().value(0), dragged);
        host.reset();
    }
}

// Beside both side panels the GraphQL tab has half the window: its buttons go on to a second line instead of
// being cut, and the endpoint keeps a usable width.
TEST_F(Readability, GraphQLTopBarBesideBothPanels) {
    BootedApp app = app_in(true);
    app.state.show_history = true;
    app.state.show_collections = true;
    start(std::move(app));
    host->dispatch(shell_message::SetMode{RequestKind::GraphQL});
    test::settle_events();
    QTest::qWait(20);
    for (const char* name : {"graphqlSendButton", "graphqlIntrospectButton", "graphqlPrettifyButton", "graphqlSaveButton"}) {
        auto* button = find<QPushButton>(name);
        EXPECT_GE(button->width(), button->sizeHint().width()) << name;
        const QRect on_bar(button->mapTo(find<QWidget>("graphqlTopBar"), QPoint()), button->size());
        EXPECT_TRUE(find<QWidget>("graphqlTopBar")->rect().contains(on_bar)) << name;
    }
    EXPECT_GE(find<QWidget>("graphqlEndpointInput")->width(), 150);
    ASSERT_TRUE(save_screenshot(*find<QWidget>("graphqlArea"), "graphql_beside_panels_dark"));
}

// 8. The OAuth 2.0 page once filled: every field keeps a label, and each grant type shows the fields its flow
// uses.
TEST_F(Readability, OAuthPageLabelsEveryField) {
    for (bool dark : {true, false}) {
        BootedApp app = app_in(dark);
        OAuth2Config config = default_oauth2_config();
        config.client_id = "my-app";
        config.client_secret = "s3cret";
        config.auth_url = "https://idp.example/authorize";
        config.token_url = "https://idp.example/token";
        config.scopes = "openid profile";
        app.state.tabs.front().document.auth = auth::OAuth2{config};
        app.state.tabs.front().request_tab = RequestTab::Authorization;
        start(std::move(app));
        auto* page = find<QWidget>("authTab");
        ASSERT_TRUE(page->isVisible());
        for (const char* field : {"client_id", "client_secret", "auth_url", "token_url", "scopes"}) {
            auto* input = page->findChild<QLineEdit*>(QStringLiteral("authInput_") + field);
            ASSERT_NE(input, nullptr) << field;
            QLabel* label = nullptr;
            for (QLabel* candidate : page->findChildren<QLabel*>())
                if (candidate->buddy() == input) label = candidate;
            ASSERT_NE(label, nullptr) << field;
            EXPECT_TRUE(label->isVisible()) << field;
            EXPECT_FALSE(label->text().isEmpty()) << field;
        }
        EXPECT_EQ(page->findChild<QLineEdit*>(QStringLiteral("authInput_redirect_uri")), nullptr);
        ASSERT_TRUE(save_screenshot(*static_cast<QScrollArea*>(page)->widget(), std::string("oauth_labels_") + theme_name(dark)));
        host.reset();
    }
}

// 9. Every control on screen has a name for screen readers: its label, its text, its placeholder or its tooltip.
TEST_F(Readability, EveryControlHasAnAccessibleName) {
    BootedApp app = app_in(true);
    fill_history(app);
    fill_collections(app);
    app.state.show_history = true;
    app.state.show_collections = true;
    app.state.graphql_view.schema = large_schema();
    OAuth2Config config = default_oauth2_config();
    app.state.tabs.front().document.auth = auth::OAuth2{config};
    start(std::move(app));
    const auto expect_named = [&](const std::string& where) {
        int controls = 0;
        for (QWidget* widget : window()->findChildren<QWidget*>()) {
            if (!widget->isVisible()) continue;
            const bool control = qobject_cast<QAbstractButton*>(widget) || qobject_cast<QLineEdit*>(widget) ||
                                 qobject_cast<QComboBox*>(widget) || qobject_cast<QPlainTextEdit*>(widget);
            if (!control) continue;
            // A picker's own line edit is part of the picker.
            if (qobject_cast<QLineEdit*>(widget) && qobject_cast<QComboBox*>(widget->parentWidget())) continue;
            ++controls;
            QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
            ASSERT_NE(accessible, nullptr);
            EXPECT_FALSE(accessible->text(QAccessible::Name).trimmed().isEmpty())
                << where << ": " << widget->metaObject()->className() << ' ' << widget->objectName().toStdString();
        }
        EXPECT_GT(controls, 10) << where;
    };
    for (RequestTab tab : {RequestTab::Body, RequestTab::Headers, RequestTab::Params, RequestTab::Authorization,
                           RequestTab::Scripts, RequestTab::Settings}) {
        host->dispatch(message::HttpTab{host->state().tabs.front().id, http_request_message::RequestTabSelected{tab}});
        test::settle_events();
        expect_named("http tab " + std::to_string(static_cast<int>(tab)));
    }
    host->dispatch(shell_message::SetMode{RequestKind::WebSocket});
    host->dispatch(message::WebSocket{websocket_message::ToggleHeaders{}});
    host->dispatch(message::WebSocket{websocket_message::ToggleAdvanced{}});
    host->dispatch(message::WebSocket{websocket_message::ToggleTlsOptions{}});
    test::settle_events();
    expect_named("websocket");
    host->dispatch(shell_message::SetMode{RequestKind::GraphQL});
    for (GraphQLRequestTab tab : all_graphql_request_tabs) {
        host->dispatch(message::GraphQL{graphql_message::RequestTabSelected{tab}});
        test::settle_events();
        expect_named("graphql tab " + std::to_string(static_cast<int>(tab)));
    }
    // The glyph-only buttons say what they do.
    EXPECT_EQ(find<QWidget>("newTabButton")->accessibleName(), "New Tab");
    EXPECT_EQ(find<QWidget>("createCollectionButton")->accessibleName(), "New Collection");
    EXPECT_EQ(find<QWidget>("historyExportButton")->accessibleName(), "Export");
}

}  // namespace
}  // namespace brimlet
