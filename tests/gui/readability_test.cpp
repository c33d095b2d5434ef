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
#include <QScrollBar>
#include <QStyleOptionSlider>
#include <QSplitter>
#include <QTabBar>

#include "gui/collections/collections_sidebar_view.hpp"
#include "gui/graphql_tab/graphql_tab_view.hpp"
#include "gui/graphql_tab/type_list_model.hpp"
#include "gui/history_panel.hpp"
#include "gui/icon_font.hpp"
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
    // The history panel open on its twenty entries, no details shown.
    void start_with_history_list(bool dark) {
        BootedApp app = app_in(dark);
        fill_history(app);
        app.state.history_panel.details_entry.reset();
        app.state.show_history = true;
        start(std::move(app));
    }
    void switch_theme_to(bool dark) {
        if (host->state().dark_mode != dark) host->dispatch(shell_msg::ToggleTheme{});
        // The styled widgets are polished again on a later turn of the loop.
        ASSERT_TRUE(test::run_queued_work());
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

// 1. One look per state, in both themes: every disabled button, wherever it stands (the header, the WebSocket tab,
// the side panels), has no fill of its own, a dashed outline that no enabled button has, and the same dimmed text,
// which still reads; the same button enabled is filled and solid.
TEST_F(Readability, OneDisabledLookEverywhere) {
    for (bool dark : {true, false}) {
        BootedApp app = app_in(dark);
        app.state.show_history = true;
        app.state.show_collections = true;
        start(std::move(app));
        std::vector<QColor> disabled_texts;
        int disabled = 0;
        const auto check = [&](const std::string& where) {
            const QImage shown = window()->grab().toImage().convertToFormat(QImage::Format_RGB32);
            for (QPushButton* button : window()->findChildren<QPushButton*>()) {
                const QRect rect = test::visible_rect(button, window());
                if (!button->isVisible() || rect != QRect(button->mapTo(window(), QPoint()), button->size())) continue;
                const QImage picture = shown.copy(rect);
                const std::string name = where + ' ' + theme_name(dark) + ' ' + test::describe(button);
                if (button->isEnabled()) {
                    EXPECT_FALSE(test::dashed_outline(picture)) << name;
                    continue;
                }
                ++disabled;
                EXPECT_TRUE(test::dashed_outline(picture)) << name;
                // No fill: inside, the button shows what is around it.
                const QColor around = shown.pixelColor(rect.left() - 2, rect.center().y());
                EXPECT_LT(test::contrast_of(picture.pixelColor(4, picture.height() / 2), around), 1.1) << name;
                // An icon alone is a mark, not text: 3:1.
                auto* glyphs = qobject_cast<gui::GlyphButton*>(button);
                const bool icon_only = glyphs != nullptr ? glyphs->label_text().isEmpty() : button->text().isEmpty();
                EXPECT_GE(test::text_contrast(picture, picture.rect().adjusted(6, 3, -4, -3), 4),
                          icon_only ? 3.0 : readable_contrast)
                    << name;
                if (icon_only) continue;
                // The text's colour: its strongest pixel.
                QColor strongest = around;
                for (int y = 3; y < picture.height() - 3; ++y) {
                    for (int x = 6; x < picture.width() - 4; ++x) {
                        if (test::contrast_of(picture.pixelColor(x, y), around) > test::contrast_of(strongest, around)) {
                            strongest = picture.pixelColor(x, y);
                        }
                    }
                }
                disabled_texts.push_back(strongest);
            }
        };
        check("http");
        host->dispatch(shell_msg::SetMode{RequestKind::WebSocket});
        test::settle_events();
        check("websocket");
        ASSERT_TRUE(save_screenshot(*window(), std::string("disabled_looks_") + theme_name(dark)));
        // The header's close-tab, history's Clear and Export, Save Request, the WebSocket's Send, Send Binary, Ping,
        // Close and Clear.
        EXPECT_GE(disabled, 9) << theme_name(dark);
        for (const QColor& text : disabled_texts) EXPECT_LT(test::contrast_of(text, disabled_texts.front()), 1.15);

        // The close-tab button, once there are two tabs, looks enabled.
        host->dispatch(shell_msg::SetMode{RequestKind::Http});
        ASSERT_TRUE(click(find<QPushButton>("newTabButton")));
        auto* close_tab = find<QPushButton>("closeTabButton");
        ASSERT_TRUE(close_tab->isEnabled());
        EXPECT_FALSE(test::dashed_outline(test::picture_of(close_tab)));
        host.reset();
    }
}

// 1b. A scroll bar's handle stands out from its track at 3:1, and the active tab from the others (WCAG's 3:1 for
// the parts of a control), in both themes.
TEST_F(Readability, HandlesAndTheActiveTabStandOut) {
    for (bool dark : {true, false}) {
        start_with_history_list(dark);
        ASSERT_TRUE(click(find<QPushButton>("newTabButton")));
        test::settle_events();
        const QImage shown = window()->grab().toImage().convertToFormat(QImage::Format_RGB32);

        QScrollBar* bar = find<QListView>("historyList")->verticalScrollBar();
        ASSERT_TRUE(bar->isVisible()) << "the history of twenty rows scrolls";
        QStyleOptionSlider option;
        option.initFrom(bar);
        option.orientation = Qt::Vertical;
        option.minimum = bar->minimum();
        option.maximum = bar->maximum();
        option.pageStep = bar->pageStep();
        option.singleStep = bar->singleStep();
        option.sliderPosition = bar->sliderPosition();
        option.sliderValue = bar->value();
        option.rect = bar->rect();
        const QRect handle = bar->style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, bar);
        const QPoint at = bar->mapTo(window(), QPoint());
        const QColor handle_colour = shown.pixelColor(at + handle.center());
        const QColor track_colour = shown.pixelColor(at + QPoint(handle.center().x(), handle.bottom() + 6));
        EXPECT_GE(test::contrast_of(handle_colour, track_colour), 3.0) << theme_name(dark);

        // The tab bar of the HTTP tabs and the request's sub-tabs: row by row, along the left edge of each tab,
        // some part of the active tab stands 3:1 apart from the same part of another.
        for (const char* name : {"tabBar", "requestTabs"}) {
            auto* tabs = find<QTabBar>(name);
            const int active = tabs->currentIndex();
            const int other = active == 0 ? 1 : 0;
            const QPoint origin = tabs->mapTo(window(), QPoint());
            const QRect a = tabs->tabRect(active).translated(origin);
            const QRect b = tabs->tabRect(other).translated(origin);
            double strongest = 1.0;
            for (int dy = 0; dy < std::min(a.height(), b.height()); ++dy) {
                for (int dx = 3; dx < 8; ++dx) {
                    strongest = std::max(strongest, test::contrast_of(shown.pixelColor(a.left() + dx, a.top() + dy),
                                                                      shown.pixelColor(b.left() + dx, b.top() + dy)));
                }
            }
            EXPECT_GE(strongest, 3.0) << theme_name(dark) << ' ' << name;
        }
        ASSERT_TRUE(save_screenshot(*window(), std::string("handles_and_tabs_") + theme_name(dark)));
        host.reset();
    }
}

