/*
 * Maps log entries and their frame kinds to JSON names through two specializations of the JSON
 * layer's templates. Code that converts a WsLogEntry must include this header first, since a
 * specialization has to be declared before its first use.
 */
#pragma once

// The JSON form of a log entry, declared once for writing the log into session rows.

#include <array>
#include <string_view>
#include <tuple>
#include <utility>

#include "json/json.hpp"
#include "protocols/websocket/ws_log_entry.hpp"

namespace brimlet::json {

template <>
struct Enum<WsMessageType> {
    // The text is spelled out apart from the enumerator, so renaming an enumerator leaves the JSON
    // unchanged.
    static constexpr std::array values = {std::pair{WsMessageType::Text, std::string_view("Text")},
                                          std::pair{WsMessageType::Binary, std::string_view("Binary")},
                                          std::pair{WsMessageType::Ping, std::string_view("Ping")},
                                          std::pair{WsMessageType::Pong, std::string_view("Pong")},
                                          std::pair{WsMessageType::Close, std::string_view("Close")}};
};

template <>
struct Record<WsLogEntry> {
    static constexpr std::string_view expecting = "struct WsLogEntry";
    // Each name is paired with a member pointer; a field added to WsLogEntry needs its own line
    // here.
    static constexpr auto members =
        std::make_tuple(member("direction", &WsLogEntry::direction), member("message_type", &WsLogEntry::message_type),
                        member("data", &WsLogEntry::data), member("timestamp", &WsLogEntry::timestamp));
};

}  // namespace brimlet::json
