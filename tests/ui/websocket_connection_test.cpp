/*
 * Checks how a WebSocketConnection takes over the ends of an opened connection, how stopping
 * releases them, and how connection attempts replace each other. The tests keep the far end of
 * each channel and copies of the abort handles, and look there for the effects. No socket or task
 * runs: channels and fresh handles stand for them.
 */
#include <gtest/gtest.h>

#include "runtime/channel.hpp"
#include "protocols/websocket/ws_connection.hpp"
#include "ui/websocket_connection.hpp"
#include "ui/websocket_event_slot.hpp"

namespace brimlet {
namespace {

// A connection's ends as the connector hands them over, with the far ends kept to look at.
struct OpenedEnds {
    // Receives the stop signal that a running writer would act on.
    runtime::Receiver<WsStop> shutdown_seen;
    runtime::Sender<WsEvent> events_in;
    // Kept so that the command channel still has its receiving end; no test reads a command from
    // it.
    runtime::Receiver<WsCommand> commands_out;
    WsConnection connection;
};

// Makes the three channels and splits them: one end of each goes into the connection, the other
// stays with the test. The keepalive handle is optional because a connection may run without one.
OpenedEnds opened(bool with_keepalive) {
    auto [event_sender, event_receiver] = runtime::make_channel<WsEvent>();
    auto [command_sender, command_receiver] = runtime::make_channel<WsCommand>();
    auto [shutdown_sender, shutdown_receiver] = runtime::make_channel<WsStop>();
    std::optional<runtime::AbortHandle> keepalive;
    if (with_keepalive) keepalive = runtime::new_abort_handle();
    return OpenedEnds{std::move(shutdown_receiver), std::move(event_sender), std::move(command_receiver),
                      WsConnection{std::move(event_receiver), std::move(command_sender), runtime::new_abort_handle(),
                                   runtime::new_abort_handle(), std::move(shutdown_sender), std::move(keepalive)}};
}

TEST(WebSocketConnection, StoppingSignalsTheWriterAbortsTheOtherTasksAndDropsEveryEnd) {
    for (bool with_keepalive : {true, false}) {
        OpenedEnds ends = opened(with_keepalive);
        // The handles are copied before installing, since stopping clears the connection's own. A
        // copy shares its abort state with the original, so the result can still be seen here.
        const runtime::AbortHandle writer = ends.connection.writer_handle;
        const runtime::AbortHandle reader = ends.connection.reader_handle;
        const std::optional<runtime::AbortHandle> keepalive = ends.connection.keepalive_handle;
        WebSocketConnection connection;
        install_websocket_connection(connection, ends.connection);
        ASSERT_TRUE(connection.events && connection.commands && connection.shutdown && connection.writer &&
                    connection.reader);
        EXPECT_EQ(connection.keepalive != nullptr, with_keepalive);
        // An event sent at the far end must arrive through the installed receiver, which shows
        // that the channel was handed over and not replaced.
        ASSERT_TRUE(ends.events_in.send(ws_event::Sent{WsMessageType::Text, 2}));
        EXPECT_TRUE(connection.events->receiver->try_recv());

        stop_websocket_connection(connection);
        EXPECT_TRUE(ends.shutdown_seen.try_recv()) << "the writer closes on its stop signal";
        EXPECT_FALSE(writer.is_aborted()) << "the writer is left to send its close frame";
        EXPECT_TRUE(reader.is_aborted());
        if (keepalive) {
            EXPECT_TRUE(keepalive->is_aborted());
        }
        EXPECT_FALSE(connection.events || connection.commands || connection.shutdown || connection.writer ||
                     connection.reader || connection.keepalive);
        stop_websocket_connection(connection);  // a second stop finds nothing to stop
        // The first signal was already taken above, so anything found here would come from the
        // second stop.
        EXPECT_FALSE(ends.shutdown_seen.try_recv());
    }
}

TEST(WebSocketConnection, ANewAttemptEndsTheOneBeforeAndGivingUpEndsTheLatest) {
    WebSocketConnection connection;
    give_up_websocket_attempt(connection);  // none under way
    const runtime::AbortHandle first = start_websocket_attempt(connection);
    // The attempt slot holds one handle: starting again aborts the earlier attempt before the new
    // handle takes its place.
    const runtime::AbortHandle second = start_websocket_attempt(connection);
    EXPECT_TRUE(first.is_aborted());
    EXPECT_FALSE(second.is_aborted());
    give_up_websocket_attempt(connection);
    EXPECT_TRUE(second.is_aborted());
    // Giving up also empties the slot, so a later call finds no attempt under way.
    EXPECT_FALSE(connection.attempt_abort);
}

}  // namespace
}  // namespace brimlet
