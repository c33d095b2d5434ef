// The details of a history row of a few hundred megabytes, opened in the real window with the row's eye button: the
// beginning of the stored response shows with the viewer's notice, read and shown at the cost of that beginning.
#include <QLabel>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>

#include "gui/history_panel.hpp"
#include "gui_fixture.hpp"
#include "history_input.hpp"
#include "real_input.hpp"
#include "support/huge_history_row.hpp"
#include "support/peak_memory.hpp"
#include "support/temp_dir.hpp"
#include "ui/handlers/history.hpp"

namespace brimlet {
namespace {

constexpr const char* huge_url = "http://127.0.0.1/huge";

struct LargeHistoryRow : test::HostFixture {
    test::TempDir data;
    test::HugeHistoryRow huge;

    void SetUp() override {
        HostFixture::SetUp();
        BootedApp app = test::boot_on_file(data.path, secrets.store);
        // Written straight into the file, as a raised body limit or another copy of the program may leave it.
        huge = test::insert_huge_history_row(app.services.db, huge_url, 200'000'000);
        reload_history_entries(app.state, app.services);
        start(std::move(app));
        ASSERT_TRUE(test::click(find<QPushButton>("historyButton")));
    }
};

TEST_F(LargeHistoryRow, DetailsShowTheBeginningWithTheNotice) {
    auto* body = find<QPlainTextEdit>("historyDetailsBody");
    ASSERT_NE(body, nullptr);
    test::PeakMemory peak;
    ASSERT_TRUE(test::click_history_row(find<QListView>("historyList"), huge_url, &gui::HistoryRowGeometry::details));
    ASSERT_TRUE(test::wait_for([&] { return body->isVisible() && !body->toPlainText().isEmpty(); }));
    EXPECT_LT(peak.added_bytes(), 128u << 20);

    EXPECT_EQ(find<QLabel>("historyDetailsBodyLabel")->text(), QStringLiteral("Response data (raw):"));
    const QString text = body->toPlainText();
    const std::string shown = huge.start + std::string(200'000 - huge.start.size(), '0') +
                              "\n\n--- Response truncated (" + std::to_string(huge.stored_bytes) + " bytes total) ---";
    EXPECT_EQ(text.toStdString(), shown);

    // Closing and opening them again reads the beginning again, no more.
    ASSERT_TRUE(test::click(find<QPushButton>("historyDetailsClose")));
    ASSERT_TRUE(test::wait_for([&] { return !body->isVisible(); }));
    ASSERT_TRUE(test::click_history_row(find<QListView>("historyList"), huge_url, &gui::HistoryRowGeometry::details));
    ASSERT_TRUE(test::wait_for([&] { return body->isVisible(); }));
    EXPECT_LT(peak.added_bytes(), 128u << 20);
}

}  // namespace
}  // namespace brimlet
