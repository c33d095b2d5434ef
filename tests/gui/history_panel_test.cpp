/*
 * Drives a history panel view on its own, without an application host: a hand-built panel state
 * goes in through render, and the messages the controls send are collected in a list instead of
 * being applied. A click therefore changes nothing in the state until a test edits it and renders
 * again. The tests check widget visibility, label texts and the exact order of messages, then save
 * pictures in both themes and at a narrow width. Expected ids, counts and durations come from the
 * sample entries, so changing those changes the expectations.
 */
#include <filesystem>

#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>

#include "data/json_forms.hpp"
#include "gui/history_panel.hpp"
#include "gui/theme.hpp"
#include "confirm_input.hpp"
#include "gui_fixture.hpp"
#include "look.hpp"

namespace brimlet {
namespace {

// Duration and timestamp are derived from the id, which keeps them fixed between runs: id 6 gives
// 46 ms and 1765000006. Without a status there is no duration either.
HistoryEntry entry(std::int32_t id, std::string method, std::string url, std::optional<std::uint16_t> status) {
    HistoryEntry e;
    e.id = id;
    e.method = std::move(method);
    e.url = std::move(url);
    e.status = status;
    e.duration_ms = status ? std::optional<std::int64_t>(40 + id) : std::nullopt;
    e.timestamp = std::to_string(1765000000 + id);
    // Marks the entry as matching the search; a test that wants it filtered out clears the flag
    // itself.
    e.text_match = true;
    return e;
}

// Entries run from the highest id to the lowest, so row 0 is id 6 and row 2 is id 4. Tests address
// rows by index and expect messages by id, so both must stay in step.
HistoryPanel sample_panel() {
    HistoryPanel panel;
    panel.entries = {entry(6, "GET", "https://api.example.com/users?page=2&limit=50", 200),
                     entry(5, "POST", "https://api.example.com/users", 201),
                     entry(4, "DELETE", "https://api.example.com/users/17", 404),
                     entry(3, "PUT", "https://api.example.com/users/3", 500),
                     entry(2, "GRAPHQL", "https://api.example.com/graphql", std::nullopt),
                     entry(1, "WS", "wss://echo.example.com/socket", std::nullopt)};
    panel.entries[1].has_body = true;
    panel.entries[1].has_auth = true;
    panel.entries[3].has_multipart = true;
    panel.entries[3].has_body = true;
    // Puts the DELETE entry at row 2 into its confirmation state, which the confirm and cancel
    // clicks on that row rely on.
    panel.deleting_entry = 4;
    HttpResponse response;
    response.status = 200;
    response.headers = {{"Content-Type", "application/json"}, {"X-Request-Id", "abc-123"}};
    response.body = "{\"users\":[{\"id\":1,\"name\":\"Ada\"},{\"id\":2,\"name\":\"Linus\"}]}";
    response.size = response.body.size();
    HistoryRecord details = history_record_of(panel.entries[0]);
    // The details hold the response in serialized form, and the view has to read it back to show
    // the body.
    details.response_data = serialize_http_response(response);
    panel.details_entry = details;
    return panel;
}

// The inherited host stays null because start is not called, so lookups go through child and not
// through the fixture's find.
struct HistoryPanelWidget : test::HostFixture {
    std::vector<Message> sent;
    std::unique_ptr<gui::HistoryPanelView> view;

