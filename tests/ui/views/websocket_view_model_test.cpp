// What the WebSocket tab shows, from its state.

#include <gtest/gtest.h>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "json/json.hpp"
#include "ui/views/websocket_view_model.hpp"
#include "util/utf8.hpp"

namespace brimlet {
namespace {

// Builds a log entry. The direction is "<" for received, ">" for sent and "!" for a message that
// was not sent. Binary data is passed as hex text, as the log holds it, not as raw bytes.
WsLogEntry entry(std::string direction, WsMessageType type, std::string data, std::string timestamp = "1700000042") {
    return WsLogEntry{std::move(direction), type, std::move(data), std::move(timestamp)};
}

TEST(WebSocketViewModel, ConnectControlsFollowTheState) {
    // An attempt or the wait before a reconnection can be given up.
    const auto connecting = connect_controls(connection_state::Connecting{});
    EXPECT_EQ(connecting.button, (GlyphLabel{"loader", " Cancel"}));
    EXPECT_TRUE(connecting.pressable);
    EXPECT_TRUE(connecting.disconnects);
    EXPECT_EQ(connecting.state_label, "Connecting...");
    // The second argument is the reason the last attempt or connection ended. Its leading
    // "WebSocket error: " is dropped before it is put in brackets after the state.
    EXPECT_EQ(connect_controls(connection_state::Connecting{}, "WebSocket error: Connection timed out after 5ms").state_label,
              "Connecting... (Connection timed out after 5ms)");
    const auto error = connect_controls(connection_state::Error{"URL is required"});
    EXPECT_EQ(error.state_label, "Error: URL is required");
    EXPECT_EQ(error.state_color, websocket_colors::error);
    EXPECT_EQ(error.button.label, " Connect");
    // Why the last attempt or connection ended.
    EXPECT_EQ(connect_controls(connection_state::Error{"WebSocket error: WebSocket connection failed: IO error: refused"})
                  .state_label,
              "Error: WebSocket connection failed: IO error: refused");
    // When disconnected, the reason follows a colon instead of standing in brackets, and the
    // colour stays the one for a plain disconnection, not the error colour.
    const auto closed = connect_controls(connection_state::Disconnected{}, "closed by the server (4001 going away)");
    EXPECT_EQ(closed.state_label, "Disconnected: closed by the server (4001 going away)");
    EXPECT_EQ(closed.state_color, websocket_colors::disconnected);
    EXPECT_EQ(connect_controls(connection_state::Disconnected{}).state_label, "Disconnected");
    const auto connected = connect_controls(connection_state::Connected{});
    EXPECT_TRUE(connected.disconnects);
    EXPECT_EQ(connected.button, (GlyphLabel{"plug-zap", " Disconnect"}));
}

TEST(WebSocketViewModel, DurationsAndSizes) {
    // Two units at most are shown, and hours don't roll over into days: 90061 seconds are 25 hours
    // and 61 seconds, so the label is "25h 1m" and the last second is dropped.
    const std::vector<std::pair<std::uint64_t, std::string>> durations{
        {59, "59s"}, {60, "1m 0s"}, {3599, "59m 59s"}, {3600, "1h 0m"}, {90061, "25h 1m"}};
    for (const auto& [seconds, text] : durations) EXPECT_EQ(duration_label_seconds(seconds), text);
    EXPECT_EQ(connection_duration_label(std::nullopt), "-");
    const auto now = std::chrono::steady_clock::now();
    // A start time later than now counts as zero instead of wrapping round to a huge duration.
    // Passing now in keeps the result independent of the clock.
    EXPECT_EQ(connection_duration_label(now + std::chrono::seconds(5), now), "0s");
    EXPECT_EQ(statistics_byte_size(1023), "1023 B");
    EXPECT_EQ(statistics_byte_size(1024), "1.0 KB");
    EXPECT_EQ(statistics_byte_size(1048576), "1.0 MB");
    // The log's sizes change unit at 1024 as the statistics do, but have no space before the unit.
    EXPECT_EQ(log_size_text(1023), "1023B");
    EXPECT_EQ(log_size_text(2048), "2.0KB");
    EXPECT_EQ(log_time_text("1700000042"), "170000:42");
    // A timestamp too short to be split is shown unchanged.
    EXPECT_EQ(log_time_text("123"), "123");
}

TEST(WebSocketViewModel, TheRetryLineShowsWhileAReconnectionIsUnderWay) {
    WebSocketView view;
    view.max_reconnect_attempts = 5;
    // No attempt has been counted yet, so there is no line even though a limit is set.
    EXPECT_EQ(retry_line(view), "");
    view.reconnect_attempts = 2;
    // Between attempts the state can be any of these three, and the line has to stay visible
    // through all of them.
    for (ConnectionState state : {ConnectionState(connection_state::Connecting{}),
                                  ConnectionState(connection_state::Disconnected{}),
                                  ConnectionState(connection_state::Error{"Read error"})}) {
        view.connection_state = state;
        EXPECT_EQ(retry_line(view), "Retry 2/5");
    }
    // The attempt count is still 2 here; being connected is enough to hide the line.
    view.connection_state = connection_state::Connected{};
    EXPECT_EQ(retry_line(view), "");
}

TEST(WebSocketViewModel, WarningCountAndEmptyTexts) {
    EXPECT_TRUE(shows_plaintext_warning("ws://host"));
    for (const char* url : {"wss://host", "WS://host", " ws://host"}) EXPECT_FALSE(shows_plaintext_warning(url)) << url;
    // The total is named only when the filter hides something. Equal counts give the short form,
    // and an empty log gives no line.
    EXPECT_EQ(log_count_line(3, 10), "Showing 3/10 messages");
    EXPECT_EQ(log_count_line(10, 10), "10 messages");
    EXPECT_EQ(log_count_line(0, 0), "");
    WebSocketView view;
    EXPECT_EQ(empty_log_text(view), "No messages yet. Enter a WebSocket URL and click Connect.");
    view.connection_state = connection_state::Connecting{};
    EXPECT_EQ(empty_log_text(view), "Connecting...");
    view.connection_state = connection_state::Connected{};
    EXPECT_EQ(empty_log_text(view), "Connected. Send a message to begin.");
    // The state is still Connected, but with an entry in the log an empty view can only come from
    // the filter, so that text takes precedence.
    view.message_log.push_back(entry("<", WsMessageType::Text, "x"));
    EXPECT_EQ(empty_log_text(view), "No messages match the current filter.");
}

TEST(WebSocketViewModel, EntryBodies) {
    EXPECT_EQ(log_entry_body(entry("<", WsMessageType::Text, R"({"a":1})")), "{\n  \"a\": 1\n}");
    EXPECT_EQ(log_entry_body(entry("<", WsMessageType::Text, "hello")), "hello");
    // Text that isn't JSON is cut to its first 200 characters.
    EXPECT_EQ(log_entry_body(entry("<", WsMessageType::Text, std::string(300, 'a'))), std::string(200, 'a') + "...");
    std::string wide;
    // 150 two-byte characters are 300 bytes: over 200 bytes but under 200 characters. The whole
    // text is therefore kept and the ellipsis still added, as in the tab labels.
    for (int i = 0; i < 150; ++i) wide += "é";
    EXPECT_EQ(log_entry_body(entry("<", WsMessageType::Text, wide)), wide + "...");
    EXPECT_EQ(log_entry_body(entry(">", WsMessageType::Binary, "48 65 6C 6C 6F")),
              "Hex (5 bytes):\n48 65 6C 6C 6F\n\nUTF-8: Hello");
    std::string twenty;
    // Twenty bytes of 41 followed by a zero byte. The zero byte keeps the UTF-8 section out
    // although the rest would read as letters, and the run is long enough for the hex dump to
    // break into a second line.
    for (int i = 0; i < 20; ++i) twenty += (i ? " " : "") + std::string("41");
    const std::string body = log_entry_body(entry(">", WsMessageType::Binary, twenty + " 00"));
    EXPECT_EQ(body.find("UTF-8"), std::string::npos);
    EXPECT_NE(body.find("41 41 41 41\n41"), std::string::npos);
    const LogEntryLine line = log_entry_line(entry(">", WsMessageType::Ping, "manual ping"));
    EXPECT_EQ(line.badge, "PING");
    EXPECT_EQ(line.direction_color, websocket_colors::sent);
    // The size is that of the text: "manual ping" has 11 bytes.
    EXPECT_EQ(line.info, "  170000:42 - 11B");
    // A send the connection could no longer take stands out.
    EXPECT_EQ(log_entry_line(entry("!", WsMessageType::Text, "Not sent (connection closed): x")).direction_color,
              websocket_colors::error);
    EXPECT_EQ(log_entry_line(entry("<", WsMessageType::Text, "x")).direction_color, websocket_colors::received);
}

// A binary entry's size is its payload's, whatever its hex text's length.
TEST(WebSocketViewModel, BinarySizesCountBytes) {
    // Spaced and unspaced hex both count two digits a byte, so 14 digits are 7 bytes. For
    // shortened hex the size comes from the note at its end: 64 digits alone would be 32 bytes,
    // but "(2048 bytes)" gives 2.0KB. A text entry that merely looks like hex counts its
    // characters, 5 for "48 65".
    const std::vector<std::pair<WsLogEntry, std::string>> cases{
        {entry(">", WsMessageType::Binary, "48 65 6C 6C 6F 20 21"), "  170000:42 - 7B"},
        {entry("<", WsMessageType::Binary, "48656c6c6f2021"), "  170000:42 - 7B"},
        {entry("<", WsMessageType::Binary, std::string(64, 'a') + "... (2048 bytes)"), "  170000:42 - 2.0KB"},
        {entry("<", WsMessageType::Binary, ""), "  170000:42 - 0B"},
        {entry("<", WsMessageType::Text, "48 65"), "  170000:42 - 5B"},
    };
    for (const auto& [logged, info] : cases) EXPECT_EQ(log_entry_line(logged).info, info) << logged.data;
}

TEST(WebSocketViewModel, AHexRefusalNamesTheToken) {
    // No refused token means no line at all.
    EXPECT_EQ(hex_refusal_line(std::nullopt), "");
    EXPECT_EQ(hex_refusal_line("4g"), "Not sent: \"4g\" is not a hex byte");
    std::string long_token;
    // A long token is named by its first 32 characters, not bytes, and then a single ellipsis
    // character: 40 two-byte characters become 32, or 64 bytes.
    for (int i = 0; i < 40; ++i) long_token += "é";
    std::string named;
    for (int i = 0; i < 32; ++i) named += "é";
    EXPECT_EQ(hex_refusal_line(long_token), "Not sent: \"" + named + "…\" is not a hex byte");
}

// The body of a large JSON text is the start of its pretty form, as if the whole had been written out and cut.
TEST(WebSocketViewModel, ALargeJsonBodyIsTheCutOfItsPrettyForm) {
    std::string items;
    // Items are added until the text reaches 64 KiB, far more than the 200 characters shown.
    for (int i = 0; items.size() < 64 * 1024; ++i) {
        items += fmt::format("{}{{\"id\":{},\"name\":\"é item {}\",\"price\":{}.25,\"tags\":[\"a\",\"b\"],\"ok\":true}}",
                             i ? "," : "", i, i, i);
    }
    const std::string data = " {\"items\":[" + items + "],\"count\":1e3} ";
    // The ordered type keeps members as they came. The plain JSON type would sort them and put
    // "count" before "items", changing the start of the expected text.
    const std::string pretty = json::dump_pretty(nlohmann::ordered_json::parse(data));
    const std::string expected = pretty.substr(0, utf8_prefix_bytes(pretty, 200)) + "...";
    EXPECT_EQ(log_entry_body(entry("<", WsMessageType::Text, data)), expected);
    // A text that is no JSON value past its start is shown as it came.
    const std::string broken = data + ",";
    EXPECT_EQ(log_entry_body(entry("<", WsMessageType::Text, broken)), broken.substr(0, utf8_prefix_bytes(broken, 200)) + "...");
}

// A deeply nested value is shown without writing it out whole, which would take a stack frame a level.
TEST(WebSocketViewModel, ADeeplyNestedJsonBodyIsShown) {
    constexpr std::size_t depth = 200000;
    const std::string data = std::string(depth, '[') + std::string(depth, ']');
    const std::string body = log_entry_body(entry("<", WsMessageType::Text, data));
    // Each level adds two spaces of indent, so the first 13 lines take 2 + 4 + ... + 26 = 182
    // characters. The 200-character cut falls in the indent of the fourteenth, long before the
    // deepest level.
    EXPECT_TRUE(body.starts_with("[\n  [\n    [\n")) << body.substr(0, 40);
    EXPECT_TRUE(body.ends_with("...")) << body.substr(body.size() - 10);
}

}  // namespace
}  // namespace brimlet
