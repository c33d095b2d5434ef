#pragma once

// The WebSocket tab on screen, chosen with the mode picker as a user chooses it, with the keep-alive off.

#include "websocket_window.hpp"

namespace brimlet {

using WebSocketTabOnScreen = test::WebSocketWindow;

}  // namespace brimlet
