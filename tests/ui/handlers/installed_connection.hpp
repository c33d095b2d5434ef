/*
 * Makes three channels, gives the connection its end of each and returns the opposite ends to the
 * test. The connection is passed to handle_websocket_connected, so the state changes through the
 * handler and is not filled in by hand.
 */
#pragma once

// A WebSocket connection installed as the current attempt's without a peer: the test reads its commands and stop
// signal and feeds its events.

#include <memory>
#include <utility>

#include "protocols/websocket/ws_connection.hpp"
#include "runtime/channel.hpp"
#include "ui/handlers/websocket.hpp"
#include "ui/handlers/websocket_session.hpp"

namespace brimlet::test {

struct InstalledConnection {
    runtime::Receiver<WsCommand> commands;
    runtime::Receiver<WsStop> stop;
    runtime::Sender<WsEvent> events;
};

inline InstalledConnection install_connection(AppState& state, AppServices& services) {
    auto [commands, command_receiver] = runtime::make_channel<WsCommand>();
    auto [events, event_receiver] = runtime::make_channel<WsEvent>();
    auto [shutdown, shutdown_receiver] = runtime::make_channel<WsStop>();
    auto connection = std::make_shared<WsConnection>(WsConnection{std::move(event_receiver), std::move(commands),
                                                                  runtime::new_abort_handle(),
                                                                  runtime::new_abort_handle(), std::move(shutdown),
                                                                  std::nullopt});
    // The counter is raised before its value is passed, so the handler sees the number that is
    // current at that moment: with a counter at 4, the state and the argument both hold 5.
    handle_websocket_connected(state, services, ++state.websocket_attempt, connection);
    return InstalledConnection{std::move(command_receiver), std::move(shutdown_receiver), std::move(events)};
}

}  // namespace brimlet::test
