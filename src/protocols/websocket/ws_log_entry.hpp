#pragma once

// One entry of the WebSocket message log, its frame kind and the log's kind filter.

#include <cstdint>
#include <string>

namespace brimlet {

enum class WsMessageType : std::uint8_t { Text = 0, Binary = 1, Ping = 2, Pong = 3, Close = 4 };

struct WsLogEntry {
    std::string direction;  // ">" sent, "<" received (also the automatic pong reply to a received ping)
    WsMessageType message_type = WsMessageType::Text;
    std::string data;
    std::string timestamp;  // whole Unix seconds in decimal digits
    bool operator==(const WsLogEntry&) const = default;
};

enum class LogFilter : std::uint8_t { All = 0, Text = 1, Binary = 2, Ping = 3, Pong = 4, Close = 5 };

}  // namespace brimlet
