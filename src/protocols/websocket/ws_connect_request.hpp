#pragma once

// What one WebSocket connection attempt is made of.

#include <optional>
#include <string>

#include "protocols/websocket/ws_config.hpp"
#include "util/url_encoding.hpp"

namespace brimlet {

// Copied by the attempt.
struct WsConnectRequest {
    std::string url;                         // as typed, not trimmed
    NameValuePairs headers;                  // extra handshake fields in order, duplicates allowed
    std::optional<std::string> subprotocol;  // absent when none is asked for
    WsConfig config;
    bool operator==(const WsConnectRequest&) const = default;
};

}  // namespace brimlet
