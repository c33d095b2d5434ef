#pragma once

// The reports of a connection's tasks to the update step.

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

#include "protocols/websocket/ws_log_entry.hpp"

namespace brimlet {

namespace ws_event {
// A received message or control frame, an automatic pong reply, or a keep-alive ping: one log entry.
struct Message {
    WsLogEntry entry;
    std::uint64_t payload_bytes = 0;  // the frame's payload length (the entry's data may be a rendering of it)
    bool automatic = false;           // our own frame reported as an entry (the pong that answers a ping)
    bool operator==(const Message&) const = default;
};
// The reader has ended; the reason is always "Connection closed".
struct Closed {
    std::string reason;
    // The code and reason of the server's close frame, when it sent one (most closes are written without them).
    std::optional<std::uint16_t> peer_code{};
    std::string peer_reason{};
    bool operator==(const Closed&) const = default;
};
// "Read error: {}" from the reader, "Send error: {}" from the writer.
struct Error {
    std::string text;
    bool operator==(const Error&) const = default;
};
// The writer has written a frame the user queued (text, binary or a ping that is not a keep-alive one): sends are
// counted here, not when queued. `bytes` is the payload length.
struct Sent {
    WsMessageType message_type = WsMessageType::Text;
    std::uint64_t bytes = 0;
    bool operator==(const Sent&) const = default;
};
}  // namespace ws_event

using WsEvent = std::variant<ws_event::Message, ws_event::Closed, ws_event::Error, ws_event::Sent>;

}  // namespace brimlet
