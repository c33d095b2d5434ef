/*
 * Turns the tab's state and its log entries into the texts and colours on screen, without changing
 * either. The connection state picks the button, the label and the text of an empty log. The
 * statistics lines are put together from the duration and size labels. For a log entry,
 * log_entry_line joins the cut body, the time and the payload size, and the entry's type and
 * direction decide how its data is read.
 */
#include "ui/views/websocket_view_model.hpp"

#include <charconv>

#include <fmt/format.h>

#include "json/text_pretty_prefix.hpp"
#include "protocols/websocket/hex_bytes.hpp"
#include "protocols/websocket/ws_log.hpp"
#include "util/overloaded.hpp"
#include "util/utf8.hpp"

namespace brimlet {

namespace {

// Also sets how much pretty JSON log_entry_body asks for, 4 * 200 + 1 = 801 bytes, so both move
// together.
constexpr std::size_t kBodyLimit = 200;

// The first `limit` characters of `text` when it is longer than `limit` bytes.
std::string cut_body(std::string_view text, std::size_t limit = kBodyLimit) {
    if (text.size() <= limit) return std::string(text);
    return fmt::format("{}...", text.substr(0, utf8_prefix_bytes(text, limit)));
}

// Reads the space-separated hex of a sent entry back into bytes and lays them out again. "48 65
// 6C" gives "Hex (3 bytes):", the line "48 65 6C" and, after a blank line, "UTF-8: Hel".
std::string binary_body(const std::string& data) {
    std::vector<std::uint8_t> bytes;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = data.find(' ', start);
        // For the last piece the count is npos, which takes the rest. After a trailing space start
        // equals the size, which substr accepts and answers with an empty piece.
        const std::string_view piece = std::string_view(data).substr(start, end == std::string::npos ? end : end - start);
        // A piece is one byte: the sent form holds nothing else.
        if (auto read = read_hex_token(piece); read && read->size() == 1) bytes.push_back((*read)[0]);
        if (end == std::string::npos) break;
        start = end + 1;
    }
    std::string dump;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // The separator goes before a byte, so a new line starts at bytes 16, 32 and so on, and
        // the dump has none at its end.
        if (i != 0) dump += i % 16 == 0 ? '\n' : ' ';
        dump += fmt::format("{:02X}", bytes[i]);
    }
    // Only printable ASCII and common whitespace pass: a single byte of 0x80 or above, as in an
    // accented letter, leaves the preview out.
    const bool printable = std::ranges::all_of(bytes, [](std::uint8_t b) {
        return (b >= 0x21 && b <= 0x7E) || b == '\t' || b == '\n' || b == '\f' || b == '\r' || b == ' ';
    });
    std::string preview = printable ? "\n\nUTF-8: " + std::string(bytes.begin(), bytes.end()) : std::string();
    return fmt::format("Hex ({} bytes):\n{}{}", bytes.size(), dump, preview);
}

}  // namespace

