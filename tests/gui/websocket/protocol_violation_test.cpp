// A server that breaks the WebSocket protocol and then keeps its TCP connection open: through the real window, the
// session ends at once and says why, the client's close frame carries the code of the violation on the wire, and
// the session's row is in the database file.

#include <chrono>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/raw_ws_peer.hpp"
#include "websocket_window.hpp"

namespace brimlet {
namespace {

using namespace std::chrono_literals;
using test::RawWsPeer;

struct Violation {
    const char* name;
    std::string frames;         // what the server sends after a valid "hello"
    std::uint16_t close_code;   // what the client's close frame says
    const char* named;          // part of the state line
};

std::vector<Violation> violations() {
    const std::string over_control(126, 'p');
    return {
        {"a reserved data opcode", RawWsPeer::frame(0x83, "x"), 1002, "illegal opcode"},
        {"a reserved control opcode", RawWsPeer::frame(0x8B, ""), 1002, "illegal opcode"},
        {"a control frame over 125 bytes", RawWsPeer::frame(0x89, over_control), 1002, "control frame size was invalid"},
        {"a fragmented control frame", RawWsPeer::frame(0x09, "ping"), 1002, "control frame was fragmented"},
        {"a close code that must not be sent", RawWsPeer::frame(0x88, std::string("\x03\xED", 2)), 1002,
         "close frame reason code was invalid"},
        {"a close frame of one byte", RawWsPeer::frame(0x88, "\x03"), 1002, "close frame payload size was invalid"},
        {"a continuation without a start", RawWsPeer::frame(0x80, "tail"), 1002, "continuation frame was unexpected"},
        {"a new message inside a fragmented one", RawWsPeer::frame(0x01, "he") + RawWsPeer::frame(0x81, "llo"), 1002,
         "data frame was unexpected"},
        {"reserved bits without an extension", RawWsPeer::frame(0xC1, "hello"), 1002, "illegal reserved bits"},
        {"a masked frame from the server", std::string("\x81\x82\x01\x02\x03\x04", 6) + "ig", 1002, "frame was masked"},
        {"a length not in its shortest form", std::string("\x81\x7E\x00\x05", 4) + "hello", 1002, "size was not canonical"},
        {"invalid UTF-8 in a text message", RawWsPeer::frame(0x81, "\xC3\x28"), 1007, "frame payload was not valid utf8"},
        {"invalid UTF-8 in a close reason", RawWsPeer::frame(0x88, std::string("\x03\xE8\xC3\x28", 4)), 1002,
         "close frame payload was not valid utf8"},
        {"a message over the size limit", RawWsPeer::frame_claiming(0x82, (std::uint64_t{64} << 20) + 1, "xx"), 1009,
         "64 MB"},
    };
}

using WebSocketViolation = test::WebSocketWindow;

TEST_F(WebSocketViolation, EachViolationEndsTheSessionAtOnceWithItsCloseCodeAndRow) {
    const auto cases = violations();
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Violation& violation = cases[i];
        SCOPED_TRACE(violation.name);
        RawWsPeer peer({.after_upgrade = RawWsPeer::frame(0x81, "hello") + violation.frames});
        ASSERT_TRUE(connect_to(peer.url("/violation")));

        // The peer keeps its end open; the client ends the session all the same, and says why.
        EXPECT_TRUE(test::wait_for([&] { return state_line().startsWith(QStringLiteral("Error: Read error: ")); }))
            << state_line().toStdString();
        EXPECT_TRUE(state_line().contains(QString::fromLatin1(violation.named))) << state_line().toStdString();
        EXPECT_EQ(button("connectButton")->label_text(), QStringLiteral(" Connect"));
        EXPECT_FALSE(button("sendText")->isEnabled());

        // On the wire: the client's close frame with the violation's code, then the end of its TCP connection.
        ASSERT_TRUE(test::wait_for([&] {
            const auto connections = peer.connections();
            return !connections.empty() && connections[0].ended.has_value();
        })) << "the client kept the connection open";
        const auto frames = peer.connections()[0].frames;
        ASSERT_EQ(frames.size(), 1u);
        EXPECT_EQ(frames[0].close_code(), violation.close_code);

        // The session's row, with the entry it logged.
        ASSERT_TRUE(test::wait_for([&] { return rows().size() == i + 1; })) << rows().size();
        const test::StoredRow row = rows().back();
        EXPECT_EQ(row.method, "WS");
        EXPECT_EQ(row.url, peer.url("/violation"));
        ASSERT_TRUE(row.response_data);
        const auto entries = nlohmann::json::parse(*row.response_data);
        ASSERT_FALSE(entries.empty());
        EXPECT_EQ(entries.back().value("data", ""), "hello") << *row.response_data;
    }
}

}  // namespace
}  // namespace brimlet
