// The writer, reader and keep-alive tasks of an open connection, against the npm `ws` peer.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/raw_ws_peer.hpp"
#include "support/ws_peer.hpp"
#include "ws_test_support.hpp"

namespace brimlet {
namespace {

using namespace std::chrono_literals;
using test::connect_now;
using test::error_text;
using test::shared_runtime;
using test::next_entry;
using test::next_event;
using test::ws_request;

// An open connection together with the peer that serves it. The order of the members matters:
// `peer` must be constructed before `connection`, which is opened against it, and is destroyed
// after it. The default interval of zero starts no keep-alive task.
struct Session {
    test::WsPeer peer;
    WsConnection connection;

    explicit Session(std::uint64_t ping_interval_ms = 0) : connection(open(peer, ping_interval_ms)) {}

    static WsConnection open(test::WsPeer& peer, std::uint64_t ping_interval_ms) {
        auto connected = connect_now(shared_runtime(), ws_request(peer.url(), {.connect_timeout_ms = 10000,
                                                                               .ping_interval_ms = ping_interval_ms,
                                                                               .tls = {}}));
        // The fatal gtest assertions need a function that returns void, so a failed connection is
        // reported by an exception, which ends the test.
        if (!connected) throw std::runtime_error(error_text(connected));
        return std::move(*connected);
    }

