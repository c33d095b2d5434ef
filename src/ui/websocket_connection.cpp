/*
 * Holds a tab's side of a connection: its channels, its task handles and the abort handle of an
 * attempt. Installing takes these over from an opened connection, stopping ends the tasks and then
 * releases the channels. Attempts are tracked apart from that, with at most one handle kept.
 */
#include "ui/websocket_connection.hpp"

#include <utility>

#include "protocols/websocket/ws_connection.hpp"
#include "ui/websocket_event_slot.hpp"

namespace brimlet {

namespace {

std::shared_ptr<WsTaskSlot> task_slot(std::optional<runtime::AbortHandle> handle) {
    auto slot = std::make_shared<WsTaskSlot>();
    slot->handle = std::move(handle);
    return slot;
}

// The handle is taken out under the lock and aborted after it, so abort does not run with the
// mutex held. A second call on the same slot finds no handle and does nothing.
void abort_slot(std::shared_ptr<WsTaskSlot> slot) {
    if (!slot) return;
    std::optional<runtime::AbortHandle> handle;
    {
        std::lock_guard lock(slot->mutex);
        handle = std::exchange(slot->handle, std::nullopt);
    }
    if (handle) handle->abort();
}

}  // namespace

// The event receiver is moved out of `opened`, so the same object cannot be installed twice.
void install_websocket_connection(WebSocketConnection& connection, WsConnection& opened) {
    connection.events = std::make_shared<WsEventSlot>();
    connection.events->receiver = std::move(opened.event_receiver);
    connection.commands = opened.command_sender;
    connection.shutdown = opened.shutdown_sender;
    connection.writer = task_slot(opened.writer_handle);
    connection.reader = task_slot(opened.reader_handle);
    connection.keepalive = opened.keepalive_handle ? task_slot(opened.keepalive_handle) : nullptr;
}

// Shutdown is signalled before anything is dropped. The writer's slot is let go without an abort,
// while reader and keepalive are aborted. The exchanges leave nothing behind, so a repeated call
// is harmless.
void stop_websocket_connection(WebSocketConnection& connection) {
    if (auto shutdown = std::exchange(connection.shutdown, std::nullopt)) shutdown->send(std::monostate{});
    connection.writer.reset();
    abort_slot(std::exchange(connection.reader, nullptr));
    abort_slot(std::exchange(connection.keepalive, nullptr));
    release_websocket_connection(connection);
}

void release_websocket_connection(WebSocketConnection& connection) {
    connection.commands.reset();
    connection.events.reset();
}

// An earlier attempt is aborted first, since its handle is about to be replaced.
runtime::AbortHandle start_websocket_attempt(WebSocketConnection& connection) {
    give_up_websocket_attempt(connection);
    connection.attempt_abort = runtime::new_abort_handle();
    return *connection.attempt_abort;
}

void give_up_websocket_attempt(WebSocketConnection& connection) {
    if (auto abort = std::exchange(connection.attempt_abort, std::nullopt)) abort->abort();
}

}  // namespace brimlet
