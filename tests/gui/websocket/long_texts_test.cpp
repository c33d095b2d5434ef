// Long texts in the WebSocket tab of a 1024x768 window: a long header value, a long failure and a long close reason
// from loopback peers. The tab stays inside the window, Ping, the close reason and Close stay on screen, and each
// status text shows whole on hover.

#include <chrono>
#include <string>

#include <QScrollArea>
#include <QToolTip>

#include "gui/look.hpp"
#include "support/raw_ws_peer.hpp"
#include "websocket_window.hpp"

namespace brimlet {
namespace {

using namespace std::chrono_literals;
using test::RawWsPeer;

struct WebSocketLongTexts : test::WebSocketWindow {
    QWidget& window() { return host->window(); }

    // Ping, the close reason and Close are whole on screen, and the tab scrolls no sideways.
    ::testing::AssertionResult close_row_on_screen() {
        test::settle_events();
        for (const char* name : {"sendPing", "closeReason", "sendClose"}) {
            auto* widget = find<QWidget>(name);
            const QRect at(widget->mapTo(&window(), QPoint(0, 0)), widget->size());
            if (!window().rect().contains(at)) {
                return ::testing::AssertionFailure() << name << " lies outside the window at " << at.x() << ","
                                                     << at.y() << " " << at.width() << "x" << at.height();
            }
            if (auto whole = test::wholly_visible(widget); !whole) return whole;
        }
        for (QScrollArea* area : find<QWidget>("websocketArea")->findChildren<QScrollArea*>()) {
            if (area->horizontalScrollBar()->isVisible()) return ::testing::AssertionFailure() << "the tab scrolls sideways";
            if (area->verticalScrollBar()->isVisible()) return ::testing::AssertionFailure() << "the tab scrolls";
        }
        return ::testing::AssertionSuccess();
    }

    // The pointer rests on the widget until a tooltip shows; its text, or empty.
    QString hover(QWidget* widget) {
        QToolTip::hideText();
        QTest::mouseMove(window().windowHandle(), widget->mapTo(&window(), widget->rect().center()));
        if (!test::wait_for([] { return QToolTip::isVisible(); }, 3s)) return {};
        return QToolTip::text();
    }

    void screenshots(const std::string& name) {
        for (bool dark : {true, false}) {
            if (host->state().dark_mode != dark) {
                ASSERT_TRUE(click(find<QPushButton>("themeButton")));
            }
            ASSERT_TRUE(test::run_queued_work());
            EXPECT_TRUE(test::save_screenshot(window(), name + (dark ? "_dark" : "_light")));
        }
    }
};

TEST_F(WebSocketLongTexts, TheCloseRowStaysOnScreenWhateverTheTextsSay) {
    window().resize(1024, 768);
    ASSERT_TRUE(test::run_queued_work());
    ASSERT_EQ(window().size(), QSize(1024, 768));

    // A header value far wider than the window.
    std::string value;
    while (value.size() < 900) value += "token-" + std::to_string(value.size()) + ".";
    ASSERT_TRUE(click(find<QPushButton>("headersToggle")));
    ASSERT_TRUE(test::type_into(field("headerName"), QStringLiteral("X-Long")));
    ASSERT_TRUE(test::paste_into(field("headerValue"), QString::fromStdString(value)));
    ASSERT_TRUE(click(find<QPushButton>("addHeader")));
    QLabel* header = nullptr;
    for (QLabel* label : find<QWidget>("websocketArea")->findChildren<QLabel*>()) {
        if (label->text().startsWith(QStringLiteral("X-Long: "))) header = label;
    }
    ASSERT_TRUE(header);
    EXPECT_TRUE(close_row_on_screen());
    EXPECT_EQ(hover(header).toStdString(), "X-Long: " + value);

    // A refusal whose reason runs on and on.
    std::string reason;
    while (reason.size() < 900) reason += "the gateway refuses this upgrade for a reason it explains at length ";
    RawWsPeer refusing({.answer = "HTTP/1.1 403 " + reason + "\r\nContent-Length: 0\r\n\r\n"});
    ASSERT_TRUE(connect_to(refusing.url()));
    ASSERT_TRUE(test::wait_for([&] { return state_line().startsWith(QStringLiteral("Error: ")); })) << state_line().toStdString();
    EXPECT_TRUE(state_line().contains(QString::fromStdString(reason))) << state_line().toStdString();
    EXPECT_TRUE(close_row_on_screen());
    auto* state = find<QLabel>("connectionState");
    EXPECT_EQ(hover(state), state_line());
    screenshots("websocket_long_failure");

    // The longest close reason a server can give (123 bytes).
    std::string close_reason;
    while (close_reason.size() < 115) close_reason += "going away ";
    close_reason.resize(123, 'x');
    RawWsPeer closing({.after_upgrade = RawWsPeer::frame(0x88, std::string("\x0F\xA1", 2) + close_reason)});
    ASSERT_TRUE(connect_to(closing.url()));
    ASSERT_TRUE(test::wait_for([&] { return state_line().startsWith(QStringLiteral("Disconnected: ")); }))
        << state_line().toStdString();
    EXPECT_TRUE(state_line().contains(QString::fromStdString(close_reason))) << state_line().toStdString();
    EXPECT_TRUE(close_row_on_screen());
    // As much as a server can say shows whole.
    EXPECT_TRUE(test::whole_text_shows(state));
    screenshots("websocket_long_close_reason");
}

}  // namespace
}  // namespace brimlet
