#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "util/result.hpp"
#include "ui/app_services.hpp"
#include "ui/app_state.hpp"
#include "ui/app_task.hpp"
#include "ui/views/websocket_view.hpp"

namespace brimlet {

AppTask handle_websocket_message(AppState& state, AppServices& services, WebSocketViewMessage message);
// Applies an event of the connection of `generation`; an older connection's events are dropped.
AppTask handle_websocket_event(AppState& state, AppServices& services, std::uint64_t generation, WsEvent event);
// Installs the connection of the attempt of `generation`, or closes it when that attempt was superseded; the task
// writes the row of a session it replaces.
AppTask handle_websocket_connected(AppState& state, AppServices& services, std::uint64_t generation,
                                   std::shared_ptr<WsConnection> connection);
// Sends the composer's text while the WebSocket view is shown and connected; otherwise nothing happens.
void send_websocket_composer(AppState& state, AppServices& services);

Result<void> send_text_message(const runtime::Sender<WsCommand>& sender, std::string text);
Result<void> send_binary_message(const runtime::Sender<WsCommand>& sender, std::vector<std::uint8_t> bytes);

// A number typed into a field: an optional "+" then decimal digits whose value fits; anything else is nothing.
std::optional<std::uint64_t> parse_typed_number(std::string_view text, std::uint64_t largest);

}  // namespace brimlet
