// What a WebSocket session puts on the wire and into the history, driven through the real window against the npm
// `ws` peer on loopback, and checked in what the peer received and what the database file holds.

#include <algorithm>
#include <set>

#include <QListView>

#include <nlohmann/json.hpp>

#include "gui/history_input.hpp"
#include "storage/history.hpp"
#include "support/captured_log.hpp"
#include "support/certificates.hpp"
#include "support/ws_peer.hpp"
#include "ui/handlers/websocket_session.hpp"
#include "util/base64.hpp"
#include "websocket_window.hpp"

namespace brimlet {
namespace {

using namespace std::chrono_literals;

using WebSocketRecord = test::WebSocketWindow;

std::vector<test::StoredRow> of_method(const std::vector<test::StoredRow>& rows, const std::string& method) {
    std::vector<test::StoredRow> found;
    std::copy_if(rows.begin(), rows.end(), std::back_inserter(found), [&](const auto& row) { return row.method == method; });
    return found;
}

// The history holds an HTTP exchange from before.
struct WebSocketRecordAfterHttp : WebSocketRecord {
    void before_start(BootedApp& app) override {
        ASSERT_TRUE(insert_history(app.services.db, "GET", "https://h/earlier", 200, 12, std::nullopt, std::nullopt));
    }
};

// A server that accepts, says one thing and drops the TCP connection: the reconnections stop at the maximum, wait
// the same delay each time, count up on screen and leave one row that pushes nothing else out of the history.
TEST_F(WebSocketRecordAfterHttp, AReconnectionLoopStopsAtTheMaximumAndRecordsOneRow) {
    test::WsPeer peer({.greet_and_drop = std::string("hello")});
    test::CapturedLog log{websocket_log_target};
    ASSERT_TRUE(click(find<QPushButton>("autoReconnect")));
    ASSERT_TRUE(test::type_into(field("reconnectDelay"), QStringLiteral("200")));
    ASSERT_TRUE(test::type_into(field("maxAttempts"), QStringLiteral("2")));
    ASSERT_TRUE(connect_to(peer.url("/loop")));

    auto* retry = find<QLabel>("reconnectRetry");
    ASSERT_TRUE(retry);
    EXPECT_TRUE(test::wait_for([&] { return retry->text() == QStringLiteral("Retry 1/2"); }, 10s)) << retry->text().toStdString();
    EXPECT_TRUE(test::wait_for([&] { return retry->text() == QStringLiteral("Retry 2/2"); }, 10s)) << retry->text().toStdString();
    // The third connection's drop ends the session: no further attempt, and its one row is written.
    ASSERT_TRUE(test::wait_for([&] { return of_method(rows(), "WS").size() == 1; }, 10s));
    EXPECT_TRUE(state_line().startsWith(QStringLiteral("Error: Read error: "))) << state_line().toStdString();
    EXPECT_EQ(button("connectButton")->label_text(), QStringLiteral(" Connect"));
    EXPECT_EQ(retry->text(), QStringLiteral("Retry 2/2"));
    EXPECT_EQ(peer.values_after("CONNECTED ").size(), 3u) << peer.output();
    const auto infos = log.texts(spdlog::level::info);
    EXPECT_NE(std::find(infos.begin(), infos.end(), "Auto-reconnect 1/2 in 200ms"), infos.end());
    EXPECT_NE(std::find(infos.begin(), infos.end(), "Auto-reconnect 2/2 in 200ms"), infos.end());

    const auto history = rows();
    ASSERT_EQ(history.size(), 2u);
    EXPECT_EQ(history[0].url, "https://h/earlier");
    EXPECT_EQ(history[1].method, "WS");
    EXPECT_EQ(history[1].url, peer.url("/loop"));
    ASSERT_TRUE(history[1].response_data);
    const auto entries = nlohmann::json::parse(*history[1].response_data);
    EXPECT_EQ(std::count_if(entries.begin(), entries.end(), [](const auto& e) { return e.value("data", "") == "hello"; }), 3);
    EXPECT_EQ(peer.values_after("CONNECTED ").size(), 3u);
}

// A server that accepts and drops at once logs nothing of its own; the chain of reconnections still ends in a row,
// as the log holds the entries of the session before it.
TEST_F(WebSocketRecord, AReconnectionChainWithoutEntriesStillRecordsARow) {
    test::WsPeer peer;
    ASSERT_TRUE(connect_to(peer.url("/echo")));
    ASSERT_TRUE(state_reads(QStringLiteral("Connected")));
    ASSERT_TRUE(send_text(QStringLiteral("before")));
    ASSERT_TRUE(test::wait_for([&] { return view().message_log.size() == 2; }));
    ASSERT_TRUE(click(button("connectButton")));
    ASSERT_TRUE(test::wait_for([&] { return rows().size() == 1; }));

    ASSERT_TRUE(click(find<QPushButton>("autoReconnect")));
    ASSERT_TRUE(test::type_into(field("reconnectDelay"), QStringLiteral("100")));
    ASSERT_TRUE(test::type_into(field("maxAttempts"), QStringLiteral("2")));
    ASSERT_TRUE(connect_to(peer.url("/drop")));
    ASSERT_TRUE(test::wait_for([&] { return rows().size() == 2; }, 15s)) << peer.output();
    EXPECT_EQ(peer.values_after("CONNECTED /drop").size(), 3u) << peer.output();
    const test::StoredRow row = rows()[1];
    EXPECT_EQ(row.method, "WS");
    EXPECT_EQ(row.url, peer.url("/drop"));
    EXPECT_EQ(row.status, 0);
    ASSERT_TRUE(row.response_data);
    EXPECT_TRUE(nlohmann::json::parse(*row.response_data).is_array()) << *row.response_data;
    EXPECT_EQ(view().message_log.size(), 2u);
}

// One message larger than a row holds is cut; the entries beside it stay whole.
TEST_F(WebSocketRecord, ALargeMessageLeavesTheOtherEntriesInTheRow) {
    test::WsPeer peer;
    ASSERT_TRUE(connect_to(peer.url("/large-row")));
    ASSERT_TRUE(state_reads(QStringLiteral("Connected")));
    ASSERT_TRUE(send_text(QStringLiteral("small-three")));
    ASSERT_TRUE(test::wait_for([&] { return view().message_log.size() == 2; }));
    ASSERT_TRUE(send_text(QStringLiteral("big:%1").arg(3 << 20)));
    ASSERT_TRUE(test::wait_for([&] { return view().message_log.size() == 4; }, 20s));
    ASSERT_TRUE(click(button("connectButton")));
    ASSERT_TRUE(test::wait_for([&] { return rows().size() == 1; }));

    const auto entries = nlohmann::json::parse(*rows()[0].response_data);
    ASSERT_EQ(entries.size(), 4u) << rows()[0].response_data->substr(0, 200);
    EXPECT_EQ(entries[0]["data"], "small-three");
    EXPECT_EQ(entries[1]["data"], "small-three");
    EXPECT_EQ(entries[2]["data"], "big:3145728");
    const std::string big = entries[3]["data"];
    const std::size_t kept = big.find("\n\n--- Message truncated (3145728 bytes total, showing first ");
    ASSERT_NE(kept, std::string::npos) << big.substr(0, 40) << "..." << big.substr(big.size() - std::min<std::size_t>(big.size(), 100));
    EXPECT_GE(kept, std::size_t{64} << 10);
    EXPECT_EQ(big.substr(0, kept), std::string(kept, 'y'));
    EXPECT_EQ(big.substr(kept),
              fmt::format("\n\n--- Message truncated (3145728 bytes total, showing first {} bytes) ---", kept));
    EXPECT_LE(rows()[0].response_data->size(), ws_session_log_budget);
}

// A reconnection that succeeds clears "Retry n/m" while the connection is up.
TEST_F(WebSocketRecord, TheRetryCountGoesOnceConnectedAgain) {
    test::WsPeer peer;
    ASSERT_TRUE(click(find<QPushButton>("autoReconnect")));
    ASSERT_TRUE(test::type_into(field("reconnectDelay"), QStringLiteral("300")));
    ASSERT_TRUE(connect_to(peer.url("/again")));
    ASSERT_TRUE(state_reads(QStringLiteral("Connected"))) << state_line().toStdString();
    auto* retry = find<QLabel>("reconnectRetry");
    ASSERT_TRUE(retry);
    EXPECT_EQ(retry->text(), QString());

    // The server closes; the reconnection counts on screen, then connects.
    ASSERT_TRUE(send_text(QStringLiteral("close:4001:bye")));
    EXPECT_TRUE(test::wait_for([&] { return retry->text() == QStringLiteral("Retry 1/5"); }, 10s))
        << retry->text().toStdString();
    ASSERT_TRUE(test::wait_for([&] { return peer.values_after("CONNECTED ").size() == 2; })) << peer.output();
    ASSERT_TRUE(state_reads(QStringLiteral("Connected"))) << state_line().toStdString();
    EXPECT_EQ(retry->text(), QString());
    ASSERT_TRUE(click(button("connectButton")));
}

// 40 connections in a row, each with 16 fresh random bytes as its key.
TEST_F(WebSocketRecord, EveryHandshakeSendsAFreshKey) {
    test::WsPeer peer;
    ASSERT_TRUE(test::type_into(field("websocketUrl"), QString::fromStdString(peer.url("/keys"))));
    for (int i = 0; i < 40; ++i) {
        ASSERT_TRUE(click(button("connectButton")));
        ASSERT_TRUE(state_reads(QStringLiteral("Connected"))) << i << ": " << state_line().toStdString();
        ASSERT_TRUE(click(button("connectButton")));
        ASSERT_EQ(state_line(), QStringLiteral("Disconnected"));
    }
    ASSERT_TRUE(test::wait_for([&] { return peer.values_after("KEY ").size() == 40; })) << peer.output();
    const auto keys = peer.values_after("KEY ");
    EXPECT_EQ(std::set<std::string>(keys.begin(), keys.end()).size(), 40u);
    for (const std::string& key : keys) {
        const auto bytes = base64_decode(key);
        ASSERT_TRUE(bytes) << key;
        EXPECT_EQ(bytes->size(), 16u) << key;
    }
}

// The row names the URL the session connected to, whatever the URL field holds when it ends.
TEST_F(WebSocketRecord, TheRowHoldsTheUrlOfTheSession) {
    test::WsPeer peer;
    ASSERT_TRUE(connect_to(peer.url("/session")));
    ASSERT_TRUE(state_reads(QStringLiteral("Connected")));
    ASSERT_TRUE(send_text(QStringLiteral("hi")));
    ASSERT_TRUE(test::wait_for([&] { return view().message_log.size() == 2; }));
    ASSERT_TRUE(test::type_into(field("websocketUrl"), QStringLiteral("ws://elsewhere.test/half-typed")));
    ASSERT_TRUE(click(button("connectButton")));
    ASSERT_TRUE(test::wait_for([&] { return rows().size() == 1; }));
    EXPECT_EQ(rows()[0].url, peer.url("/session"));
    const auto request = nlohmann::json::parse(*rows()[0].request_data);
    EXPECT_EQ(request["url"], peer.url("/session"));
}

// Messages up to 64 MB arrive whole; a larger one ends the session with 1009 and the state line says why.
TEST_F(WebSocketRecord, LargeMessagesArriveAndOneOverTheLimitClosesWith1009) {
    test::WsPeer peer;
    ASSERT_TRUE(connect_to(peer.url("/large")));
    ASSERT_TRUE(state_reads(QStringLiteral("Connected")));
    ASSERT_TRUE(send_text(QStringLiteral("big:%1").arg(20 << 20)));
    ASSERT_TRUE(test::wait_for([&] { return view().message_log.size() == 2; }, 20s)) << state_line().toStdString();
    EXPECT_EQ(view().message_log[1].data.size(), std::size_t{20} << 20);
    EXPECT_EQ(state_line(), QStringLiteral("Connected"));

    ASSERT_TRUE(send_text(QStringLiteral("big:%1").arg((64 << 20) + 1)));
    auto closed = peer.wait_for_line("CLOSE ", 20s);
    ASSERT_TRUE(closed) << peer.output();
    EXPECT_EQ(closed->substr(0, 10), "CLOSE 1009");
    EXPECT_TRUE(test::wait_for([&] { return state_line().contains(QStringLiteral("64 MB")); }))
        << state_line().toStdString();
    EXPECT_TRUE(state_line().contains(QStringLiteral("1009"))) << state_line().toStdString();
}

// Characters beyond ASCII, blanks and brackets go out encoded, as in the HTTP engine.
TEST_F(WebSocketRecord, AUrlWithCharactersToEncodeConnects) {
    test::WsPeer peer;
    const QString typed = QString::fromStdString(peer.url("/")) + QStringLiteral("caf\u00e9 room[1]?q=a b");
    ASSERT_TRUE(test::paste_into(field("websocketUrl"), typed));
    ASSERT_TRUE(click(button("connectButton")));
    ASSERT_TRUE(state_reads(QStringLiteral("Connected"))) << state_line().toStdString();
    EXPECT_TRUE(peer.wait_for_line("CONNECTED /caf%C3%A9%20room%5B1%5D?q=a%20b")) << peer.output();
    ASSERT_TRUE(send_text(QStringLiteral("x")));
    ASSERT_TRUE(test::wait_for([&] { return view().message_log.size() == 2; }));
    ASSERT_TRUE(click(button("connectButton")));
    // The row keeps the URL as typed.
    ASSERT_TRUE(test::wait_for([&] { return rows().size() == 1; }));
    EXPECT_EQ(rows()[0].url, typed.toStdString());
}

// A close reason longer than a close frame carries is cut at a whole character; the log and a warning say what
// went out, and the peer receives exactly that.
TEST_F(WebSocketRecord, ALongCloseReasonIsCutAndSaysSo) {
    test::WsPeer peer;
    ASSERT_TRUE(connect_to(peer.url("/close")));
    ASSERT_TRUE(state_reads(QStringLiteral("Connected")));
    const QString reason = QString(65, QChar(0x00e9));  // 130 bytes in UTF-8
    ASSERT_TRUE(test::paste_into(field("closeReason"), reason));
    ASSERT_TRUE(click(button("sendClose")));
    const std::string sent = QString(61, QChar(0x00e9)).toStdString();  // 122 bytes: the next character would split
    auto closed = peer.wait_for_line("CLOSE ");
    ASSERT_TRUE(closed) << peer.output();
    EXPECT_EQ(*closed, "CLOSE 1000 " + sent);
    EXPECT_EQ(view().message_log.back().data, "Close sent: " + sent);
    const auto& toasts = host->state().toasts.items;
    ASSERT_FALSE(toasts.empty());
    EXPECT_EQ(toasts.back().text, "The close reason was cut to its first 122 bytes, as much as a close frame carries");
    ASSERT_TRUE(test::wait_for([&] { return rows().size() == 1; }));
    EXPECT_NE(rows()[0].response_data->find("Close sent: " + sent + "\""), std::string::npos);
}

// The server's close code and reason stay with the session's row.
TEST_F(WebSocketRecord, TheRowKeepsTheServersCloseCodeAndReason) {
    test::WsPeer peer;
    ASSERT_TRUE(connect_to(peer.url("/closing")));
    ASSERT_TRUE(state_reads(QStringLiteral("Connected")));
    ASSERT_TRUE(send_text(QStringLiteral("close:4001:going away")));
    ASSERT_TRUE(test::wait_for([&] { return rows().size() == 1; }));
    const auto entries = nlohmann::json::parse(*rows()[0].response_data);
    ASSERT_FALSE(entries.empty());
    EXPECT_EQ(entries.back(), (nlohmann::json{{"server_close", {{"code", 4001}, {"reason", "going away"}}}}));
}

// A wss session reopened from the history comes back with every setting it was recorded with, and connects.
TEST_F(WebSocketRecord, ReopeningASessionRestoresItsSettings) {
    test::WsPeer secure({.tls_cert = test::shared_test_certificates().server_cert,
                         .tls_key = test::shared_test_certificates().server_key});
    ASSERT_TRUE(click(find<QPushButton>("tlsToggle")));
    ASSERT_TRUE(click(find<QPushButton>("skipVerify")));
    ASSERT_TRUE(test::type_into(field("connectTimeout"), QStringLiteral("4000")));
    ASSERT_TRUE(click(find<QPushButton>("autoReconnect")));
    ASSERT_TRUE(test::type_into(field("reconnectDelay"), QStringLiteral("1234")));
    ASSERT_TRUE(test::type_into(field("maxAttempts"), QStringLiteral("3")));
    ASSERT_TRUE(connect_to(secure.url("/tls")));
    ASSERT_TRUE(state_reads(QStringLiteral("Connected"))) << state_line().toStdString();
    ASSERT_TRUE(send_text(QStringLiteral("over tls")));
    ASSERT_TRUE(test::wait_for([&] { return view().message_log.size() == 2; }));
    ASSERT_TRUE(click(button("connectButton")));
    ASSERT_TRUE(test::wait_for([&] { return rows().size() == 1; }));

    // Back to the settings a new tab has.
    ASSERT_TRUE(click(find<QPushButton>("skipVerify")));
    ASSERT_TRUE(test::type_into(field("connectTimeout"), QStringLiteral("10000")));
    ASSERT_TRUE(test::type_into(field("pingInterval"), QStringLiteral("30000")));
    ASSERT_TRUE(test::type_into(field("reconnectDelay"), QStringLiteral("3000")));
    ASSERT_TRUE(test::type_into(field("maxAttempts"), QStringLiteral("5")));
    ASSERT_TRUE(click(find<QPushButton>("autoReconnect")));
    ASSERT_TRUE(click(find<QPushButton>("tlsToggle")));
    ASSERT_FALSE(find<QPushButton>("skipVerify")->isVisible());
    ASSERT_TRUE(test::type_into(field("websocketUrl"), QString()));

    ASSERT_TRUE(click(find<QPushButton>("historyButton")));
    ASSERT_TRUE(test::open_history_row(find<QListView>("historyList"), secure.url("/tls")));
    EXPECT_EQ(field("websocketUrl")->text().toStdString(), secure.url("/tls"));
    // The TLS section opens, so the user sees that verification is off.
    EXPECT_TRUE(find<QPushButton>("skipVerify")->isVisible());
    EXPECT_EQ(find<QPushButton>("skipVerify")->text(), QStringLiteral("[x] Skip certificate verification"));
    EXPECT_EQ(field("connectTimeout")->text(), QStringLiteral("4000"));
    EXPECT_EQ(field("pingInterval")->text(), QStringLiteral("0"));
    EXPECT_EQ(find<QPushButton>("autoReconnect")->text(), QStringLiteral("[x] Auto-reconnect"));
    EXPECT_EQ(field("reconnectDelay")->text(), QStringLiteral("1234"));
    EXPECT_EQ(field("maxAttempts")->text(), QStringLiteral("3"));
    ASSERT_TRUE(click(button("connectButton")));
    EXPECT_TRUE(state_reads(QStringLiteral("Connected"))) << state_line().toStdString();
    // The peer logs a connection on its own time, after the client already shows it.
    EXPECT_TRUE(test::wait_for([&] { return secure.values_after("CONNECTED ").size() == 2u; }));
    ASSERT_TRUE(click(button("connectButton")));
}

// A Bearer token in a handshake header goes to the server but not into the history.
TEST_F(WebSocketRecord, ABearerTokenInAHeaderIsNotStored) {
    test::WsPeer peer;
    ASSERT_TRUE(click(find<QPushButton>("headersToggle")));
    ASSERT_TRUE(test::type_into(field("headerName"), QStringLiteral("Authorization")));
    ASSERT_TRUE(test::type_into(field("headerValue"), QStringLiteral("Bearer abc.def.ghi")));
    ASSERT_TRUE(click(find<QPushButton>("addHeader")));
    ASSERT_TRUE(connect_to(peer.url("/bearer")));
    ASSERT_TRUE(state_reads(QStringLiteral("Connected")));
    ASSERT_TRUE(send_text(QStringLiteral("headers")));
    ASSERT_TRUE(test::wait_for([&] { return view().message_log.size() == 2; }));
    EXPECT_NE(view().message_log[1].data.find(R"(["Authorization","Bearer abc.def.ghi"])"), std::string::npos)
        << view().message_log[1].data;
    ASSERT_TRUE(click(button("connectButton")));
    ASSERT_TRUE(test::wait_for([&] { return rows().size() == 1; }));
    const auto request = nlohmann::json::parse(*rows()[0].request_data);
    EXPECT_EQ(request["headers"], nlohmann::json::parse(R"([["Authorization",""]])"));
    // The received echo of the headers is the server's own answer, not a setting of the row.
    EXPECT_EQ(rows()[0].request_data->find("abc.def.ghi"), std::string::npos);
}

}  // namespace
}  // namespace brimlet
