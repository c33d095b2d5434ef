#include "ui/views/websocket_view_model.hpp"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "json/json.hpp"
#include "protocols/websocket/hex_bytes.hpp"
#include "protocols/websocket/ws_log.hpp"
#include "util/overloaded.hpp"
#include "util/utf8.hpp"

namespace brimlet {

namespace {

// The first `limit` characters of `text` when it is longer than `limit` bytes.
std::string cut_body(const std::string& text, std::size_t limit) {
    if (text.size() <= limit) return text;
    return fmt::format("{}...", text.substr(0, utf8_prefix_bytes(text, limit)));
}

std::string binary_body(const std::string& data) {
    std::vector<std::uint8_t> bytes;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = data.find(' ', start);
        const std::string_view piece = std::string_view(data).substr(start, end == std::string::npos ? end : end - start);
        auto read = parse_hex_bytes(piece);
        if (read.size() == 1 && piece.find(' ') == std::string_view::npos) bytes.push_back(read[0]);
        if (end == std::string::npos) break;
        start = end + 1;
    }
    std::string dump;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (i != 0) dump += i % 16 == 0 ? '\n' : ' ';
        dump += fmt::format("{:02X}", bytes[i]);
    }
    const bool printable = std::ranges::all_of(bytes, [](std::uint8_t b) {
        return (b >= 0x21 && b <= 0x7E) || b == '\t' || b == '\n' || b == '\f' || b == '\r' || b == ' ';
    });
    std::string preview = printable ? "\n\nUTF-8: " + std::string(bytes.begin(), bytes.end()) : std::string();
    return fmt::format("Hex ({} bytes):\n{}{}", bytes.size(), dump, preview);
}

}  // namespace

ConnectControls connect_controls(const ConnectionState& state, std::string_view ended) {
    // A failed attempt's text names its kind already; the label says "Error: " itself.
    const auto shown = [](std::string_view text) {
        constexpr std::string_view kind = "WebSocket error: ";
        return std::string(text.starts_with(kind) ? text.substr(kind.size()) : text);
    };
    return std::visit(
        overloaded{
            [&](const connection_state::Disconnected&) {
                std::string label = ended.empty() ? std::string("Disconnected") : fmt::format("Disconnected: {}", ended);
                return ConnectControls{{"plug", " Connect"}, true, false, std::move(label), websocket_colors::disconnected};
            },
            // An attempt, or the wait before a reconnection, can be given up.
            [&](const connection_state::Connecting&) {
                std::string label =
                    ended.empty() ? std::string("Connecting...") : fmt::format("Connecting... ({})", shown(ended));
                return ConnectControls{{"loader", " Cancel"}, true, true, std::move(label), websocket_colors::connecting};
            },
            [](const connection_state::Connected&) {
                return ConnectControls{{"plug-zap", " Disconnect"}, true, true, "Connected", websocket_colors::connected};
            },
            [&](const connection_state::Error& error) {
                return ConnectControls{{"plug", " Connect"}, true, false, fmt::format("Error: {}", shown(error.text)),
                                       websocket_colors::error};
            },
        },
        state);
}

std::string duration_label_seconds(std::uint64_t s) {
    if (s < 60) return fmt::format("{}s", s);
    if (s < 3600) return fmt::format("{}m {}s", s / 60, s % 60);
    return fmt::format("{}h {}m", s / 3600, (s % 3600) / 60);
}

std::string connection_duration_label(std::optional<std::chrono::steady_clock::time_point> connected_at,
                                      std::chrono::steady_clock::time_point now) {
    if (!connected_at) return "-";
    const auto elapsed = std::chrono::duration_cast<std::chrono::seconds>(now - *connected_at).count();
    return duration_label_seconds(elapsed < 0 ? 0 : static_cast<std::uint64_t>(elapsed));
}

std::string statistics_byte_size(std::uint64_t bytes) {
    if (bytes < 1024) return fmt::format("{} B", bytes);
    if (bytes < 1048576) return fmt::format("{:.1f} KB", static_cast<double>(bytes) / 1024.0);
    return fmt::format("{:.1f} MB", static_cast<double>(bytes) / 1048576.0);
}

