// WebSocket sessions through the real window loop against the npm `ws` peer on loopback.

#include <chrono>
#include <filesystem>

#include <QListView>

#include <nlohmann/json.hpp>

#include "gui/gui_fixture.hpp"
#include "storage/history.hpp"
#include "support/ws_peer.hpp"

namespace brimlet {
namespace {

using namespace std::chrono_literals;

struct WebSocketSession : test::HostFixture {
    test::WsPeer peer;

    const WebSocketView& view() { return host->state().websocket_view; }

    bool connected() { return std::holds_alternative<connection_state::Connected>(view().connection_state); }
    bool disconnected() { return std::holds_alternative<connection_state::Disconnected>(view().connection_state); }

    void connect() {
        host->dispatch(ws_msg::UrlChanged{peer.url("/chat")});
        host->dispatch(ws_msg::PingIntervalChanged{"0"});
        host->dispatch(ws_msg::Connect{});
        ASSERT_TRUE(test::wait_for([&] { return connected(); }));
    }
    // The history panel's rows, each read by id as opening it does.
    std::vector<HistoryRecord> rows() {
        std::vector<HistoryRecord> out;
        for (const HistoryEntry& entry : host->state().history_panel.entries) {
            if (auto row = get_history_entry(host->services().db, entry.id)) out.push_back(std::move(*row));
        }
        return out;
    }
};

TEST_F(WebSocketSession, SendsReceivesAndRecordsTheSessionTheServerCloses) {
    start();
    connect();
    host->dispatch(ws_msg::SendText{"hello"});
    host->dispatch(ws_msg::SendBinary{"de ad be ef"});
    ASSERT_TRUE(test::wait_for([&] { return view().messages_received >= 2 && view().messages_sent >= 2; }));
    EXPECT_EQ(view().bytes_received, 9u);  // payloads: 5 text bytes and 4 binary bytes
    EXPECT_EQ(view().bytes_sent, 9u);
    host->dispatch(ws_msg::SendText{"close:4001:going away"});
    ASSERT_TRUE(test::wait_for([&] { return disconnected(); }));
    ASSERT_TRUE(peer.wait_for_line("CLOSE 4001"));
    EXPECT_FALSE(host->services().websocket.events);

    // The row is made off the UI thread and written when it comes back.
    ASSERT_TRUE(test::wait_for([&] { return rows().size() == 1; }));
    auto history = rows();
    ASSERT_EQ(history.size(), 1u);
    EXPECT_EQ(history[0].method, "WS");
    EXPECT_EQ(history[0].url, peer.url("/chat"));
    EXPECT_EQ(history[0].status, 1);
    ASSERT_TRUE(history[0].response_data);
    const auto entries = nlohmann::json::parse(*history[0].response_data);
    ASSERT_GE(entries.size(), 6u);
    EXPECT_EQ(entries[0]["data"], "hello");
    EXPECT_EQ(entries[entries.size() - 2]["message_type"], "Close");
    EXPECT_EQ(entries.back()["server_close"]["code"], 4001);
    EXPECT_EQ(host->state().history_panel.entries.size(), 1u);
}

TEST_F(WebSocketSession, ReconnectsAutomaticallyAfterTheServerCloses) {
    start();
    host->dispatch(ws_msg::ToggleAutoReconnect{});
    host->dispatch(ws_msg::ReconnectDelayChanged{"50"});
    connect();
    const auto first = host->state().websocket_connection_generation;
    host->dispatch(ws_msg::SendText{"close:1001:restart"});
    ASSERT_TRUE(test::wait_for([&] { return host->state().websocket_connection_generation != first && connected(); }));
    // Counted until the new connection has stayed up a while.
    EXPECT_EQ(view().reconnect_attempts, 1u);
    // The new connection's events arrive through its own subscription.
    host->dispatch(ws_msg::SendText{"again"});
    ASSERT_TRUE(test::wait_for([&] { return !view().message_log.empty() && view().message_log.back().data == "again" &&
                                        view().message_log.back().direction == "<"; }));
    host->dispatch(ws_msg::Disconnect{});
    ASSERT_TRUE(peer.wait_for_line("CLOSE 1000"));
    // One session from the connection asked for through its reconnection, recorded once the user ends it.
    EXPECT_TRUE(test::wait_for([&] { return rows().size() == 1; })) << rows().size();
    EXPECT_NE(rows()[0].response_data->find("close:1001:restart"), std::string::npos);
    EXPECT_NE(rows()[0].response_data->find("\"again\""), std::string::npos);
}

TEST_F(WebSocketSession, DisconnectWhileConnectingGivesTheAttemptUp) {
    start();
    host->dispatch(ws_msg::UrlChanged{peer.url("/late")});
    host->dispatch(ws_msg::Connect{});
    host->dispatch(ws_msg::Disconnect{});  // before the attempt's result can arrive
    EXPECT_TRUE(disconnected());
    // Whatever the attempt had reached, nothing is installed and the peer keeps no session open. An attempt given
    // up before it reached the peer leaves no trace to wait for, so this waits a short while for one that did.
    const bool reached = test::wait_for([&] { return peer.output().find("CONNECTED /late") != std::string::npos; },
                                        std::chrono::milliseconds(300));
    EXPECT_TRUE(disconnected());
    EXPECT_FALSE(host->services().websocket.commands);
    EXPECT_TRUE(rows().empty());
    if (reached) {
        EXPECT_TRUE(test::wait_for([&] { return peer.output().find("CLOSE ") != std::string::npos; })) << peer.output();
    }
}

}  // namespace
}  // namespace brimlet

