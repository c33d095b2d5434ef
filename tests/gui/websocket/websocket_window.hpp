#pragma once

// The real window in WebSocket mode, on a database file of its own, driven as a user drives it.

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <SQLiteCpp/SQLiteCpp.h>

#include "gui/gui_fixture.hpp"
#include "gui/kit/glyph_button.hpp"
#include "gui/real_input.hpp"
#include "storage/database.hpp"
#include "support/temp_dir.hpp"

namespace brimlet::test {

// One row of request_history as the database file holds it, read with SQLite's own reader.
struct StoredRow {
    std::string method;
    std::string url;
    std::optional<int> status;
    std::optional<std::string> request_data;
    std::optional<std::string> response_data;
};

struct WebSocketWindow : HostFixture {
    TempDir data;

    // What a test puts into the state or the database before the window starts.
    virtual void before_start(BootedApp&) {}

    void SetUp() override {
        HostFixture::SetUp();
        BootedApp app = boot_on_file(data.path, secrets.store);
        before_start(app);
        start(std::move(app));
        host->window().activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&host->window()));
        ASSERT_TRUE(choose(find<QComboBox>("modePickList"), QStringLiteral("WebSocket")));
        ASSERT_EQ(host->state().mode, RequestKind::WebSocket);
        // The keep-alive stays out of the log unless a test asks for it.
        ASSERT_TRUE(click(find<QPushButton>("advancedToggle")));
        ASSERT_TRUE(type_into(field("pingInterval"), QStringLiteral("0")));
    }

    QLineEdit* field(const char* name) { return find<QLineEdit>(name); }
    gui::GlyphButton* button(const char* name) { return find<gui::GlyphButton>(name); }
    QString state_line() { return find<QLabel>("connectionState")->text(); }
    ::testing::AssertionResult click(QWidget* widget) { return test::click(widget); }
    const WebSocketView& view() { return host->state().websocket_view; }

    ::testing::AssertionResult connect_to(const std::string& url) {
        if (auto typed = type_into(field("websocketUrl"), QString::fromStdString(url)); !typed) return typed;
        return click(button("connectButton"));
    }
    bool state_reads(const QString& text, std::chrono::milliseconds limit = std::chrono::seconds(10)) {
        return wait_for([&] { return state_line() == text; }, limit);
    }
    // Types the text into the composer and presses Send.
    ::testing::AssertionResult send_text(const QString& text) {
        if (auto typed = type_into(field("messageComposer"), text); !typed) return typed;
        return click(button("sendText"));
    }

    // The history rows in the database file, oldest first.
    std::vector<StoredRow> rows() {
        SQLite::Database file((data.path / std::string(database_file_name)).string(), SQLite::OPEN_READONLY);
        SQLite::Statement query(file,
                                "SELECT method, url, status, request_data, response_data FROM request_history ORDER BY id");
        const auto text = [&](int column) -> std::optional<std::string> {
            if (query.getColumn(column).isNull()) return std::nullopt;
            return query.getColumn(column).getString();
        };
        std::vector<StoredRow> found;
        while (query.executeStep()) {
            std::optional<int> status;
            if (!query.getColumn(2).isNull()) status = query.getColumn(2).getInt();
            found.push_back(StoredRow{query.getColumn(0).getString(), query.getColumn(1).getString(), status, text(3),
                                      text(4)});
        }
        return found;
    }
};

}  // namespace brimlet::test
