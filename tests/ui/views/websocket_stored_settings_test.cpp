#include <gtest/gtest.h>

#include "ui/views/websocket_stored_settings.hpp"

namespace brimlet {
namespace {

// A session row as the program has written it since it kept the reconnection settings.
constexpr std::string_view written_row =
    R"({"config":{"connect_timeout_ms":4000,"ping_interval_ms":0,"tls":{"ca_cert_pem":"PEM","client_cert_pem":null,)"
    R"("client_key_pem":null,"skip_verify":true}},"headers":[["X-Room","7"],["X-Room","8"]],)"
    R"("reconnect":{"auto_reconnect":true,"max_reconnect_attempts":3,"reconnect_delay_ms":1234},)"
    R"("subprotocol":"chat.v1","url":"wss://h/a"})";

TEST(WebSocketStoredSettings, ARowReadsBackAndIsWrittenAgainByteForByte) {
    auto settings = read_websocket_stored_settings(written_row);
    ASSERT_TRUE(settings);
    EXPECT_EQ(websocket_stored_settings_json(*settings), written_row);

    WebSocketView view;
    restore_websocket_settings(view, *settings);
    EXPECT_EQ(view.config.connect_timeout_ms, 4000u);
    EXPECT_EQ(view.config.ping_interval_ms, 0u);
    EXPECT_EQ(view.config.tls.ca_cert_pem, "PEM");
    EXPECT_EQ(view.config.tls.client_cert_pem, std::nullopt);
    EXPECT_TRUE(view.config.tls.skip_verify);
    EXPECT_TRUE(view.show_tls_options);
    EXPECT_EQ(view.headers, (StoredPairs{{"X-Room", "7"}, {"X-Room", "8"}}));
    EXPECT_EQ(view.subprotocol, "chat.v1");
    EXPECT_TRUE(view.auto_reconnect);
    EXPECT_EQ(view.max_reconnect_attempts, 3u);
    EXPECT_EQ(view.reconnect_delay_ms, 1234u);

    // What the tab connected with is written the same way; the client key never is.
    WsConnectRequest session{"wss://h/a", {{"X-Room", "7"}, {"X-Room", "8"}}, "chat.v1", view.config};
    session.config.tls.client_key_pem = "PRIVATE KEY";
    EXPECT_EQ(websocket_stored_settings_json(websocket_stored_settings(session, view)), written_row);
}

// Rows written before the reconnection settings were kept, or with members of another shape, still open: what
// they lack or what does not fit leaves the tab's own value.
TEST(WebSocketStoredSettings, AnOlderOrOddRowStillReads) {
    WebSocketView view;
    view.auto_reconnect = true;
    view.max_reconnect_attempts = 9;
    view.headers = {{"Kept", "1"}};
    view.config.tls.client_cert_pem = "kept";
    const struct {
        std::string_view text;
        bool reads;
    } rows[] = {
        {R"({"config":{"connect_timeout_ms":10000,"ping_interval_ms":30000,"tls":{"ca_cert_pem":null,)"
         R"("client_cert_pem":null,"client_key_pem":null,"skip_verify":false}},"headers":[],"subprotocol":"",)"
         R"("url":"ws://h/"})",
         true},
        {R"({"config":{},"headers":[["X","1"],["bad"],[1,"2"]],"subprotocol":"chat"})", true},
        {R"({"config":{"connect_timeout_ms":-1,"ping_interval_ms":"5","tls":{"skip_verify":1}},)"
         R"("reconnect":{"max_reconnect_attempts":4294967296,"reconnect_delay_ms":2.5},"subprotocol":7})",
         true},
        {R"({"config":[1,2],"reconnect":"no","headers":"none"})", true},
        {R"([{"config":{}}])", false},
        {R"(not json)", false},
    };
    std::vector<WsStoredSettings> read;
    for (const auto& row : rows) {
        auto settings = read_websocket_stored_settings(row.text);
        EXPECT_EQ(settings.has_value(), row.reads) << row.text;
        if (settings) read.push_back(*settings);
    }
    ASSERT_EQ(read.size(), 4u);

    restore_websocket_settings(view, read[0]);
    EXPECT_EQ(view.config.connect_timeout_ms, 10000u);
    EXPECT_EQ(view.config.tls.client_cert_pem, std::nullopt);  // stored as null: none
    EXPECT_TRUE(view.headers.empty());
    EXPECT_TRUE(view.auto_reconnect);  // the row has no reconnection settings
    EXPECT_EQ(view.max_reconnect_attempts, 9u);

    restore_websocket_settings(view, read[1]);
    EXPECT_EQ(view.headers, (StoredPairs{{"X", "1"}}));
    EXPECT_EQ(view.subprotocol, "chat");

    view.config.connect_timeout_ms = 4000;
    restore_websocket_settings(view, read[2]);
    EXPECT_EQ(view.config.connect_timeout_ms, 4000u);
    EXPECT_EQ(view.config.ping_interval_ms, 30000u);
    EXPECT_FALSE(view.config.tls.skip_verify);
    EXPECT_EQ(view.max_reconnect_attempts, 9u);
    EXPECT_EQ(view.reconnect_delay_ms, 3000u);
    EXPECT_EQ(view.subprotocol, "chat");

    restore_websocket_settings(view, read[3]);
    EXPECT_TRUE(view.headers.empty());  // a headers member that is no list: no pairs
    EXPECT_EQ(view.config.connect_timeout_ms, 4000u);
    EXPECT_TRUE(view.auto_reconnect);
}

}  // namespace
}  // namespace brimlet
