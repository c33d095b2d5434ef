// The WebSocket tab driven as a user drives it: the mode picker, typing, pasting, clicks and keys on the real
// window, against the npm `ws` peer and hand-written servers on loopback.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <limits>

#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>

#include <nlohmann/json.hpp>

#include "support/certificates.hpp"
#include "support/raw_ws_peer.hpp"
#include "support/ws_peer.hpp"
#include "websocket_window.hpp"

namespace brimlet {
namespace {

using namespace std::chrono_literals;

// A loopback port held bound without listening: connecting is refused, and no other program takes the port meanwhile.
class RefusingPort {
public:
    RefusingPort() {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof(address));
        socklen_t length = sizeof(address);
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
    }
    ~RefusingPort() { ::close(fd_); }
    RefusingPort(const RefusingPort&) = delete;
    RefusingPort& operator=(const RefusingPort&) = delete;
    std::string url() const { return "ws://127.0.0.1:" + std::to_string(port_) + "/"; }

private:
    int fd_ = -1;
    std::uint16_t port_ = 0;
};

using WebSocketTabOnScreen = test::WebSocketWindow;

TEST_F(WebSocketTabOnScreen, ConnectSendAndDisconnect) {
    test::WsPeer peer;
    ASSERT_TRUE(connect_to(peer.url("/journey")));
    ASSERT_TRUE(state_reads(QStringLiteral("Connected"))) << state_line().toStdString();
    ASSERT_TRUE(peer.wait_for_line("CONNECTED /journey"));
    // The click left the keyboard in the URL field.
    EXPECT_EQ(QApplication::focusWidget(), field("websocketUrl"));
    EXPECT_EQ(button("connectButton")->label_text(), QStringLiteral(" Disconnect"));

    ASSERT_TRUE(test::type_into(field("messageComposer"), QStringLiteral("hello there")));
    ASSERT_TRUE(click(button("sendText")));
    EXPECT_EQ(QApplication::focusWidget(), field("messageComposer"));
    EXPECT_TRUE(field("messageComposer")->text().isEmpty());
    auto* log = find<QListView>("websocketLog");
    ASSERT_TRUE(test::wait_for([&] { return log->model()->rowCount() == 2; })) << log->model()->rowCount();
    EXPECT_EQ(find<QLabel>("logCount")->text(), QStringLiteral("2 messages"));
    EXPECT_EQ(view().message_log[0].direction, ">");
    EXPECT_EQ(view().message_log[1].direction, "<");
    EXPECT_EQ(view().message_log[1].data, "hello there");
    // Enter in the composer sends too.
    ASSERT_TRUE(test::type_into(field("messageComposer"), QStringLiteral("second")));
    // The key goes to the window, which hands it to the focused composer, as a keyboard does.
    QTest::keyClick(host->window().windowHandle(), Qt::Key_Return);
    test::settle_events();
    ASSERT_TRUE(test::wait_for([&] { return log->model()->rowCount() == 4; })) << log->model()->rowCount();
    ASSERT_TRUE(test::wait_for([&] { return view().messages_sent == 2; })) << view().messages_sent;
    EXPECT_TRUE(find<QLabel>("websocketStatistics")->text().contains(QStringLiteral("Sent: 17 B (2)")))
        << find<QLabel>("websocketStatistics")->text().toStdString();

    ASSERT_TRUE(click(button("connectButton")));
    EXPECT_EQ(state_line(), QStringLiteral("Disconnected"));
    EXPECT_EQ(button("connectButton")->label_text(), QStringLiteral(" Connect"));
    ASSERT_TRUE(peer.wait_for_line("CLOSE 1000 Client disconnected")) << peer.output();
    ASSERT_TRUE(test::wait_for([&] { return rows().size() == 1; }));
    EXPECT_EQ(rows()[0].method, "WS");
    EXPECT_EQ(rows()[0].url, peer.url("/journey"));
    // Listed once the recording is back on the UI thread.
    EXPECT_TRUE(test::wait_for([&] { return host->state().history_panel.entries.size() == 1; }));
    // The log stays for a look after the session.
    EXPECT_EQ(log->model()->rowCount(), 4);
}

TEST_F(WebSocketTabOnScreen, APathGoesOutPercentEncodedWhereItMustBe) {
    test::WsPeer peer;
    ASSERT_TRUE(connect_to(peer.url(R"(/a"b`c{d}e|f^g?q={1})")));
    ASSERT_TRUE(state_reads(QStringLiteral("Connected"))) << state_line().toStdString();
    EXPECT_TRUE(peer.wait_for_line("CONNECTED /a%22b%60c%7Bd%7De%7Cf%5Eg?q=%7B1%7D")) << peer.output();
    // The URL field keeps what the user typed.
    EXPECT_EQ(field("websocketUrl")->text().toStdString(), peer.url(R"(/a"b`c{d}e|f^g?q={1})"));
    ASSERT_TRUE(click(button("connectButton")));
}

TEST_F(WebSocketTabOnScreen, ASilentServerCanBeGivenUpWhileConnecting) {
    test::RawWsPeer silent({.silent = true});  // takes the request and never answers
    ASSERT_TRUE(connect_to(silent.url()));
    EXPECT_EQ(state_line(), QStringLiteral("Connecting..."));
    // The attempt waits for the server's answer.
    ASSERT_TRUE(test::wait_for([&] { return silent.requests_seen() == 1; }));
    EXPECT_EQ(state_line(), QStringLiteral("Connecting..."));
    auto* connect = button("connectButton");
    EXPECT_TRUE(connect->isEnabled());
    EXPECT_EQ(connect->label_text(), QStringLiteral(" Cancel"));
    ASSERT_TRUE(click(connect));
    EXPECT_EQ(state_line(), QStringLiteral("Disconnected"));
    EXPECT_EQ(connect->label_text(), QStringLiteral(" Connect"));
    // The attempt is given up at once, its connection closed, long before the 10 s connect timeout.
    EXPECT_TRUE(test::wait_for([&] { return silent.ended() == 1; }, 3s));
    // A new attempt is possible at once.
    ASSERT_TRUE(click(connect));
    EXPECT_EQ(state_line(), QStringLiteral("Connecting..."));
    ASSERT_TRUE(click(connect));
    EXPECT_TRUE(std::holds_alternative<connection_state::Disconnected>(view().connection_state));
}

TEST_F(WebSocketTabOnScreen, TheWaitBeforeAReconnectionCanBeGivenUp) {
    ASSERT_TRUE(click(find<QPushButton>("autoReconnect")));
    ASSERT_TRUE(test::type_into(field("reconnectDelay"), QStringLiteral("60000")));
    RefusingPort refusing;
    ASSERT_TRUE(connect_to(refusing.url()));
    ASSERT_TRUE(test::wait_for([&] { return view().reconnect_attempts == 1; }));
    EXPECT_TRUE(state_line().startsWith(QStringLiteral("Connecting... (WebSocket connection failed: ")))
        << state_line().toStdString();
    EXPECT_TRUE(state_line().contains(QStringLiteral("refused"))) << state_line().toStdString();
    auto* connect = button("connectButton");
    EXPECT_EQ(connect->label_text(), QStringLiteral(" Cancel"));
    ASSERT_TRUE(click(connect));
    EXPECT_EQ(state_line(), QStringLiteral("Disconnected"));
    EXPECT_EQ(view().reconnect_attempts, 0u);
}

// Why a connection failed or ended shows on the state line.
TEST_F(WebSocketTabOnScreen, TheStateLineSaysWhyTheConnectionEnded) {
    test::WsPeer guarded({.require_header = std::string("X-Key=yes")});
    test::WsPeer plain;
    test::WsPeer secure({.tls_cert = test::shared_test_certificates().server_cert,
                         .tls_key = test::shared_test_certificates().server_key});
    test::RawWsPeer silent({.silent = true});
    test::RawWsPeer dropping({.drop_after_upgrade = true});  // answers the upgrade, then drops the TCP connection
    RefusingPort refusing;

    // Only the silent server waits out the time limit; the others get one that a slow machine's TLS handshake
    // (a sanitized build's, under load) never reaches.
    struct Case {
        std::string url;
        std::string subprotocol;
        QString expected;  // a part of the state line
        QString timeout = QStringLiteral("10000");
    };
    const std::vector<Case> cases{
        {refusing.url(), "", QStringLiteral("refused")},
        {silent.url(), "", QStringLiteral("Error: Connection timed out after 400ms"), QStringLiteral("400")},
        {guarded.url(), "", QStringLiteral("401")},
        {plain.url(), "chat", QStringLiteral("Error: WebSocket connection failed: WebSocket protocol error: Server sent no subprotocol")},
        {"ws://127.0.0.1 a/", "", QStringLiteral("Error: Failed to build WebSocket request: invalid uri character")},
        {secure.url(), "", QStringLiteral("certificate verify failed")},
        {dropping.url(), "", QStringLiteral("Error: Read error: ")},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(test::type_into(field("connectTimeout"), c.timeout));
        ASSERT_TRUE(test::type_into(field("subprotocol"), QString::fromStdString(c.subprotocol)));
        ASSERT_TRUE(connect_to(c.url));
        EXPECT_TRUE(test::wait_for([&] { return state_line().contains(c.expected); }, 10s))
            << c.url << " shows: " << state_line().toStdString();
        EXPECT_EQ(button("connectButton")->label_text(), QStringLiteral(" Connect")) << c.url;
        if (state_line().startsWith(QStringLiteral("Connected"))) {
            ASSERT_TRUE(click(button("connectButton")));
        }
    }

    // The server's close code and reason.
    ASSERT_TRUE(test::type_into(field("subprotocol"), QString()));
    ASSERT_TRUE(connect_to(plain.url("/closing")));
    ASSERT_TRUE(state_reads(QStringLiteral("Connected"))) << state_line().toStdString();
    ASSERT_TRUE(test::type_into(field("messageComposer"), QStringLiteral("close:4001:going away")));
    ASSERT_TRUE(click(button("sendText")));
    EXPECT_TRUE(state_reads(QStringLiteral("Disconnected: closed by the server (4001 going away)")))
        << state_line().toStdString();
    // The user's own disconnect after a new connection says no more than that.
    ASSERT_TRUE(click(button("connectButton")));
    ASSERT_TRUE(state_reads(QStringLiteral("Connected")));
    ASSERT_TRUE(click(button("connectButton")));
    EXPECT_EQ(state_line(), QStringLiteral("Disconnected"));
}

// Long texts typed or pasted go whole into the fields and onto the wire.
TEST_F(WebSocketTabOnScreen, APasted100000CharacterMessageIsSentWhole) {
    for (QLineEdit* edit : host->window().findChildren<QLineEdit*>()) {
        EXPECT_EQ(edit->maxLength(), std::numeric_limits<int>::max()) << edit->objectName().toStdString();
    }
    test::WsPeer peer;
    ASSERT_TRUE(connect_to(peer.url()));
    ASSERT_TRUE(state_reads(QStringLiteral("Connected")));
    QString message;
    for (int i = 0; message.size() < 100000; ++i) message += QString::number(i % 10);
    ASSERT_TRUE(test::paste_into(field("messageComposer"), message));
    EXPECT_EQ(field("messageComposer")->text().size(), 100000);
    EXPECT_TRUE(field("closeReason")->text().isEmpty());
    ASSERT_TRUE(click(button("sendText")));
    ASSERT_TRUE(test::wait_for([&] { return view().message_log.size() == 2; }));
    EXPECT_EQ(view().message_log[1].direction, "<");
    EXPECT_EQ(view().message_log[1].data, message.toStdString());

    const QString hex = QStringLiteral("ab ").repeated(20000);
    ASSERT_TRUE(test::paste_into(field("hexComposer"), hex));
    EXPECT_EQ(field("hexComposer")->text(), hex);
    const QString long_url = QString::fromStdString(peer.url("/")) + QString(40000, QLatin1Char('p'));
    ASSERT_TRUE(test::paste_into(field("websocketUrl"), long_url));
    EXPECT_EQ(view().url, long_url.toStdString());
    ASSERT_TRUE(click(button("connectButton")));
}

TEST_F(WebSocketTabOnScreen, ClosingTheWindowEndsTheSessionAsDisconnectDoes) {
    test::WsPeer peer;
    ASSERT_TRUE(connect_to(peer.url("/closing-window")));
    ASSERT_TRUE(state_reads(QStringLiteral("Connected")));
    ASSERT_TRUE(test::type_into(field("messageComposer"), QStringLiteral("before closing")));
    ASSERT_TRUE(click(button("sendText")));
    ASSERT_TRUE(test::wait_for([&] { return view().message_log.size() == 2; }));
    // The test program goes on after this window; the program itself ends here.
    QApplication::setQuitOnLastWindowClosed(false);
    host->window().close();
    QApplication::setQuitOnLastWindowClosed(true);
    // The peer has its close frame by the time the window is gone, and the row is recorded.
    auto line = peer.wait_for_line("CLOSE ");
    ASSERT_TRUE(line) << peer.output();
    EXPECT_EQ(*line, "CLOSE 1000 Client disconnected");
    ASSERT_TRUE(test::wait_for([&] { return rows().size() == 1; }));
    auto history = rows();
    ASSERT_EQ(history.size(), 1u);
    EXPECT_EQ(history[0].url, peer.url("/closing-window"));
    EXPECT_EQ(history[0].status, 1);
    ASSERT_TRUE(history[0].response_data);
    EXPECT_NE(history[0].response_data->find("before closing"), std::string::npos);
}

// The program's own end on a live session: the window closes and the host goes right after it, as when the event
// loop returns, with the keep-alive running and a peer that never answers the close frame. The host's end must
// leave nothing behind (the sanitized build checks it), and the session is still recorded.
TEST_F(WebSocketTabOnScreen, TheProgramEndsOnAPeerThatNeverAnswersTheClose) {
    test::RawWsPeer server;
    ASSERT_TRUE(test::type_into(field("pingInterval"), QStringLiteral("20")));
    ASSERT_TRUE(connect_to(server.url("/never-closes")));
    ASSERT_TRUE(state_reads(QStringLiteral("Connected"))) << state_line().toStdString();
    ASSERT_TRUE(test::type_into(field("messageComposer"), QStringLiteral("last words")));
    ASSERT_TRUE(click(button("sendText")));
    ASSERT_TRUE(test::wait_for([&] { return view().messages_sent == 1; }));
    QApplication::setQuitOnLastWindowClosed(false);
    const auto closing = std::chrono::steady_clock::now();
    host->window().close();
    // The window goes at once: the wait for the close frame (bounded by 2 s) is not spent on the window's thread.
    EXPECT_LT(std::chrono::steady_clock::now() - closing, std::chrono::seconds(2));
    QApplication::setQuitOnLastWindowClosed(true);
    host.reset();
    auto history = rows();
    ASSERT_EQ(history.size(), 1u);
    EXPECT_EQ(history[0].url, server.url("/never-closes"));
    EXPECT_EQ(server.requests_seen(), 1u);
}

}  // namespace
}  // namespace brimlet
