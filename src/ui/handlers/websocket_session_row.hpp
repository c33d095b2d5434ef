#pragma once

// The history row of a WebSocket session.

#include <string>
#include <vector>

#include "ui/app.hpp"

namespace brimlet {

// The tab's settings as a compact JSON object (keys sorted); the client key is never written, and header values
// that carry an OAuth 2.0 token of any tab have it removed, as in the HTTP history.
std::string websocket_session_request_json(const App& app);

// The last `count` entries of the log (all of them when it holds fewer).
std::vector<WsLogEntry> websocket_session_entries(const WebSocketView& view);

}  // namespace brimlet