// 2. The active method chip and a toggle that is on look selected: filled in the highlight colour, unlike the
// others.
TEST_F(Readability, ActiveChipsAndTogglesLookSelected) {
    for (bool dark : {true, false}) {
        start_with_history_list(dark);
        ASSERT_TRUE(click(find<QPushButton>("historyFilterPOST")));
        const QColor highlight = window()->palette().color(QPalette::Highlight);
        const test::ButtonLook chosen = test::look_of_button(find<QPushButton>("historyFilterPOST"));
        const test::ButtonLook other = test::look_of_button(find<QPushButton>("historyFilterGET"));
        EXPECT_LT(test::contrast_of(chosen.fill, highlight), 1.2) << theme_name(dark);
        EXPECT_GT(test::contrast_of(chosen.fill, other.fill), 1.5) << theme_name(dark);
        EXPECT_GE(chosen.content_contrast, readable_contrast) << theme_name(dark);
        ASSERT_TRUE(save_screenshot(*find<QWidget>("historyPanel"), std::string("history_chip_selected_") + theme_name(dark)));

        // The WebSocket toolbar: "[x] Auto-reconnect" once on, and the chosen log filter.
        host->dispatch(shell_msg::SetMode{RequestKind::WebSocket});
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

        // History rows: every text of the rows in view (method, URL, badges, status, duration, time), as drawn,
        // against the row's face.
        auto* list = find<QListView>("historyList");
        auto* model = static_cast<gui::HistoryRowsModel*>(list->model());
        const QImage drawn_rows = test::picture_of(list->viewport());
        int rows_in_view = 0;
        for (int r = 0; r < model->rowCount(); ++r) {
            const QRect row_rect = list->visualRect(model->index(r)).adjusted(0, 1, 0, -1);
            if (!list->viewport()->rect().contains(row_rect)) break;
            ++rows_in_view;
            const auto geometry = gui::history_row_geometry(row_rect, *model->row_at(r), list->font());
            for (const auto& text : gui::history_row_texts(geometry.open, *model->row_at(r), list->font())) {
                EXPECT_GE(test::text_contrast(drawn_rows, text.rect, geometry.open.left() + 3), readable_contrast)
                    << theme_name(dark) << " row " << r << ' ' << text.text.toStdString();
            }
        }
        EXPECT_GE(rows_in_view, 1) << theme_name(dark);

        host->dispatch(shell_msg::SetMode{RequestKind::WebSocket});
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
        host->dispatch(shell_msg::SetMode{mode});
        switch_theme_to(end_dark);
        EXPECT_TRUE(test::run_queued_work());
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
            switched.save(QString::fromStdString(fmt::format("{}/screenshots/theme_switched_{}.png", BRIMLET_BUILD_DIR, suffix)));
            fresh.save(QString::fromStdString(fmt::format("{}/screenshots/theme_fresh_{}.png", BRIMLET_BUILD_DIR, suffix)));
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
        // Cut in the middle: the end of the path stays in view.
        EXPECT_TRUE(texts[1].text.contains(QChar(0x2026))) << texts[1].text.toStdString();
        EXPECT_TRUE(texts[1].text.endsWith(QStringLiteral("=50"))) << texts[1].text.toStdString();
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
        // With no collection " Save Request" still answers: it says that a collection is needed.
        EXPECT_TRUE(save->isEnabled());
        ASSERT_TRUE(save_screenshot(*find<QWidget>("collectionsSidebar"), std::string("collections_empty_") + theme_name(dark)));

        // Enter in the new-collection input creates it.
        ASSERT_TRUE(test::type_into(find<QLineEdit>("newCollectionInput"), "Payments"));
        test::press_key(find<QLineEdit>("newCollectionInput"), Qt::Key_Return);
        ASSERT_EQ(host->state().collections_sidebar.collections.size(), 1u);
        EXPECT_EQ(host->state().collections_sidebar.collections[0].name, "Payments");
        ASSERT_TRUE(save->isEnabled());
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
        host->dispatch(shell_msg::SetMode{RequestKind::GraphQL});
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
    host->dispatch(shell_msg::SetMode{RequestKind::GraphQL});
    ASSERT_TRUE(test::run_queued_work());
    test::settle_events();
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
        host->dispatch(message::HttpTab{host->state().tabs.front().id, http_msg::RequestTabSelected{tab}});
        test::settle_events();
        expect_named("http tab " + std::to_string(static_cast<int>(tab)));
    }
    host->dispatch(shell_msg::SetMode{RequestKind::WebSocket});
    host->dispatch(message::WebSocket{ws_msg::ToggleHeaders{}});
    host->dispatch(message::WebSocket{ws_msg::ToggleAdvanced{}});
    host->dispatch(message::WebSocket{ws_msg::ToggleTlsOptions{}});
    test::settle_events();
    expect_named("websocket");
    host->dispatch(shell_msg::SetMode{RequestKind::GraphQL});
    for (GraphQLRequestTab tab : all_graphql_request_tabs) {
        host->dispatch(message::GraphQL{graphql_msg::RequestTabSelected{tab}});
        test::settle_events();
        expect_named("graphql tab " + std::to_string(static_cast<int>(tab)));
    }
    // The glyph-only buttons say what they do.
    EXPECT_EQ(find<QWidget>("newTabButton")->accessibleName(), "New Tab");
    EXPECT_EQ(find<QWidget>("createCollectionButton")->accessibleName(), "New Collection");
    EXPECT_EQ(find<QWidget>("historyExportButton")->accessibleName(), "Export");
}