namespace brimlet {
namespace {

// The tab with a session's log in both themes, for a look by eye; the log follows the state row by row.
TEST_F(WebSocketSession, ScreenshotsOfTheTabInBothThemes) {
    BootedApp app = test::boot_in_memory(secrets.store);
    app.state.mode = RequestKind::WebSocket;
    start(std::move(app));
    host->dispatch(ws_msg::ToggleAutoReconnect{});
    host->dispatch(ws_msg::ToggleHeaders{});
    host->dispatch(ws_msg::HeaderNameChanged{"X-Trace"});
    host->dispatch(ws_msg::HeaderValueChanged{"abc"});
    host->dispatch(ws_msg::AddHeader{});
    connect();
    host->dispatch(ws_msg::SendText{R"({"hello":"world","n":1})"});
    host->dispatch(ws_msg::SendBinary{"48 65 6c 6c 6f"});
    host->dispatch(ws_msg::SendPing{});
    host->dispatch(ws_msg::SendText{"ping:abc"});
    ASSERT_TRUE(test::wait_for([&] { return view().message_log.size() >= 9; }));
    host->dispatch(ws_msg::ComposerChanged{"next message"});
    auto* log = find<QListView>("websocketLog");
    ASSERT_TRUE(log);
    EXPECT_EQ(log->model()->rowCount(), static_cast<int>(view().message_log.size()));
    host->dispatch(ws_msg::LogFilterSelected{LogFilter::Text});
    EXPECT_EQ(log->model()->rowCount(), 3);  // the two texts sent and the echo of the first
    host->dispatch(ws_msg::LogFilterSelected{LogFilter::All});

    const std::filesystem::path folder = std::filesystem::path(BRIMLET_TEST_BINARY_DIR).parent_path() / "screenshots";
    std::filesystem::create_directories(folder);
    for (bool dark : {true, false}) {
        if (host->state().dark_mode != dark) host->dispatch(shell_msg::ToggleTheme{});
        ASSERT_TRUE(test::run_queued_work());  // the restyling after a theme switch runs on a later turn
        const auto file = folder / (dark ? "websocket_tab_dark.png" : "websocket_tab_light.png");
        ASSERT_TRUE(host->window().grab().save(QString::fromStdString(file.string()))) << file;
    }
    host->dispatch(ws_msg::Disconnect{});
}

}  // namespace
}  // namespace brimlet
