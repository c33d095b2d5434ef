#pragma once

// The live ends of the one WebSocket connection that may exist at a time, and the abort of the attempt under way.
// Held by the services, which most of the program sees: no Asio header comes in through here.

#include <memory>
#include <mutex>
#include <optional>

#include "protocols/websocket/ws_command.hpp"
#include "runtime/abort_handle.hpp"
#include "runtime/channel_sender.hpp"

namespace brimlet {

struct WsConnection;
// The connection's event receiver, shared by the application and the event subscription that drains it
// (ui/websocket_event_slot.hpp).
struct WsEventSlot;

// One task of the connection, so that the connection can travel inside a copyable message.
struct WsTaskSlot {
    std::mutex mutex;
    std::optional<runtime::AbortHandle> handle;
};

struct WebSocketConnection {
    std::shared_ptr<WsEventSlot> events;  // the event subscription runs while present
    std::optional<runtime::Sender<WsCommand>> commands;  // the writer's input, present while a connection is installed
    std::optional<runtime::Sender<WsStop>> shutdown;
    std::shared_ptr<WsTaskSlot> writer;
    std::shared_ptr<WsTaskSlot> reader;
    std::shared_ptr<WsTaskSlot> keepalive;
    // Ends the latest connect or reconnect attempt while it waits (the user's cancel or disconnect).
    std::optional<runtime::AbortHandle> attempt_abort;
};

// Takes over the ends of a newly opened connection; the attempt's abort stays as it is.
void install_websocket_connection(WebSocketConnection& connection, WsConnection& opened);

// Stops the installed connection's tasks and drops its ends: the writer closes with 1000 on its stop signal, the
// reader and the keep-alive task are aborted, the command sender and the event slot go.
void stop_websocket_connection(WebSocketConnection& connection);

// Drops the command sender and the event slot of a connection that has ended by itself.
void release_websocket_connection(WebSocketConnection& connection);

// Ends an attempt still under way and returns the abort of the new latest attempt.
runtime::AbortHandle start_websocket_attempt(WebSocketConnection& connection);

// Ends an attempt still under way; none is latest afterwards.
void give_up_websocket_attempt(WebSocketConnection& connection);

}  // namespace brimlet