// One icon set and tidy placings, in both themes: the key-value tables' padlocks and remove buttons are the icon
// font's, as the form tables' are, and the open and the closed padlock differ at a glance; "+ Add Field" sits
// right under its last row; the help panel's text keeps clear of the window's edge; the GraphQL timeout box says
// what it holds.
TEST_F(Readability, OneIconSetAndTidyPlacings) {
    for (bool dark : {true, false}) {
        BootedApp app = app_in(dark);
        HttpRequestView& tab = app.state.tabs.front();
        tab.document.headers.rows = {{"Accept", "*/*", 0, false}, {"Authorization", "Bearer t", 1, true}};
        tab.document.headers.next_id = 2;
        tab.request_tab = RequestTab::Headers;
        EnvironmentRecord environment{1, "Staging", {{"base", "http://127.0.0.1"}}, std::nullopt, {}};
        app.state.environments = {environment};
        app.state.active_environment = environment;
        app.state.show_help = true;
        start(std::move(app));
        const std::string theme = theme_name(dark);

        auto* table = find<QWidget>("headersTable");
        ASSERT_TRUE(table && table->isVisible());
        const auto locks = table->findChildren<gui::GlyphButton*>(QStringLiteral("lockButton"));
        const auto removes = table->findChildren<gui::GlyphButton*>(QStringLiteral("removeButton"));
        ASSERT_EQ(locks.size(), 2);
        ASSERT_EQ(removes.size(), 2);
        const QImage open_lock = test::picture_of(locks[0]);
        const QImage closed_lock = test::picture_of(locks[1]);
        ASSERT_EQ(open_lock.size(), closed_lock.size());
        EXPECT_GT(test::differing_share(open_lock, closed_lock), 0.3) << theme << ": the two padlocks look alike";
        EXPECT_GT(test::contrast_of(test::look_of_button(locks[1]).fill, test::look_of_button(locks[0]).fill), 1.5)
            << theme << ": the secret row's padlock is on";
        ASSERT_TRUE(save_screenshot(*table, "padlocks_" + theme));

        // The form table's remove button is the same x of the same font.
        host->dispatch(message::HttpTab{host->state().tabs.front().id,
                                        http_msg::RequestTabSelected{RequestTab::Body}});
        host->dispatch(message::HttpTab{host->state().tabs.front().id,
                                        body_msg::BodyModeSelected{BodyMode::FormUrlEncoded}});
        test::settle_events();
        auto* form_remove = find<gui::GlyphButton>("removeFieldButton");
        ASSERT_TRUE(form_remove && form_remove->isVisible());
        EXPECT_EQ(form_remove->glyph_text(), removes[0]->glyph_text());
        EXPECT_EQ(form_remove->size(), removes[0]->size());
        const QImage form_x = test::picture_of(form_remove);
        const QImage table_x = test::picture_of(removes[0]);
        EXPECT_LT(test::differing_share(form_x, table_x), 0.05) << theme << ": one x for both tables";

        // "+ Add Field" right under the last row.
        QWidget* last_row = nullptr;
        for (QWidget* row : host->window().findChildren<QWidget*>(QStringLiteral("formRow"))) {
            if (row->isVisible() && (!last_row || row->mapTo(window(), QPoint()).y() > last_row->mapTo(window(), QPoint()).y())) {
                last_row = row;
            }
        }
        ASSERT_NE(last_row, nullptr);
        auto* add = find<QWidget>("addFieldButton");
        const int gap = add->mapTo(window(), QPoint()).y() - (last_row->mapTo(window(), QPoint()).y() + last_row->height());
        EXPECT_GE(gap, 0) << theme;
        EXPECT_LE(gap, 16) << theme << ": " << gap << " pixels under the last row";
        ASSERT_TRUE(save_screenshot(*find<QWidget>("requestEditor"), "add_field_" + theme));

        // The help panel's lines start where the header's controls do, clear of the window's edge.
        auto* help = find<QLabel>("helpLine0");
        ASSERT_TRUE(help && help->isVisible());
        EXPECT_EQ(help->mapTo(window(), QPoint()).x(), find<QWidget>("newTabButton")->mapTo(window(), QPoint()).x());

        // The GraphQL timeout box names what it holds, for the eye and for screen readers.
        host->dispatch(shell_msg::SetMode{RequestKind::GraphQL});
        test::settle_events();
        auto* timeout = find<QLineEdit>("graphqlTimeoutInput");
        EXPECT_TRUE(timeout->toolTip().contains(QStringLiteral("Timeout")));
        EXPECT_TRUE(timeout->toolTip().contains(QStringLiteral("seconds")));
        EXPECT_TRUE(timeout->accessibleName().contains(QStringLiteral("Timeout")));
        host.reset();
    }
}

