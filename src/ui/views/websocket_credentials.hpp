#pragma once

#include <string>
#include <vector>

#include "ui/views/websocket_view.hpp"

namespace brimlet {

// What the tab, opened from a session row, was stored without and still has no value for: credential headers and
// the URL's password.
std::vector<LeftOutCredential> websocket_left_out_credentials(const WebSocketView& view);

// The labels of those of `view.left_out` that still have no value.
std::vector<std::string> missing_websocket_credentials(const WebSocketView& view);

}  // namespace brimlet
