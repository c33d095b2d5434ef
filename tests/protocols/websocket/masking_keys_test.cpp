// The masking key of every frame the client sends, as a frame-level peer on loopback sees it on the wire.
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "support/raw_ws_peer.hpp"
#include "ws_test_support.hpp"

namespace brimlet {
namespace {

using test::connect_now;
using test::error_text;
using test::shared_runtime;
using test::ws_request;

// Sends `count` text frames on a new connection and waits until the peer has them all.
void send_frames(test::RawWsPeer& peer, std::size_t connection_index, int count) {
    auto connection = connect_now(shared_runtime(), ws_request(peer.url()));
    ASSERT_TRUE(connection) << error_text(connection);
    for (int i = 0; i < count; ++i) ASSERT_TRUE(connection->command_sender.send(ws_command::Text{"frame " + std::to_string(i)}));
    ASSERT_TRUE(test::wait_until([&] {
        const auto connections = peer.connections();
        return connections.size() > connection_index &&
               connections[connection_index].frames.size() >= static_cast<std::size_t>(count);
    })) << "frames seen: " << peer.frames().size();
    connection->reader_handle.abort();
}

TEST(WsMaskingKeys, EveryFrameOfEveryConnectionHasAFreshKey) {
    test::RawWsPeer peer;
    send_frames(peer, 0, 300);
    send_frames(peer, 1, 300);

    // The close frames that end the connections count as well.
    const auto frames = peer.frames();
    ASSERT_GE(frames.size(), 600u);
    std::set<std::array<std::uint8_t, 4>> keys;
    std::size_t texts = 0;
    for (const test::RawWsFrame& frame : frames) {
        ASSERT_TRUE(frame.masked);
        if (frame.opcode == 0x1) {
            EXPECT_EQ(frame.payload, "frame " + std::to_string(texts++ % 300));
        }
        keys.insert(frame.mask);
    }
    EXPECT_EQ(texts, 600u);
    // Keys drawn at random out of 2^32: among some 600, one repeat has a chance of about 4 in 100,000.
    EXPECT_GE(keys.size() + 1, frames.size());
}

}  // namespace
}  // namespace brimlet
