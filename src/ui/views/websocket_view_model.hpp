#pragma once

// What the WebSocket tab shows, decided from its state: labels, colours, texts of the statistics and of the log.

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ui/views/common/glyph_label.hpp"
#include "ui/views/common/view_color.hpp"
#include "ui/views/websocket_view.hpp"

namespace brimlet {

namespace websocket_colors {
inline constexpr ViewColor disconnected = view_colors::grey;
inline constexpr ViewColor connecting{0.8f, 0.7f, 0.1f};
inline constexpr ViewColor connected = view_colors::green;
inline constexpr ViewColor error = view_colors::red;
inline constexpr ViewColor statistics{0.4f, 0.4f, 0.4f};
inline constexpr ViewColor count = view_colors::grey;
inline constexpr ViewColor sent{0.2f, 0.4f, 0.8f};
inline constexpr ViewColor received = view_colors::green;
inline constexpr ViewColor warning = view_colors::amber;
}  // namespace websocket_colors

struct ConnectControls {
    GlyphLabel button;
    bool pressable = true;
    bool disconnects = false;  // the button sends Disconnect instead of Connect
    std::string state_label;
    ViewColor state_color;
};
// `ended` is why the last connection or attempt ended (WebSocketView::ended_reason).
ConnectControls connect_controls(const ConnectionState& state, std::string_view ended = {});

// "-" without a moment; "{}s", "{}m {}s" or "{}h {}m".
std::string connection_duration_label(std::optional<std::chrono::steady_clock::time_point> connected_at,
                                      std::chrono::steady_clock::time_point now = std::chrono::steady_clock::now());
std::string duration_label_seconds(std::uint64_t seconds);
// "{} B", "{:.1} KB", "{:.1} MB".
std::string statistics_byte_size(std::uint64_t bytes);
// "Connected {} | Sent: {} ({}) | Recv: {} ({})".
std::string connected_statistics_line(const WebSocketView& view);
// The same figures for the TLS section.
std::string tls_statistics_line(const WebSocketView& view);

// "Retry {}/{}" while a reconnection is under way; empty otherwise, also once connected again (the count itself
// goes on until that connection has held).
std::string retry_line(const WebSocketView& view);

bool shows_plaintext_warning(const std::string& url);
// "{} messages", "Showing {}/{} messages" or empty.
std::string log_count_line(std::size_t kept, std::size_t total);
// What the log area says when no entry is kept.
std::string empty_log_text(const WebSocketView& view);
std::string log_filter_label(LogFilter filter);
// What the hex row says of a refused token ("Not sent: "4g" is not a hex byte"); empty without one.
std::string hex_refusal_line(const std::optional<std::string>& token);

struct LogEntryLine {
    std::string direction;
    ViewColor direction_color;
    std::string badge;
    ViewColor badge_color;
    std::string body;  // cut after 200 bytes with "..."
    std::string info;  // "  {time} - {size}"
};
LogEntryLine log_entry_line(const WsLogEntry& entry);
std::string log_entry_body(const WsLogEntry& entry);
std::string log_time_text(const std::string& timestamp);
std::string log_size_text(std::size_t bytes);
// The bytes an entry stands for: a binary entry's payload (not its hex text), any other entry's data.
std::size_t log_entry_payload_bytes(const WsLogEntry& entry);

}  // namespace brimlet