// The button can be pressed in all four states; what changes is whether it sends Connect or
// Disconnect. The reason in `ended` is used while disconnected or connecting, and an error shows
// its own text instead.
ConnectControls connect_controls(const ConnectionState& state, std::string_view ended) {
    // A failed attempt's text names its kind already; the label says "Error: " itself.
    const auto shown = [](std::string_view text) {
        // "WebSocket error: timed out" is shown as "timed out", so the label reads "Error: timed
        // out" and names the kind once.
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

// Keeps the two largest units and drops the rest: 59 gives "59s", 61 gives "1m 1s" and 3725 gives
// "1h 2m". Hours are not turned into days, so 90000 gives "25h 0m".
std::string duration_label_seconds(std::uint64_t s) {
    if (s < 60) return fmt::format("{}s", s);
    if (s < 3600) return fmt::format("{}m {}s", s / 60, s % 60);
    return fmt::format("{}h {}m", s / 3600, (s % 3600) / 60);
}

std::string connection_duration_label(std::optional<std::chrono::steady_clock::time_point> connected_at,
                                      std::chrono::steady_clock::time_point now) {
    if (!connected_at) return "-";
    // The cast drops the fraction, so 1.9 seconds count as 1. A `now` before the connection gives
    // a negative count, set to 0 because the unsigned conversion would make it huge.
    const auto elapsed = std::chrono::duration_cast<std::chrono::seconds>(now - *connected_at).count();
    return duration_label_seconds(elapsed < 0 ? 0 : static_cast<std::uint64_t>(elapsed));
}

// Units step by 1024, so 1536 gives "1.5 KB". MB is the largest unit: 1073741824 bytes give
// "1024.0 MB".
std::string statistics_byte_size(std::uint64_t bytes) {
    if (bytes < 1024) return fmt::format("{} B", bytes);
    if (bytes < 1048576) return fmt::format("{:.1f} KB", static_cast<double>(bytes) / 1024.0);
    return fmt::format("{:.1f} MB", static_cast<double>(bytes) / 1048576.0);
}

// The duration is measured against the clock at each call, so the line has to be built again for
// the time to advance.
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

// With 2 attempts made and a maximum of 5 this gives "Retry 2/5".
std::string retry_line(const WebSocketView& view) {
    if (view.reconnect_attempts == 0 || std::holds_alternative<connection_state::Connected>(view.connection_state)) {
        return {};
    }
    return fmt::format("Retry {}/{}", view.reconnect_attempts, view.max_reconnect_attempts);
}

bool shows_plaintext_warning(const std::string& url) { return url.starts_with("ws://"); }

// 3 kept of 10 gives "Showing 3/10 messages", 10 of 10 gives "10 messages", and an empty log gives
// no text.
std::string log_count_line(std::size_t kept, std::size_t total) {
    if (kept == total) return total == 0 ? std::string() : fmt::format("{} messages", total);
    return fmt::format("Showing {}/{} messages", kept, total);
}

// Meant for when no entry is kept: a log that still holds entries must have been filtered down to
// nothing, whatever the connection state.
std::string empty_log_text(const WebSocketView& view) {
    if (!view.message_log.empty()) return "No messages match the current filter.";
    return std::visit(overloaded{
                          [](const connection_state::Connecting&) { return std::string("Connecting..."); },
                          [](const connection_state::Connected&) {
                              return std::string("Connected. Send a message to begin.");
                          },
                          [](const auto&) {
                              // The generic overload takes the states not named above,
                              // Disconnected and Error; a state added to the variant would land
                              // here too.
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
    // Reached only by a value outside the cases. Without a default label, compilers can warn when
    // a new filter lacks its case.
    return "All";
}

std::string hex_refusal_line(const std::optional<std::string>& token) {
    if (!token) return {};
    // A long pasted token is named by its start.
    constexpr std::size_t kNamed = 32;
    // Cutting by characters keeps a multi-byte one whole. The ellipsis is added only when
    // something was left out.
    const std::size_t kept = utf8_prefix_bytes(*token, kNamed);
    const std::string named = kept < token->size() ? token->substr(0, kept) + "…" : *token;
    return fmt::format("Not sent: \"{}\" is not a hex byte", named);
}

std::string log_entry_body(const WsLogEntry& entry) {
    switch (entry.message_type) {
        case WsMessageType::Text:
            // Only the beginning of the pretty form is written: the cut keeps 200 characters of at most 4 bytes,
            // and one byte more tells whether the form goes on past them.
            if (auto pretty = json::text_to_pretty_prefix(entry.data, 4 * kBodyLimit + 1)) return cut_body(*pretty);
            // Text with no pretty JSON form is shown as it came.
            return cut_body(entry.data);
        // The cut applies to the finished dump, heading included. For 100 sent bytes the heading
        // takes 17 characters and the other 183 hold 61 bytes at 3 each, so the text preview is
        // cut off.
        case WsMessageType::Binary:
            // Received binary data is unseparated hexadecimal: shown as it came.
            return cut_body(entry.direction == ">" ? binary_body(entry.data) : entry.data);
        default: return cut_body(entry.data);
    }
}

std::string log_time_text(const std::string& timestamp) {
    // Returning short text unchanged also keeps the subtractions below from wrapping.
    if (timestamp.size() < 10) return timestamp;
    return fmt::format("{}:{}", timestamp.substr(0, timestamp.size() - 4), timestamp.substr(timestamp.size() - 2));
}

std::size_t log_entry_payload_bytes(const WsLogEntry& entry) {
    const std::string_view data = entry.data;
    if (entry.message_type != WsMessageType::Binary) return data.size();
    // n bytes take 3n - 1 characters, so 8 characters give (8 + 1) / 3 = 3, and empty data gives
    // 0.
    if (entry.direction == ">") return (data.size() + 1) / 3;  // "48 65 6C"
    if (entry.direction != "<") return data.size();
    // "4865...", past 32 bytes followed by "... (N bytes)".
    constexpr std::string_view more = "... (";
    // The 7 below is the length of " bytes)". "4865... (40 bytes)" leaves the digits "40", so the
    // count is the full payload and not the part shown.
    if (const auto at = data.find(more); at != std::string_view::npos && data.ends_with(" bytes)")) {
        std::size_t count = 0;
        const std::string_view digits = data.substr(at + more.size(), data.size() - at - more.size() - 7);
        if (std::from_chars(digits.data(), digits.data() + digits.size(), count).ptr == digits.data() + digits.size())
            return count;
    }
    // Two hex digits make a byte: "4865" gives 2.
    return data.size() / 2;
}

// Unlike statistics_byte_size it stops at KB: 2097152 bytes give "2048.0KB".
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
    // The enum's numeric value is the index, so the table must keep the enumerators' order and
    // have an entry for each.
    const auto& badge = badges[static_cast<std::size_t>(entry.message_type)];
    std::string body = log_entry_body(entry);
    // A direction that is neither sent nor unsent gets the received colour.
    const ViewColor direction_color = entry.direction == ">"              ? websocket_colors::sent
                                      : entry.direction == unsent_direction ? websocket_colors::error
                                                                            : websocket_colors::received;
    // The size comes from the entry's data, not from the body, so cutting the body does not change
    // it.
    return LogEntryLine{entry.direction,
                        direction_color,
                        badge.first,
                        badge.second,
                        std::move(body),
                        fmt::format("  {} - {}", log_time_text(entry.timestamp), log_size_text(log_entry_payload_bytes(entry)))};
}

}  // namespace brimlet