// Every text a view shows, measured in its drawn pixels against what it stands on (test::text_contrast), in both
// themes: labels, buttons, pickers, and the texts the lists draw themselves (history rows, the schema's kind tags,
// the WebSocket log's lines).
struct EveryText : Readability {
    std::vector<std::string> faults;

    void expect(double contrast, double needed, const std::string& what) {
        if (contrast > 0 && contrast < needed) faults.push_back(what + ": " + std::to_string(contrast));
    }
    static bool glyphs_only(const QWidget* widget) { return widget->font().family() == gui::icon_font(12).family(); }

    // The labels, buttons and pickers on screen, as the window shows them.
    void measure_controls(const std::string& where) {
        const QImage shown = window()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        for (QLabel* label : window()->findChildren<QLabel*>()) {
            if (!label->isVisible() || label->text().trimmed().isEmpty()) continue;
            const QRect rect = test::visible_rect(label, window());
            if (rect.width() < 4 || rect.height() < 4) continue;
            // An icon is not text: 3:1, as any other mark.
            expect(test::text_contrast(shown, rect, test::dominant_color(shown, rect)),
                   glyphs_only(label) ? 3.0 : readable_contrast,
                   where + " label \"" + label->text().left(30).toStdString() + '"');
        }
        for (QAbstractButton* button : window()->findChildren<QAbstractButton*>()) {
            if (!button->isVisible() || !button->isEnabled()) continue;
            const QRect rect = test::visible_rect(button, window());
            if (rect.width() < 12 || rect != QRect(button->mapTo(window(), QPoint()), button->size())) continue;
            expect(test::text_contrast(shown, rect.adjusted(6, 3, -4, -3), rect.left() + 3), readable_contrast,
                   where + " button " + test::describe(button));
        }
        for (QComboBox* combo : window()->findChildren<QComboBox*>()) {
            if (!combo->isVisible() || !combo->isEnabled()) continue;
            const QRect rect = test::visible_rect(combo, window());
            if (rect != QRect(combo->mapTo(window(), QPoint()), combo->size())) continue;
            expect(test::text_contrast(shown, rect.adjusted(6, 3, -26, -3), rect.left() + 3), readable_contrast,
                   where + " picker " + test::describe(combo) + " \"" +
                       (combo->currentIndex() < 0 ? combo->placeholderText() : combo->currentText()).toStdString() + '"');
        }
    }
};

