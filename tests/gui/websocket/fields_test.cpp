// The WebSocket tab's fields under the keyboard: what Enter does in each, where the keyboard stays after Clear, and
// what the hex input sends or refuses; checked by what the npm `ws` peer received.

#include <chrono>
#include <string>

#include <QLabel>

#include "gui/websocket/tab_on_screen.hpp"
#include "support/ws_peer.hpp"

namespace brimlet {
namespace {

using namespace std::chrono_literals;

struct WebSocketFields : WebSocketTabOnScreen {
    test::WsPeer peer;

    void SetUp() override {
        WebSocketTabOnScreen::SetUp();
        ASSERT_TRUE(connect_to(peer.url("/fields")));
        ASSERT_TRUE(state_reads(QStringLiteral("Connected"))) << state_line().toStdString();
    }
    // A key pressed on the keyboard: the window hands it to the focused field.
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
        QTest::keyClick(host->window().windowHandle(), key, modifiers);
        test::settle_events();
    }
    void type(const QString& text) {
        for (const QChar c : text) QTest::keyClick(host->window().windowHandle(), c.toLatin1());
        test::settle_events();
    }
    std::size_t peer_lines(const std::string& text) {
        const std::string output = peer.output();
        std::size_t count = 0;
        for (auto at = output.find(text); at != std::string::npos; at = output.find(text, at + 1)) ++count;
        return count;
    }
};

TEST_F(WebSocketFields, EnterActsOnItsOwnFieldOnly) {
    // A draft waits in the composer while the user works in the other fields.
    ASSERT_TRUE(test::type_into(field("messageComposer"), QStringLiteral("draft")));
    for (const char* name : {"logSearch", "websocketUrl", "subprotocol"}) {
        ASSERT_TRUE(click(field(name)));
        press(Qt::Key_Return);
    }
    ASSERT_TRUE(test::type_into(field("hexComposer"), QStringLiteral("48 65")));
    press(Qt::Key_Return);
    ASSERT_TRUE(peer.wait_for_line("RECEIVED BINARY 4865")) << peer.output();
    // Messages arrive in order: no text came before the bytes, and the session goes on.
    EXPECT_EQ(peer_lines("RECEIVED TEXT"), 0u) << peer.output();
    EXPECT_TRUE(field("hexComposer")->text().isEmpty());
    EXPECT_EQ(field("messageComposer")->text(), QStringLiteral("draft"));
    EXPECT_EQ(state_line(), QStringLiteral("Connected"));

    ASSERT_TRUE(click(field("messageComposer")));
    press(Qt::Key_Return);
    ASSERT_TRUE(peer.wait_for_line("RECEIVED TEXT \"draft\"")) << peer.output();
    EXPECT_TRUE(field("messageComposer")->text().isEmpty());
    // Ctrl+Enter is the window's send shortcut: the draft goes once.
    ASSERT_TRUE(test::type_into(field("messageComposer"), QStringLiteral("once")));
    press(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(peer.wait_for_line("RECEIVED TEXT \"once\"")) << peer.output();

    // The close reason is a field of its own: a draft in the composer stays there, and Enter closes with the reason.
    ASSERT_TRUE(test::type_into(field("messageComposer"), QStringLiteral("draft two")));
    ASSERT_TRUE(test::type_into(field("closeReason"), QStringLiteral("bye now")));
    EXPECT_EQ(field("messageComposer")->text(), QStringLiteral("draft two"));
    press(Qt::Key_Return);
    auto close = peer.wait_for_line("CLOSE ");
    ASSERT_TRUE(close) << peer.output();
    EXPECT_EQ(*close, "CLOSE 1000 bye now");
    EXPECT_TRUE(state_reads(QStringLiteral("Disconnected")));
    EXPECT_EQ(peer_lines("RECEIVED TEXT \"bye now\""), 0u) << peer.output();
    EXPECT_EQ(peer_lines("draft two"), 0u) << peer.output();
    EXPECT_EQ(peer_lines("RECEIVED TEXT \"once\""), 1u) << peer.output();
}

TEST_F(WebSocketFields, ClearLeavesTheKeyboardWhereItWas) {
    const QString url = field("websocketUrl")->text();
    const auto log_something = [&] {
        ASSERT_TRUE(test::type_into(field("messageComposer"), QStringLiteral("one")));
        ASSERT_TRUE(click(button("sendText")));
        ASSERT_TRUE(test::wait_for([&] { return view().message_log.size() == 2; }));
    };
    // By mouse: the keyboard stays in the composer.
    log_something();
    ASSERT_TRUE(test::type_into(field("messageComposer"), QStringLiteral("draft")));
    ASSERT_TRUE(click(button("clearLog")));
    EXPECT_TRUE(view().message_log.empty());
    EXPECT_EQ(QApplication::focusWidget(), field("messageComposer"));
    type(QStringLiteral("x"));
    EXPECT_EQ(field("messageComposer")->text(), QStringLiteral("draftx"));
    EXPECT_EQ(field("websocketUrl")->text(), url);

    // By keyboard: Tab reaches Clear, Space presses it, and what is typed next replaces nothing.
    log_something();
    auto* headers = button("headersToggle");
    ASSERT_TRUE(click(headers));
    ASSERT_TRUE(click(headers));
    press(Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), button("clearLog"));
    press(Qt::Key_Space);
    EXPECT_TRUE(view().message_log.empty());
    EXPECT_NE(QApplication::focusWidget(), field("websocketUrl"));
    EXPECT_FALSE(field("websocketUrl")->hasSelectedText());
    type(QStringLiteral("x"));
    EXPECT_EQ(field("websocketUrl")->text(), url);
    EXPECT_EQ(view().url, url.toStdString());
    EXPECT_EQ(state_line(), QStringLiteral("Connected"));
}

TEST_F(WebSocketFields, TheHexInputSendsPairsAndPrefixesAndNamesWhatItRefuses) {
    struct Case {
        QString typed;
        std::string received;
    };
    const Case cases[] = {
        {QStringLiteral("48656c6c6f"), "48656c6c6f"},  // the placeholder's own form
        {QStringLiteral("0x48 0x65"), "4865"},
        {QStringLiteral("de ad BE ef"), "deadbeef"},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(test::type_into(field("hexComposer"), c.typed));
        ASSERT_TRUE(click(button("sendBinary")));
        EXPECT_TRUE(peer.wait_for_line("RECEIVED BINARY " + c.received)) << c.typed.toStdString() << peer.output();
        EXPECT_TRUE(field("hexComposer")->text().isEmpty()) << c.typed.toStdString();
    }
    auto* refusal = find<QLabel>("hexRefusal");
    ASSERT_TRUE(refusal);
    EXPECT_FALSE(refusal->isVisible());

    // A token that is no hex byte: nothing goes out, the text stays, the token is named beside the button.
    ASSERT_TRUE(test::type_into(field("hexComposer"), QStringLiteral("41 4g 42")));
    ASSERT_TRUE(click(button("sendBinary")));
    EXPECT_EQ(field("hexComposer")->text(), QStringLiteral("41 4g 42"));
    EXPECT_TRUE(refusal->isVisible());
    EXPECT_EQ(refusal->text(), QStringLiteral("Not sent: \"4g\" is not a hex byte"));
    EXPECT_TRUE(test::save_screenshot(host->window(), "websocket_hex_refusal"));
    // Enter refuses alike.
    press(Qt::Key_Return);
    EXPECT_EQ(field("hexComposer")->text(), QStringLiteral("41 4g 42"));
    // Nothing reached the peer between the good sends and the next message.
    ASSERT_TRUE(test::type_into(field("messageComposer"), QStringLiteral("marker")));
    ASSERT_TRUE(click(button("sendText")));
    ASSERT_TRUE(peer.wait_for_line("RECEIVED TEXT \"marker\"")) << peer.output();
    EXPECT_EQ(peer_lines("RECEIVED BINARY"), 3u) << peer.output();

    // Mending the field takes the message away, and the bytes go.
    ASSERT_TRUE(test::type_into(field("hexComposer"), QStringLiteral("41 42")));
    EXPECT_FALSE(refusal->isVisible());
    ASSERT_TRUE(click(button("sendBinary")));
    EXPECT_TRUE(peer.wait_for_line("RECEIVED BINARY 4142")) << peer.output();
}

}  // namespace
}  // namespace brimlet
