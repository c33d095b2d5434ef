#pragma once

// The commands of a connection's writer task: one outgoing frame each.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace brimlet {

// A close reason may hold 123 bytes (a control frame's 125 less the code).
inline constexpr std::size_t ws_max_close_reason = 123;

struct WsCloseFrame {
    std::uint16_t code = 1000;
    std::string reason;  // cut to ws_max_close_reason bytes on a character boundary when sent
    bool operator==(const WsCloseFrame&) const = default;
};

namespace ws_command {
struct Text {
    std::string text;
    bool operator==(const Text&) const = default;
};
struct Binary {
    std::vector<std::uint8_t> bytes;
    bool operator==(const Binary&) const = default;
};
struct Ping {
    std::vector<std::uint8_t> payload;
    // The keep-alive task's pings are the program's own: the writer reports only the user's as sent.
    bool automatic = false;
    bool operator==(const Ping&) const = default;
};
struct Pong {
    std::vector<std::uint8_t> payload;
    bool operator==(const Pong&) const = default;
};
struct Close {
    std::optional<WsCloseFrame> frame;
    bool operator==(const Close&) const = default;
};
}  // namespace ws_command

using WsCommand = std::variant<ws_command::Text, ws_command::Binary, ws_command::Ping, ws_command::Pong,
                               ws_command::Close>;

// The element of a connection's stop signal: an empty message.
using WsStop = std::monostate;

}  // namespace brimlet
