// Every way a connection attempt ends puts its outcome on the state line within the connect timeout, through the
// real window, against a frame-level peer on loopback that logs what reached it.

#include <chrono>
#include <string>

#include "support/raw_ws_peer.hpp"
#include "websocket_window.hpp"

namespace brimlet {
namespace {

using namespace std::chrono_literals;

using WebSocketConnectOutcome = test::WebSocketWindow;

// A sub-protocol, header value or header name of 64 KB or more: more than a handshake field holds.
TEST_F(WebSocketConnectOutcome, AFieldTooLargeForTheHandshakeEndsTheAttemptWithItsCause) {
    const QString large(64 * 1024, QLatin1Char('a'));
    struct Case {
        const char* name;
        QString subprotocol;  // or else a header of this name and value
        QString header_name;
        QString header_value;
        const char* cause;
    };
    const std::vector<Case> cases{
        {"a large sub-protocol", large, {}, {}, "field value too large: Sec-WebSocket-Protocol holds 65536 bytes"},
        {"a large header value", {}, QStringLiteral("X-Large"), large, "field value too large: X-Large holds 65536 bytes"},
        {"a large header name", {}, large, QStringLiteral("1"), "field name too large (65536 bytes"},
    };
    ASSERT_TRUE(test::type_into(field("connectTimeout"), QStringLiteral("3000")));
    ASSERT_TRUE(click(find<QPushButton>("headersToggle")));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::RawWsPeer peer;
        if (!c.subprotocol.isEmpty()) {
            ASSERT_TRUE(test::paste_into(field("subprotocol"), c.subprotocol));
        } else {
            ASSERT_TRUE(test::paste_into(field("headerName"), c.header_name));
            ASSERT_TRUE(test::paste_into(field("headerValue"), c.header_value));
            ASSERT_TRUE(click(find<QPushButton>("addHeader")));
        }
        ASSERT_TRUE(connect_to(peer.url()));
        const auto started = std::chrono::steady_clock::now();
        EXPECT_TRUE(test::wait_for([&] { return state_line().startsWith(QStringLiteral("Error: ")); }, 10s))
            << state_line().left(80).toStdString();
        EXPECT_LT(std::chrono::steady_clock::now() - started, 3000ms);
        EXPECT_TRUE(state_line().contains(QString::fromLatin1(c.cause))) << state_line().left(200).toStdString();
        EXPECT_EQ(button("connectButton")->label_text(), QStringLiteral(" Connect"));
        // Found before any network work: nothing reached the peer.
        EXPECT_TRUE(peer.connections().empty());

        // Back to a handshake that fits.
        if (!c.subprotocol.isEmpty()) {
            ASSERT_TRUE(test::type_into(field("subprotocol"), QString()));
        } else {
            ASSERT_TRUE(click(find<QPushButton>("removeHeader")));
        }
    }
}

}  // namespace
}  // namespace brimlet