std::string connected_statistics_line(const WebSocketView& view) {
    return fmt::format("Connected {} | Sent: {} ({}) | Recv: {} ({})", connection_duration_label(view.connected_at),
                       statistics_byte_size(view.bytes_sent), view.messages_sent,
                       statistics_byte_size(view.bytes_received), view.messages_received);
}

std::string tls_statistics_line(const WebSocketView& view) {
    return fmt::format("Duration: {} | Sent: {} | Recv: {} | Msgs: {}/{}", connection_duration_label(view.connected_at),
                       statistics_byte_size(view.bytes_sent), statistics_byte_size(view.bytes_received),
                       view.messages_sent, view.messages_received);
}

bool shows_plaintext_warning(const std::string& url) { return url.starts_with("ws://"); }

std::string log_count_line(std::size_t kept, std::size_t total) {
    if (kept == total) return total == 0 ? std::string() : fmt::format("{} messages", total);
    return fmt::format("Showing {}/{} messages", kept, total);
}

std::string empty_log_text(const WebSocketView& view) {
    if (!view.message_log.empty()) return "No messages match the current filter.";
    return std::visit(overloaded{
                          [](const connection_state::Connecting&) { return std::string("Connecting..."); },
                          [](const connection_state::Connected&) {
                              return std::string("Connected. Send a message to begin.");
                          },
                          [](const auto&) {
                              return std::string("No messages yet. Enter a WebSocket URL and click Connect.");
                          },
                      },
                      view.connection_state);
}

std::string log_filter_label(LogFilter filter) {
    switch (filter) {
        case LogFilter::All: return "All";
        case LogFilter::Text: return "T";
        case LogFilter::Binary: return "B";
        case LogFilter::Ping: return "P";
        case LogFilter::Pong: return "Po";
        case LogFilter::Close: return "C";
    }
    return "All";
}

std::string log_entry_body(const WsLogEntry& entry) {
    std::string body;
    switch (entry.message_type) {
        case WsMessageType::Text: {
            auto parsed = nlohmann::ordered_json::parse(entry.data, nullptr, false);
            body = parsed.is_discarded() ? entry.data : json::dump_pretty(parsed);
            break;
        }
        case WsMessageType::Binary:
            // Received binary data is unseparated hexadecimal: shown as it came.
            body = entry.direction == ">" ? binary_body(entry.data) : entry.data;
            break;
        default: body = entry.data;
    }
    return cut_body(body, 200);
}

std::string log_time_text(const std::string& timestamp) {
    if (timestamp.size() < 10) return timestamp;
    return fmt::format("{}:{}", timestamp.substr(0, timestamp.size() - 4), timestamp.substr(timestamp.size() - 2));
}

std::string log_size_text(std::size_t bytes) {
    if (bytes < 1024) return fmt::format("{}B", bytes);
    return fmt::format("{:.1f}KB", static_cast<double>(bytes) / 1024.0);
}

LogEntryLine log_entry_line(const WsLogEntry& entry) {
    static constexpr std::array<std::pair<const char*, ViewColor>, 5> badges{{
        {"TEXT", {0.3f, 0.7f, 0.9f}},
        {"BIN", {0.8f, 0.5f, 0.1f}},
        {"PING", {0.5f, 0.5f, 0.5f}},
        {"PONG", {0.5f, 0.5f, 0.5f}},
        {"CLOSE", {0.8f, 0.2f, 0.2f}},
    }};
    const auto& badge = badges[static_cast<std::size_t>(entry.message_type)];
    std::string body = log_entry_body(entry);
    const int lines = 1 + static_cast<int>(std::ranges::count(body, '\n'));
    const ViewColor direction_color = entry.direction == ">"              ? websocket_colors::sent
                                      : entry.direction == unsent_direction ? websocket_colors::error
                                                                            : websocket_colors::received;
    return LogEntryLine{entry.direction,
                        direction_color,
                        badge.first,
                        badge.second,
                        std::move(body),
                        lines,
                        fmt::format("  {} - {}", log_time_text(entry.timestamp), log_size_text(entry.data.size()))};
}

}  // namespace brimlet
