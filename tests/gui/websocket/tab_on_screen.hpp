#pragma once

// The WebSocket tab on screen, chosen with the mode picker as a user chooses it, with the keep-alive off.

#include <chrono>
#include <string>
#include <vector>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "gui/gui_fixture.hpp"
#include "gui/kit/glyph_button.hpp"
#include "gui/real_input.hpp"
#include "storage/history.hpp"

namespace brimlet {

struct WebSocketTabOnScreen : test::HostFixture {
    void SetUp() override {
        HostFixture::SetUp();
        start();
        host->window().activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&host->window()));
        ASSERT_TRUE(test::choose(find<QComboBox>("modePickList"), QStringLiteral("WebSocket")));
        ASSERT_EQ(host->state().mode, RequestKind::WebSocket);
        // The keep-alive stays out of the log unless a test asks for it.
        ASSERT_TRUE(click(find<QPushButton>("advancedToggle")));
        ASSERT_TRUE(test::type_into(field("pingInterval"), QStringLiteral("0")));
    }

    QLineEdit* field(const char* name) { return find<QLineEdit>(name); }
    gui::GlyphButton* button(const char* name) { return find<gui::GlyphButton>(name); }
    QString state_line() { return find<QLabel>("connectionState")->text(); }
    ::testing::AssertionResult click(QWidget* widget) { return test::click(widget); }
    const WebSocketView& view() { return host->state().websocket_view; }

    ::testing::AssertionResult connect_to(const std::string& url) {
        if (auto typed = test::type_into(field("websocketUrl"), QString::fromStdString(url)); !typed) return typed;
        return click(button("connectButton"));
    }
    bool state_reads(const QString& text, std::chrono::milliseconds limit = std::chrono::seconds(10)) {
        return test::wait_for([&] { return state_line() == text; }, limit);
    }
    std::vector<HistoryRecord> rows() {
        auto listed = list_history(host->services().db);
        return listed ? *listed : std::vector<HistoryRecord>{};
    }
};

}  // namespace brimlet