    void SetUp() override {
        // Creates the QApplication, which must exist before any widget is constructed.
        test::HostFixture::SetUp();
        view = std::make_unique<gui::HistoryPanelView>([this](Message m) { sent.push_back(std::move(m)); });
        view->resize(520, 760);
        view->show();
    }
    template <class T>
    T* child(const char* name) {
        return view->findChild<T*>(QString::fromLatin1(name));
    }
    // Clicks the centre of one part of a listed row.
    void click_row(int row, QRect gui::HistoryRowGeometry::*part) {
        QListView* list = view->list();
        const QRect rect = list->visualRect(list->model()->index(row, 0));
        auto* model = static_cast<gui::HistoryRowsModel*>(list->model());
        const auto geometry = gui::history_row_geometry(rect.adjusted(0, 1, 0, -1), *model->row_at(row), list->font());
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, (geometry.*part).center());
    }
};

TEST_F(HistoryPanelWidget, EmptyShowsOnlyHeaderSearchAndText) {
    view->render(HistoryPanel{});
    EXPECT_TRUE(child<QLabel>("historyEmptyText")->isVisible());
    EXPECT_FALSE(child<QListView>("historyList")->isVisible());
    EXPECT_FALSE(child<QPushButton>("historyClearButton")->isEnabled());
    EXPECT_FALSE(child<QPushButton>("historyExportButton")->isEnabled());
    // A click on the disabled button must send nothing; the empty list also shows that rendering
    // alone sends no message.
    QTest::mouseClick(child<QPushButton>("historyExportButton"), Qt::LeftButton);
    EXPECT_TRUE(sent.empty());
}

TEST_F(HistoryPanelWidget, ControlsSendTheirMessages) {
    HistoryPanel panel = sample_panel();
    view->render(panel);
    EXPECT_EQ(child<QLabel>("historyCount")->text(), "6/6");
    EXPECT_EQ(view->list()->model()->rowCount(), 6);
    // Each keystroke sends its own search message, hence "a" and then "ab" in the expected list.
    // Nothing applies them, so all six rows stay for the clicks below.
    QTest::keyClicks(child<QLineEdit>("historySearch"), "ab");
    QTest::mouseClick(child<QPushButton>("historyFilterPOST"), Qt::LeftButton);
    QTest::mouseClick(child<QPushButton>("historyClearButton"), Qt::LeftButton);
    QTest::mouseClick(child<QPushButton>("historyExportButton"), Qt::LeftButton);
    QTest::mouseClick(child<QPushButton>("historyDetailsClose"), Qt::LeftButton);
    click_row(0, &gui::HistoryRowGeometry::open);
    click_row(0, &gui::HistoryRowGeometry::details);
    click_row(0, &gui::HistoryRowGeometry::ask_delete);
    // The confirm click counts only once the delete guard is armed, so the test waits for it
    // before clicking.
    ASSERT_TRUE(test::wait_until_armed(view.get(), "historyRowDeleteGuard"));
    click_row(2, &gui::HistoryRowGeometry::confirm_delete);
    click_row(2, &gui::HistoryRowGeometry::cancel_delete);
    const std::vector<Message> expected = {
        message::History{history_msg::HistorySearchChanged{"a"}},
        message::History{history_msg::HistorySearchChanged{"ab"}},
        message::History{history_msg::HistoryMethodFilter{"POST"}},
        message::History{history_msg::AskClearHistory{}},
        message::History{history_msg::ExportHistory{}},
        message::History{history_msg::CloseHistoryDetails{}},
        message::History{history_msg::OpenHistoryEntry{6}},
        message::History{history_msg::ShowHistoryDetails{6}},
        message::History{history_msg::AskDeleteHistoryEntry{6}},
        message::History{history_msg::ConfirmDeleteHistoryEntry{4}},
        message::History{history_msg::CancelDeleteHistoryEntry{}},
    };
    // Compares the whole sequence, so a missing, extra or reordered message fails.
    EXPECT_EQ(sent, expected);

    // Details show the stored response; the confirmation replaces the clear button.
    EXPECT_EQ(child<QLabel>("historyDetailsSummary")->text(), "  200  46ms");
    EXPECT_TRUE(child<QPlainTextEdit>("historyDetailsBody")->toPlainText().startsWith("{\"users\""));
    panel.confirm_clear = true;
    // No handler runs here to match entries against the query, so the flags are cleared by hand
    // along with it. None of six matching gives "0/6".
    panel.search_query = "zzz";
    for (auto& e : panel.entries) e.text_match = false;
    view->render(panel);
    EXPECT_FALSE(child<QPushButton>("historyClearButton")->isVisible());
    EXPECT_TRUE(child<QWidget>("historyConfirmClear")->isVisible());
    EXPECT_EQ(child<QLabel>("historyNoResults")->text(), "No results for \"zzz\"");
    EXPECT_EQ(child<QLabel>("historyCount")->text(), "0/6");
}

TEST_F(HistoryPanelWidget, ScreenshotsInBothThemes) {
    HistoryPanel panel = sample_panel();
    panel.method_filter = "GET";
    panel.entries.erase(panel.entries.begin() + 1);  // any list: the local filter only shows GET rows otherwise
    panel.method_filter.clear();
    panel.confirm_clear = true;
    const std::filesystem::path folder = std::filesystem::path(BRIMLET_BUILD_DIR) / "screenshots";
    std::filesystem::create_directories(folder);
    for (bool dark : {true, false}) {
        gui::apply_theme(dark);
        ASSERT_TRUE(test::run_queued_work());  // the restyling after a theme switch runs on a later turn
        view->render(panel);
        // Lets work queued by the render finish before the picture is taken.
        ASSERT_TRUE(test::run_queued_work());
        const QImage image = view->grab().toImage();
        const auto file = folder / (dark ? "history_panel_dark.png" : "history_panel_light.png");
        ASSERT_TRUE(image.save(QString::fromStdString(file.string()))) << file;
        EXPECT_GT(std::filesystem::file_size(file), 1000u);
        EXPECT_TRUE(test::shows_in_theme(*view, dark));
    }
    // The theme outlives this test, so dark is set again after the light pass.
    gui::apply_theme(true);
}

// At a width of 256 the title and the header buttons compete for the same row.
TEST_F(HistoryPanelWidget, NarrowPanelKeepsHeaderButtonsOffTheTitle) {
    view->resize(256, 600);
    view->render(sample_panel());
    ASSERT_TRUE(test::run_queued_work());
    QLabel* title = nullptr;
    // The title is found by its text, so rewording it makes the null check below fail.
    for (auto* label : view->findChildren<QLabel*>())
        if (label->text() == "History") title = label;
    ASSERT_NE(title, nullptr);
    for (const char* name : {"historyClearButton", "historyExportButton"}) {
        auto* button = child<QPushButton>(name);
        // Button and title positions are both mapped into the view's coordinates, since positions
        // relative to different parents could not be compared.
        const QRect rect(button->mapTo(view.get(), QPoint(0, 0)), button->size());
        EXPECT_FALSE(rect.intersects(QRect(title->mapTo(view.get(), QPoint(0, 0)), title->size()))) << name;
        EXPECT_LE(rect.right(), view->width()) << name;
    }
    const auto file = std::filesystem::path(BRIMLET_BUILD_DIR) / "screenshots" / "history_panel_narrow.png";
    // Saving an image does not create folders, and this test may run before the one that also
    // makes this folder.
    std::filesystem::create_directories(file.parent_path());
    ASSERT_TRUE(view->grab().toImage().save(QString::fromStdString(file.string())));
}

}  // namespace
}  // namespace brimlet