TEST_F(EveryText, ReadsInItsPixelsInBothThemes) {
    for (bool dark : {true, false}) {
        const std::string theme = theme_name(dark);
        // The HTTP tab with an environment's help, both side panels, a history entry's details and collections.
        BootedApp app = app_in(dark);
        fill_history(app);
        fill_collections(app);
        app.state.show_history = true;
        app.state.show_collections = true;
        EnvironmentRecord environment{1, "Staging", {{"base", "http://127.0.0.1"}}, std::nullopt, {}};
        app.state.environments = {environment};
        app.state.environment_editor.environments = {environment};
        app.state.show_help = true;
        app.state.graphql_view.schema = large_schema();
        app.state.graphql_view.request_tab = GraphQLRequestTab::Schema;
        app.state.graphql_view.selected_type = "Query";
        for (int i = 0; i < 6; ++i) {
            app.state.websocket_view.message_log.push_back(
                {i % 2 ? "<" : ">", i % 3 == 0 ? WsMessageType::Binary : WsMessageType::Text,
                 i % 3 == 0 ? "48 65 6C 6C 6F" : R"({"n":)" + std::to_string(i) + "}", std::to_string(1765000000 + i)});
        }
        app.state.websocket_view.log_appended = app.state.websocket_view.message_log.size();
        start(std::move(app));
        window()->resize(1366, 768);
        test::settle_events();
        measure_controls("http " + theme);
        // The environment picker with no environment chosen shows "No Environment".
        ASSERT_EQ(find<QComboBox>("environmentPickList")->currentIndex(), -1);
        ASSERT_TRUE(save_screenshot(*window(), "texts_http_" + theme));

        // With an environment chosen, its help under the header.
        ASSERT_TRUE(test::choose(find<QComboBox>("environmentPickList"), QStringLiteral("Staging")));
        test::settle_events();
        ASSERT_TRUE(find<QWidget>("helpPanel")->isVisible());
        measure_controls("http with help " + theme);

        // The schema explorer's kind tags, each against its entry's face.
        host->dispatch(shell_msg::SetMode{RequestKind::GraphQL});
        test::settle_events();
        measure_controls("graphql " + theme);
        auto* types = find<QListView>("schemaTypeList");
        const QImage type_rows = test::picture_of(types->viewport());
        QFont tag_font = types->font();
        tag_font.setPixelSize(11);
        for (int row = 0; row < 6; ++row) {
            const QRect rect = types->visualRect(types->model()->index(row, 0)).adjusted(0, 1, 0, -1);
            const QString tag = types->model()->index(row, 0).data(gui::graphql_tab::TypeListModel::TagRole).toString();
            const QRect tag_rect(rect.left() + 10, rect.top() + 5, QFontMetrics(tag_font).horizontalAdvance(tag),
                                 rect.height() - 10);
            expect(test::text_contrast(type_rows, tag_rect, rect.left() + 3), readable_contrast,
                   "graphql " + theme + " kind tag " + tag.toStdString());
        }
        ASSERT_TRUE(save_screenshot(*find<QWidget>("graphqlArea"), "texts_graphql_" + theme));

        // The WebSocket log: each entry's meta line (time and size) under its body, on the log's base.
        host->dispatch(shell_msg::SetMode{RequestKind::WebSocket});
        test::settle_events();
        measure_controls("websocket " + theme);
        auto* log = find<QListView>("websocketLog");
        const QImage log_rows = test::picture_of(log->viewport());
        QFont meta_font = log->font();
        meta_font.setPixelSize(10);
        const int meta_height = QFontMetrics(meta_font).lineSpacing();
        for (int row = 0; row < log->model()->rowCount(); ++row) {
            const QRect rect = log->visualRect(log->model()->index(row, 0));
            const QRect meta(rect.left(), rect.bottom() - meta_height - 2, rect.width(), meta_height);
            expect(test::text_contrast(log_rows, meta, rect.right() - 2), readable_contrast,
                   "websocket " + theme + " log meta line " + std::to_string(row));
        }
        ASSERT_TRUE(save_screenshot(*find<QWidget>("websocketArea"), "texts_websocket_" + theme));

        // The environment manager: its picker's "Select an environment", then a deletion asked.
        host->dispatch(env_msg::SetEnvironmentManagerOpen{true});
        test::settle_events();
        measure_controls("environments " + theme);
        host->dispatch(env_msg::SelectEditedEnvironment{1});
        host->dispatch(env_msg::AskDeleteEnvironment{1});
        test::settle_events();
        ASSERT_TRUE(find<QWidget>("confirmDeleteButton")->isVisible());
        measure_controls("environments deleting " + theme);
        ASSERT_TRUE(save_screenshot(*window(), "texts_environments_" + theme));
        host.reset();
    }
    for (const std::string& fault : faults) ADD_FAILURE() << fault;
}

}  // namespace
}  // namespace brimlet