    // A failed assertion leaves only this helper, not the test that called it. Success means that
    // the command was queued. Whether it was written is shown later by a `Sent` or an `Error`
    // event.
    void send(WsCommand command) { ASSERT_TRUE(connection.command_sender.send(std::move(command))); }
};

TEST(WsTasks, TextAndBinaryEchoAreReportedAndCountedWhenWritten) {
    Session session;
    session.send(ws_command::Text{"héllo"});
    // `next_event` returns the `Sent` report as well, while `next_entry` passes over it to the
    // next logged message.
    auto sent = next_event(session.connection.event_receiver);
    ASSERT_TRUE(sent);
    // The size counts bytes, not characters: the five letters of "héllo" take six bytes in UTF-8.
    EXPECT_EQ(*sent, (WsEvent{ws_event::Sent{WsMessageType::Text, 6}}));
    const WsLogEntry text = next_entry(session.connection.event_receiver);
    EXPECT_EQ(text.direction, "<");
    EXPECT_EQ(text.message_type, WsMessageType::Text);
    EXPECT_EQ(text.data, "héllo");
    EXPECT_FALSE(text.timestamp.empty());

    // Binary data is logged as lower-case hex with two digits per byte, so the leading zero byte
    // shows up as "00".
    session.send(ws_command::Binary{{0x00, 0xDE, 0xAD, 0xBE, 0xEF}});
    EXPECT_EQ(next_event(session.connection.event_receiver), (WsEvent{ws_event::Sent{WsMessageType::Binary, 5}}));
    const WsLogEntry binary = next_entry(session.connection.event_receiver);
    EXPECT_EQ(binary.message_type, WsMessageType::Binary);
    EXPECT_EQ(binary.data, "00deadbeef");

    // Forty bytes would need 80 hex digits. The log keeps the first 64, which is 32 bytes, and
    // adds the full size.
    std::vector<std::uint8_t> large(40, 0x11);
    session.send(ws_command::Binary{large});
    EXPECT_EQ(next_entry(session.connection.event_receiver).data, std::string(64, '1') + "... (40 bytes)");

    // A user's ping is reported as sent; the peer answers it with a pong.
    session.send(ws_command::Ping{{'p', 'i', 'n', 'g'}});
    EXPECT_EQ(next_event(session.connection.event_receiver), (WsEvent{ws_event::Sent{WsMessageType::Ping, 4}}));
    const WsLogEntry pong = next_entry(session.connection.event_receiver);
    EXPECT_EQ(pong.message_type, WsMessageType::Pong);
    // Pings and pongs from the peer are logged by payload size, not by content.
    EXPECT_EQ(pong.data, "4 bytes");
    EXPECT_TRUE(session.peer.wait_for_line("PING 70696e67"));
}

TEST(WsTasks, AServerPingIsLoggedAnsweredAndMarked) {
    Session session;
    // This text makes the peer send a ping with the payload "hello".
    session.send(ws_command::Text{"ping:hello"});
    const WsLogEntry ping = next_entry(session.connection.event_receiver);
    EXPECT_EQ(ping.direction, "<");
    EXPECT_EQ(ping.message_type, WsMessageType::Ping);
    EXPECT_EQ(ping.data, "5 bytes");
    // The entry for the automatic answer also has the direction "<", although the pong goes out to
    // the peer. Its data marks it as the program's own.
    const WsLogEntry reply = next_entry(session.connection.event_receiver);
    EXPECT_EQ(reply.direction, "<");
    EXPECT_EQ(reply.message_type, WsMessageType::Pong);
    EXPECT_EQ(reply.data, "auto-reply");
    // The hex digits spell "hello": a pong has to carry the payload of the ping it answers.
    EXPECT_TRUE(session.peer.wait_for_line("PONG 68656c6c6f"));
}

TEST(WsTasks, AServerCloseEndsTheReaderWithoutError) {
    Session session;
    session.send(ws_command::Text{"close:1001:going away"});
    const WsLogEntry closed = next_entry(session.connection.event_receiver);
    EXPECT_EQ(closed.message_type, WsMessageType::Close);
    EXPECT_EQ(closed.data, "closed");
    // The server's code and reason come with the end, for the state line.
    EXPECT_EQ(test::next_report(session.connection.event_receiver),
              (WsEvent{ws_event::Closed{"Connection closed", 1001, "going away"}}));
    EXPECT_TRUE(session.peer.wait_for_line("CLOSE 1001"));

    // A send on the closed connection fails in the writer and is never reported as sent.
    session.send(ws_command::Text{"late"});
    auto failed = next_event(session.connection.event_receiver);
    ASSERT_TRUE(failed);
    ASSERT_TRUE(std::holds_alternative<ws_event::Error>(*failed)) << test::describe(*failed);
    EXPECT_TRUE(std::get<ws_event::Error>(*failed).text.starts_with("Send error: ")) << test::describe(*failed);
    // The failed write ends the writer, and that closes the command channel. This happens around
    // the time of the error event, so it is polled. From then on `send` itself returns false.
    EXPECT_TRUE(test::wait_until([&] { return session.connection.command_sender.is_closed(); }));
    EXPECT_FALSE(session.connection.command_sender.send(ws_command::Text{"later"}));
}

TEST(WsTasks, AFloodArrivesWholeAndInOrder) {
    Session session;
    // Asks the peer for 2000 messages of 64 letters each, followed by "flood-done".
    session.send(ws_command::Text{"flood:2000:64"});
    int received = 0;
    for (;;) {
        auto event = next_event(session.connection.event_receiver);
        ASSERT_TRUE(event);
        // The report for the command above can turn up among the incoming messages and is not one
        // of them.
        if (std::holds_alternative<ws_event::Sent>(*event)) continue;
        const auto& entry = std::get<ws_event::Message>(*event).entry;
        // The end marker leaves the loop before the count is raised, so a message that was lost,
        // or that came after the marker, makes the total fall short of 2000.
        if (entry.data == "flood-done") break;
        ASSERT_EQ(entry.data, std::string(64, 'x'));
        ++received;
    }
    EXPECT_EQ(received, 2000);
}

// The teardown's order: the stop signal, then at once the reader and the keep-alive task aborted.
TEST(WsTasks, DisconnectClosesWith1000BeforeTheReaderStops) {
    // A non-zero interval is needed so that `keepalive_handle` is set and can be aborted below. At
    // one minute, no ping is expected while the test runs.
    Session session(60000);
    session.send(ws_command::Text{"hi"});
    EXPECT_EQ(next_entry(session.connection.event_receiver).data, "hi");
    // The stop signal has to go out before the reader is aborted, and the writer must still manage
    // to send its close frame afterwards.
    ASSERT_TRUE(session.connection.shutdown_sender.send(WsStop{}));
    session.connection.reader_handle.abort();
    session.connection.keepalive_handle->abort();
    EXPECT_TRUE(session.peer.wait_for_line("CLOSE 1000 Client disconnected")) << session.peer.output();
    EXPECT_TRUE(test::wait_until([&] { return session.connection.command_sender.is_closed(); }));
    EXPECT_TRUE(test::wait_until([&] { return session.connection.writer_handle.is_finished(); }));
    // Code 1006 is what a WebSocket endpoint reports when the connection ends without a close
    // frame, so it must not appear in the peer's output.
    EXPECT_EQ(session.peer.output().find("CLOSE 1006"), std::string::npos);
}

TEST(WsTasks, ADisconnectDuringALongSendStillClosesWith1000) {
    Session session;
    // Eight MiB make it likely that the stop arrives while the message is still being written. The
    // close frame may only follow once the message is complete, hence the longer wait below.
    session.send(ws_command::Text{std::string(8 << 20, 'a')});
    ASSERT_TRUE(session.connection.shutdown_sender.send(WsStop{}));
    session.connection.reader_handle.abort();
    // Waiting for any close line, and not for one with code 1000, lets a wrong code show up in the
    // comparison instead of as a time-out.
    auto line = session.peer.wait_for_line("CLOSE ", 20s);
    ASSERT_TRUE(line) << session.peer.output();
    EXPECT_EQ(*line, "CLOSE 1000 Client disconnected");
}

// The sender is moved into an inner scope and destroyed at its end. The writer treats the vanished
// sender like a stop signal, so a connection that is simply dropped still says goodbye.
TEST(WsTasks, DroppingTheStopSenderAlsoCloses) {
    Session session;
    { auto dropped = std::move(session.connection.shutdown_sender); }
    EXPECT_TRUE(session.peer.wait_for_line("CLOSE 1000 Client disconnected")) << session.peer.output();
}

TEST(WsTasks, AUsersCloseQueuedBeforeTheStopIsTheOneSentWithItsReasonCut) {
    Session session;
    std::string reason;
    for (int i = 0; i < 50; ++i) reason += "é";  // 100 bytes
    reason += "abcdefghijklmnopqrstuvwé";         // 23 ASCII letters, then a character across byte 123
    // A close frame carries at most 125 bytes, two of them for the code, which leaves 123 for the
    // reason. The 100 and 23 bytes fill that exactly, so the last "é" has to go. Both closes use
    // code 1000, so only the reason tells the user's frame from the one sent on a stop.
    session.send(ws_command::Close{WsCloseFrame{1000, reason}});
    ASSERT_TRUE(session.connection.shutdown_sender.send(WsStop{}));
    session.connection.reader_handle.abort();
    auto line = session.peer.wait_for_line("CLOSE ");
    ASSERT_TRUE(line) << session.peer.output();
    EXPECT_EQ(*line, "CLOSE 1000 " + reason.substr(0, 123));
}

TEST(WsTasks, KeepAlivePingsAtItsInterval) {
    // Taken before the connection is opened, so the measured time includes the handshake and can
    // only be longer than the wait for the first ping.
    const auto started = std::chrono::steady_clock::now();
    Session session(300);
    const WsLogEntry ping = next_entry(session.connection.event_receiver);
    EXPECT_GE(std::chrono::steady_clock::now() - started, 250ms);
    // The direction ">" and the text "auto-ping" mark the entry that the keep-alive task logs
    // itself. The peer's answer follows as an ordinary pong.
    EXPECT_EQ(ping.direction, ">");
    EXPECT_EQ(ping.message_type, WsMessageType::Ping);
    EXPECT_EQ(ping.data, "auto-ping");
    EXPECT_TRUE(session.peer.wait_for_line("PING 70696e67"));
    // Keep-alive pings are the program's own: never reported as sent.
    const WsLogEntry pong = next_entry(session.connection.event_receiver);
    EXPECT_EQ(pong.data, "4 bytes");

    // Without anyone reading events, the keep-alive task ends at its next cycle.
    { auto dropped = std::move(session.connection.event_receiver); }
    // The task notices the missing receiver only when it next wakes, up to 300 ms later, so the
    // end is polled with a generous limit.
    EXPECT_TRUE(test::wait_until([&] { return session.connection.keepalive_handle->is_finished(); }, 5s));
}

TEST(WsTasks, TheWriterEndsWhenEveryCommandSenderIsGone) {
    Session session;
    // The close initiated by the peer ends the reader first. The session has no keep-alive task,
    // so the writer is the last one running.
    session.send(ws_command::Text{"close:1000:bye"});
    EXPECT_EQ(next_entry(session.connection.event_receiver).data, "closed");
    EXPECT_EQ(test::next_report(session.connection.event_receiver),
              (WsEvent{ws_event::Closed{"Connection closed", 1000, "bye"}}));
    { auto dropped = std::move(session.connection.command_sender); }
    EXPECT_TRUE(test::wait_until([&] { return session.connection.writer_handle.is_finished(); }));
    // The receiver counts as finished once nothing can send events any more, so this also shows
    // that no ended task keeps the event channel open.
    EXPECT_TRUE(session.connection.event_receiver.is_finished() ||
                test::wait_until([&] { return session.connection.event_receiver.is_finished(); }));
}

TEST(WsTasks, APeerThatClosesButKeepsItsSocketOpenStillEndsTheReader) {
    // Close 1000, then nothing: not even the end of the TCP connection.
    test::RawWsPeer server({.after_upgrade = std::string("\x88\x02\x03\xe8", 4)});
    auto connection = connect_now(shared_runtime(), ws_request(server.url()));
    ASSERT_TRUE(connection) << error_text(connection);
    EXPECT_EQ(next_entry(connection->event_receiver).data, "closed");
    // The peer never ends the TCP connection, so the reader has to stop waiting on its own. The 15
    // seconds leave room for that. The frame holds a code but no reason, which is reported as an
    // empty text.
    EXPECT_EQ(test::next_report(connection->event_receiver, 15s), (WsEvent{ws_event::Closed{"Connection closed", 1000, ""}}));
}

TEST(WsTasks, AConnectionDroppedWithoutCloseIsAReadError) {
    test::RawWsPeer server({.drop_after_upgrade = true});  // answers the upgrade, then closes the socket
    auto connection = connect_now(shared_runtime(), ws_request(server.url()));
    ASSERT_TRUE(connection) << error_text(connection);
    auto failed = test::next_report(connection->event_receiver);
    ASSERT_TRUE(failed);
    ASSERT_TRUE(std::holds_alternative<ws_event::Error>(*failed)) << test::describe(*failed);
    EXPECT_TRUE(std::get<ws_event::Error>(*failed).text.starts_with("Read error: ")) << test::describe(*failed);
    // The end is reported after an error too, so a consumer can rely on `Closed` as the last word
    // in both cases. No close frame arrived, so code and reason keep their defaults.
    EXPECT_EQ(test::next_report(connection->event_receiver), (WsEvent{ws_event::Closed{"Connection closed"}}));
}

}  // namespace
}  // namespace brimlet
