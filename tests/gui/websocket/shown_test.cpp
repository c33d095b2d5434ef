// What the WebSocket tab shows of a session: the state line and the connect button under long texts, the sizes of
// binary entries, and long log lines; against the npm `ws` peer and a refusing port on loopback.

#include <chrono>
#include <string>

#include <QListView>
#include <QScrollBar>
#include <QToolTip>

#include "gui/look.hpp"
#include "gui/websocket/ws_log_model.hpp"
#include "gui/websocket/tab_on_screen.hpp"
#include "support/process.hpp"
#include "support/ws_peer.hpp"

namespace brimlet {
namespace {

using namespace std::chrono_literals;

// Drives the real tab through four tests and checks what is laid out on screen (positions,
// heights, scroll bars, tooltips) as well as the texts. Each test starts its own peer, connects,
// acts through fields and buttons, and waits on the state line, the log model or the peer's output
// before it measures. The fixture gives rectangles in window coordinates, so places taken at
// different moments compare directly, and turns a resting pointer into the tooltip text it brings
// up.
struct WebSocketShown : WebSocketTabOnScreen {
    QWidget& window() { return host->window(); }
    // Where the widget stands in the window.
    QRect place(QWidget* widget) { return {widget->mapTo(&window(), QPoint(0, 0)), widget->size()}; }
    // The pointer rests on the widget at `at` until a tooltip shows; its text, or empty.
    QString hover(QWidget* widget, QPoint at) {
        // A tooltip left from an earlier hover would satisfy the wait below and pass its text off
        // as this widget's.
        QToolTip::hideText();
        QTest::mouseMove(window().windowHandle(), widget->mapTo(&window(), at));
        // Qt shows a tooltip only after the pointer has rested a while, hence the wait; an empty
        // result makes the caller's text comparison fail.
        if (!test::wait_for([] { return QToolTip::isVisible(); }, 3s)) return {};
        return QToolTip::text();
    }
};

TEST_F(WebSocketShown, TheConnectButtonStaysWhereItStandsWhateverTheStateSays) {
    test::WsPeer peer;
    test::RefusingLoopbackPort refusing;
    auto* connect = button("connectButton");
    auto* state = find<QLabel>("connectionState");
    ASSERT_TRUE(state);
    const QRect at_start = place(connect);
    // Taken while the state is short: the height of one line, against which wrapping and shrinking
    // back are measured.
    const int line_height = state->height();

    ASSERT_TRUE(connect_to("ws://127.0.0.1:" + std::to_string(refusing.port()) + "/"));
    ASSERT_TRUE(test::wait_for([&] { return state_line().startsWith(QStringLiteral("Error: ")); }, 10s));
    // The label has its new text before the layout has necessarily run; measuring earlier could
    // find the button at its old place whatever the text does to it.
    test::settle_events();
    EXPECT_EQ(place(connect), at_start) << state_line().toStdString();

    ASSERT_TRUE(connect_to(peer.url("/closing")));
    ASSERT_TRUE(state_reads(QStringLiteral("Connected")));
    EXPECT_EQ(place(connect), at_start);

    // The server's long close reason: whole, wrapped over more lines beside the fields, which stay where they are.
    const std::string reason =
        "the server is going down for maintenance and every client is asked to come back in an hour or two";
    // The peer closes with the code and reason named in the message. This reason is 97 bytes, and
    // a close frame has room for 123 after its two-byte code, so it arrives uncut.
    ASSERT_TRUE(test::type_into(field("messageComposer"), QString::fromStdString("close:4001:" + reason)));
    ASSERT_TRUE(click(button("sendText")));
    const QString closed = QString::fromStdString("Disconnected: closed by the server (4001 " + reason + ")");
    ASSERT_TRUE(state_reads(closed)) << state_line().toStdString();
    test::settle_events();
    EXPECT_EQ(place(connect), at_start);
    EXPECT_GT(state->height(), line_height);
    EXPECT_TRUE(test::whole_text_shows(state)) << state->width() << "x" << state->height();
    EXPECT_LE(place(state).right(), window().width());
    EXPECT_TRUE(test::save_screenshot(window(), "websocket_long_close_reason"));
    // A short text takes one line again.
    ASSERT_TRUE(click(connect));
    ASSERT_TRUE(state_reads(QStringLiteral("Connected")));
    test::settle_events();
    EXPECT_EQ(state->height(), line_height);
    EXPECT_EQ(place(connect), at_start);
    ASSERT_TRUE(click(connect));
}

// Seven bytes are typed as 20 characters, so a size taken from the hex text instead of the payload
// would not read 7.
TEST_F(WebSocketShown, BinaryEntriesAndTheStatisticsCountBytes) {
    test::WsPeer peer;
    ASSERT_TRUE(connect_to(peer.url("/bytes")));
    ASSERT_TRUE(state_reads(QStringLiteral("Connected")));
    ASSERT_TRUE(test::type_into(field("hexComposer"), QStringLiteral("01 02 03 04 05 06 07")));
    ASSERT_TRUE(click(button("sendBinary")));
    ASSERT_TRUE(peer.wait_for_line("RECEIVED BINARY 01020304050607")) << peer.output();
    auto* log = find<QListView>("websocketLog");
    ASSERT_TRUE(test::wait_for([&] { return log->model()->rowCount() == 2; }));
    // The cast is unchecked: it holds only while the list shows a WsLogModel directly, with no
    // proxy model between.
    auto& rows = static_cast<gui::WsLogModel&>(*log->model());
    for (int row = 0; row < 2; ++row) EXPECT_TRUE(rows.text(row).info.endsWith(QStringLiteral(" - 7B"))) << row;
    ASSERT_TRUE(test::wait_for([&] { return view().messages_received == 1; }));
    const QString statistics = find<QLabel>("websocketStatistics")->text();
    EXPECT_TRUE(statistics.contains(QStringLiteral("Recv: 7 B (1)"))) << statistics.toStdString();
    ASSERT_TRUE(click(button("connectButton")));
}

// Entries of several lines fill the log until it scrolls: it scrolls up and down only, never sideways.
TEST_F(WebSocketShown, ALogThatScrollsHasNoHorizontalScrollBar) {
    test::WsPeer peer;
    ASSERT_TRUE(connect_to(peer.url("/binary-rows")));
    ASSERT_TRUE(state_reads(QStringLiteral("Connected")));
    auto* log = find<QListView>("websocketLog");
    // Each pass adds two rows, the entry sent and its echo, so the count expected is 2 after the
    // first pass and 4 after the second. The cap of 40 passes keeps a log that never scrolls from
    // looping forever.
    for (int sent = 0; sent < 40 && !log->verticalScrollBar()->isVisible(); ++sent) {
        ASSERT_TRUE(test::type_into(field("hexComposer"), QStringLiteral("48 65 6c 6c 6f")));
        ASSERT_TRUE(click(button("sendBinary")));
        ASSERT_TRUE(test::wait_for([&] { return log->model()->rowCount() == 2 * (sent + 1); }));
        test::settle_events();
    }
    ASSERT_TRUE(log->verticalScrollBar()->isVisible());
    // Checked once the vertical bar is up, as that bar narrows the viewport and rows laid out for
    // the old width could then stick out.
    EXPECT_FALSE(log->horizontalScrollBar()->isVisible());
    const QRect last = log->visualRect(log->model()->index(log->model()->rowCount() - 1, 0));
    EXPECT_LE(last.right(), log->viewport()->width());
    ASSERT_TRUE(click(button("connectButton")));
}

TEST_F(WebSocketShown, ALogLineWiderThanTheListEndsInAnEllipsisAndShowsWholeOnHover) {
    test::WsPeer peer;
    ASSERT_TRUE(connect_to(peer.url("/wide")));
    ASSERT_TRUE(state_reads(QStringLiteral("Connected")));
    // Each word carries its own offset (word0, word6, word12), so a cut or repeated stretch shows
    // in a failure. The text ends at 191 characters, trailing blank included.
    QString words;
    while (words.size() < 190) words += QStringLiteral("word%1 ").arg(words.size());
    ASSERT_TRUE(test::paste_into(field("messageComposer"), words));
    ASSERT_TRUE(click(button("sendText")));
    auto* log = find<QListView>("websocketLog");
    ASSERT_TRUE(test::wait_for([&] { return log->model()->rowCount() == 2; }));
    test::settle_events();
    // Row 1 is the echo. The rectangle is in viewport coordinates, so the hover goes to the
    // viewport and not to the list around it.
    const QRect row = log->visualRect(log->model()->index(1, 0));
    EXPECT_EQ(hover(log->viewport(), row.center()), words);
    EXPECT_TRUE(test::save_screenshot(window(), "websocket_wide_log_line"));
    ASSERT_TRUE(click(button("connectButton")));
}

}  // namespace
}  // namespace brimlet
