/*
 * Makes log entries stamped with the current time, keeps the log within its cap and decides which
 * entries a filter shows. Entry makers funnel through make_log_entry, so they share one timestamp
 * format.
 */
#include "protocols/websocket/ws_log.hpp"

#include <algorithm>

#include "util/unicode_case.hpp"

namespace brimlet {

namespace {

// The two enums are offset by one (Text is 1 as a filter, 0 as a type), so they are matched by
// name, not by cast.
bool kind_passes(LogFilter filter, WsMessageType type) {
    switch (filter) {
        case LogFilter::All: return true;
        case LogFilter::Text: return type == WsMessageType::Text;
        case LogFilter::Binary: return type == WsMessageType::Binary;
        case LogFilter::Ping: return type == WsMessageType::Ping;
        case LogFilter::Pong: return type == WsMessageType::Pong;
        case LogFilter::Close: return type == WsMessageType::Close;
    }
    return false;
}

}  // namespace

bool ws_log_keeps(const WsLogEntry& entry, LogFilter filter, std::string_view lowered_search) {
    if (!kind_passes(filter, entry.message_type)) return false;
    return lowered_search.empty() || lower_contains(entry.data, lowered_search) ||
           lower_contains(entry.direction, lowered_search);
}

void push_log_entry(std::deque<WsLogEntry>& log, std::uint64_t cap, WsLogEntry entry) {
    log.push_back(std::move(entry));
    if (log.size() > cap) {
        // Usually 1, but more after the cap has shrunk: 10 entries plus a new one with a cap of 5
        // drops the oldest 6. A cap of 0 empties the log.
        const auto excess = static_cast<std::ptrdiff_t>(log.size() - cap);
        log.erase(log.begin(), log.begin() + excess);
    }
}

WsLogEntry make_log_entry(std::string direction, WsMessageType type, std::string data) {
    return WsLogEntry{std::move(direction), type, std::move(data), unix_seconds_text()};
}

WsLogEntry outgoing_log_entry(std::string text) { return make_log_entry(">", WsMessageType::Text, std::move(text)); }

std::string unix_seconds_text(std::chrono::system_clock::time_point now) {
    if (now.time_since_epoch().count() < 0) return "0";
    // The cast drops the fraction: 1.9 seconds gives "1".
    return std::to_string(std::chrono::duration_cast<std::chrono::seconds>(now.time_since_epoch()).count());
}

std::string unix_seconds_text() { return unix_seconds_text(std::chrono::system_clock::now()); }

}  // namespace brimlet
