#pragma once

// The message log: the cap, the filter, the entries the program makes and the timestamp text.

#include <chrono>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>

#include "protocols/websocket/ws_log_entry.hpp"

namespace brimlet {

// Appends `entry`; when the log then holds more than `cap` entries the oldest go, leaving `cap`. A deque, so an
// eviction at the cap costs one entry, not a shift of all of them.
void push_log_entry(std::deque<WsLogEntry>& log, std::uint64_t cap, WsLogEntry entry);

// Whether the filter keeps the entry: of the filter's kind, and its data (or else direction) contains the search
// text after full Unicode lower-casing of both; an empty search text passes every entry. `lowered_search` is the
// search text already lower-cased.
bool ws_log_keeps(const WsLogEntry& entry, LogFilter filter, std::string_view lowered_search);

// The direction of an entry the user tried to send on a connection whose writer had already ended.
inline constexpr std::string_view unsent_direction = "!";

// The entry of a sent text: ">", Text, the text, now.
WsLogEntry outgoing_log_entry(std::string text);

// An entry made now.
WsLogEntry make_log_entry(std::string direction, WsMessageType type, std::string data);

// The current time as whole Unix seconds in decimal digits; "0" before 1970.
std::string unix_seconds_text();
std::string unix_seconds_text(std::chrono::system_clock::time_point now);

}  // namespace brimlet
