// Automatic reconnection through the real window against a frame-level peer on loopback that accepts, says one
// thing and drops the TCP connection: the peer's log of when each connection came and went shows the waits.

#include <chrono>

#include "support/raw_ws_peer.hpp"
#include "websocket_window.hpp"

namespace brimlet {
namespace {

using namespace std::chrono_literals;

using WebSocketReconnect = test::WebSocketWindow;

// Every attempt comes the Delay after the drop before it, never a growing wait; Max caps the attempts, and a
// connection that drops at once counts as a failed one.
TEST_F(WebSocketReconnect, EveryAttemptWaitsTheDelayAndMaxCapsThem) {
    test::RawWsPeer peer({.after_upgrade = test::RawWsPeer::frame(0x81, "hello"), .drop_after_upgrade = true});
    constexpr auto delay = 700ms;
    constexpr int max_attempts = 4;
    ASSERT_TRUE(click(find<QPushButton>("autoReconnect")));
    ASSERT_TRUE(test::type_into(field("reconnectDelay"), QString::number(delay.count())));
    ASSERT_TRUE(test::type_into(field("maxAttempts"), QString::number(max_attempts)));
    ASSERT_TRUE(connect_to(peer.url("/drops")));

    // The connection the user asked for and one per attempt; the last drop ends the session with its row.
    ASSERT_TRUE(test::wait_for([&] { return rows().size() == 1; }, 30s)) << peer.connections().size();
    EXPECT_TRUE(state_line().startsWith(QStringLiteral("Error: Read error: "))) << state_line().toStdString();
    EXPECT_EQ(find<QLabel>("reconnectRetry")->text(), QStringLiteral("Retry 4/4"));
    const auto connections = peer.connections();
    ASSERT_EQ(connections.size(), std::size_t{1 + max_attempts});
    for (std::size_t i = 1; i < connections.size(); ++i) {
        ASSERT_TRUE(connections[i - 1].ended);
        const auto wait =
            std::chrono::duration_cast<std::chrono::milliseconds>(connections[i].accepted - *connections[i - 1].ended);
        SCOPED_TRACE("attempt " + std::to_string(i) + " came " + std::to_string(wait.count()) + " ms after the drop");
        EXPECT_GE(wait, delay);
        // A wait that doubled would be two delays from the second attempt on.
        EXPECT_LT(wait, 2 * delay);
    }
}

}  // namespace
}  // namespace brimlet
