// The WebSocket tab's messages applied to the state, without a peer: text fields, numbers, toggles, headers,
// sends on a channel the test reads, events and generations.

#include <gtest/gtest.h>

#include "protocols/websocket/ws_connection.hpp"
#include "protocols/websocket/ws_log.hpp"
#include "storage/history.hpp"
#include "support/captured_log.hpp"
#include "support/fake_secret_store.hpp"
#include "support/stored_history.hpp"
#include "installed_connection.hpp"
#include "ui/app_fixture.hpp"
#include "ui/handlers/websocket.hpp"
#include "ui/handlers/websocket_session.hpp"
#include "ui/handlers/websocket_session_row.hpp"
#include "protocols/websocket/ws_log_json.hpp"

#include <nlohmann/json.hpp>

namespace brimlet {
namespace {

// Messages go through handle_websocket_message against an application booted in memory, and the
// tests read the effects in the tab's view, the captured log, the history and the channel ends
// they hold. The fixture's install() puts a connection in place with no peer behind it, so a test
// plays both writer and reader: it takes commands from the returned receiver and feeds WsEvent
// messages stamped with the current generation. An update may hand back an AppTask, and a test
// either checks only that there is one or passes it to finish(), which runs it and applies its
// messages. History rows depend on that second step, because they are written when the finished
// task's message is applied.
class WebSocketUpdate : public ::testing::Test {
protected:
    test::FakeSecretStore secrets;
    // Booting reads secrets.store and view refers into app.state, so these three members must stay
    // declared in this order: members are constructed from top to bottom.
    BootedApp app = test::boot_in_memory(secrets.store);
    WebSocketView& view = app.state.websocket_view;
    test::CapturedLog log{websocket_log_target};

    // The result tests as true when the message started work that still has to run, such as an
    // attempt, a delayed reconnection or a history row. Tests that drop it look only at what the
    // handler changed at once.
    AppTask update(WebSocketViewMessage message) {
        return handle_websocket_message(app.state, app.services, std::move(message));
    }

    // Runs what an update handed back (the session row's task) and applies what it yields, as the loop does.
    void finish(AppTask task) {
        // The task runs to its end here, and each message it yields must be for the WebSocket tab
        // and must not start further work. The ASSERT leaves only this helper, not the test that
        // called it.
        for (Message& message : test::run_task(std::move(task))) {
            auto* websocket = std::get_if<message::WebSocket>(&message);
            ASSERT_TRUE(websocket);
            EXPECT_FALSE(update(std::move(websocket->message)));
        }
    }

    // Installs a connection whose command channel the test reads, as the current attempt's.
    runtime::Receiver<WsCommand> install() {
        // The stop receiver and the event sender move into the fixture so that they outlive this
        // call; a second install replaces them. The command receiver belongs to the caller. A test
        // that ignores the return value destroys it at once, and sends then find the channel
        // closed.
        test::InstalledConnection installed = test::install_connection(app.state, app.services);
        stop_receiver.emplace(std::move(installed.stop));
        event_sender.emplace(std::move(installed.events));
        return std::move(installed.commands);
    }

    // Both are empty until install() has run, so a test may dereference stop_receiver only after
    // that.
    std::optional<runtime::Receiver<WsStop>> stop_receiver;
    std::optional<runtime::Sender<WsEvent>> event_sender;
};

TEST_F(WebSocketUpdate, TextFieldsTakeTheTextAsTyped) {
    // The surrounding spaces are part of the check: neither the URL nor the header inputs are
    // trimmed while typing.
    update(ws_msg::UrlChanged{" ws://x "});
    update(ws_msg::HeaderNameChanged{" A"});
    update(ws_msg::HeaderValueChanged{"b "});
    update(ws_msg::ComposerChanged{"hi"});
    update(ws_msg::HexInputChanged{"de ad"});
    update(ws_msg::LogSearchChanged{"q"});
    update(ws_msg::SubprotocolChanged{"chat"});
    EXPECT_EQ(view.url, " ws://x ");
    EXPECT_EQ(view.header_name_input, " A");
    EXPECT_EQ(view.header_value_input, "b ");
    EXPECT_EQ(view.message_composer, "hi");
    EXPECT_EQ(view.hex_input, "de ad");
    EXPECT_EQ(view.log_search, "q");
    EXPECT_EQ(view.subprotocol, "chat");
}

TEST_F(WebSocketUpdate, NumberFieldsTakeOnlyWhatReads) {
    struct Case {
        std::string text;
        std::uint64_t expected;
    };
    // Texts that do not read leave the 3000 set before them: empty, a sign without digits, a
    // negative, an exponent, a leading space, and 2^64, which is one more than 64 bits hold. A
    // leading plus is accepted, and so is 2^64 - 1.
    const std::vector<Case> delays{{"", 3000},      {"+", 3000},  {"-5", 3000}, {"1e3", 3000},
                                   {" 5", 3000},    {"18446744073709551616", 3000},
                                   {"+250", 250},   {"18446744073709551615", 18446744073709551615ull}};
    for (const auto& c : delays) {
        // Set again for each case, otherwise the 250 accepted in one case would be the starting
        // value of the next.
        view.reconnect_delay_ms = 3000;
        update(ws_msg::ReconnectDelayChanged{c.text});
        EXPECT_EQ(view.reconnect_delay_ms, c.expected) << c.text;
    }
    // This field is 32 bits wide: 4294967296 is 2^32 and is refused, so the default of 5 stays,
    // while one less is the largest value taken.
    update(ws_msg::MaxReconnectAttemptsChanged{"4294967296"});
    EXPECT_EQ(view.max_reconnect_attempts, 5u);
    update(ws_msg::MaxReconnectAttemptsChanged{"4294967295"});
    EXPECT_EQ(view.max_reconnect_attempts, 4294967295u);
    update(ws_msg::ConnectTimeoutChanged{"500"});
    // The refused text leaves the default interval of 30000 in place, as with the delay above.
    update(ws_msg::PingIntervalChanged{"x"});
    EXPECT_EQ(view.config.connect_timeout_ms, 500u);
    EXPECT_EQ(view.config.ping_interval_ms, 30000u);
}

TEST_F(WebSocketUpdate, TogglesFlipAndAutoReconnectIsLogged) {
    // These four flags start out false, so a single toggle each must make them all true.
    update(ws_msg::ToggleHeaders{});
    update(ws_msg::ToggleTlsOptions{});
    update(ws_msg::ToggleAdvanced{});
    update(ws_msg::ToggleSkipVerify{});
    update(ws_msg::LogFilterSelected{LogFilter::Pong});
    EXPECT_TRUE(view.show_headers && view.show_tls_options && view.show_advanced && view.config.tls.skip_verify);
    EXPECT_EQ(view.log_filter, LogFilter::Pong);
    // Switched on and then off again; each change writes its own line, and the lines name the new
    // state.
    update(ws_msg::ToggleAutoReconnect{});
    update(ws_msg::ToggleAutoReconnect{});
    EXPECT_EQ(log.texts(spdlog::level::info),
              (std::vector<std::string>{"WebSocket auto-reconnect enabled", "WebSocket auto-reconnect disabled"}));
}

TEST_F(WebSocketUpdate, HeadersAreAddedAndRemovedByPosition) {
    // With both inputs empty nothing is added. A name is what a header needs, as the next steps
    // show.
    update(ws_msg::AddHeader{});
    EXPECT_TRUE(view.headers.empty());
    update(ws_msg::HeaderValueChanged{"v"});
    update(ws_msg::AddHeader{});
    EXPECT_EQ(view.header_value_input, "v");  // no name: both inputs stay
    update(ws_msg::HeaderNameChanged{"A"});
    // An empty value is fine as long as there is a name, so the list gets A with an empty value
    // before B is added.
    update(ws_msg::HeaderValueChanged{""});
    update(ws_msg::AddHeader{});
    update(ws_msg::HeaderNameChanged{"B"});
    update(ws_msg::HeaderValueChanged{"2"});
    update(ws_msg::AddHeader{});
    EXPECT_TRUE(view.header_name_input.empty() && view.header_value_input.empty());
    // Two headers hold positions 0 and 1, so 2 is just past the end and must be ignored.
    update(ws_msg::RemoveHeader{2});
    ASSERT_EQ(view.headers.size(), 2u);
    // Removing position 0 takes A away, and B moves up into its place.
    update(ws_msg::RemoveHeader{0});
    EXPECT_EQ(view.headers, (std::vector<std::pair<std::string, std::string>>{{"B", "2"}}));
}

TEST_F(WebSocketUpdate, ConnectNeedsAUrlAndStartsAFreshPeriod) {
    // Without a URL no attempt starts: there is no task, and the reason becomes the connection
    // state.
    EXPECT_FALSE(update(ws_msg::Connect{}));
    EXPECT_EQ(view.connection_state, ConnectionState(connection_state::Error{"URL is required"}));
    // Set to values other than zero so that the reset by the next successful Connect can be seen.
    view.messages_sent = view.bytes_received = 7;
    view.reconnect_attempts = 2;
    push_log_entry(view.message_log, view.max_log_entries, outgoing_log_entry("kept"));
    // A URL of three spaces is not empty, so the attempt starts, and the log line ends with those
    // spaces.
    update(ws_msg::UrlChanged{"   "});
    EXPECT_TRUE(update(ws_msg::Connect{}));
    EXPECT_EQ(view.connection_state, ConnectionState(connection_state::Connecting{}));
    // The three counters are unsigned, so one comparison with zero covers them together.
    EXPECT_EQ(view.messages_sent + view.bytes_received + view.reconnect_attempts, 0u);
    // The counters start afresh with a connection, but the log goes on and keeps earlier entries.
    EXPECT_EQ(view.message_log.size(), 1u);
    EXPECT_EQ(log.texts(spdlog::level::info), std::vector<std::string>{"Connecting to WebSocket:    "});
}

TEST_F(WebSocketUpdate, SendsNeedAnInstalledConnection) {
    // Sends before a connection is installed must leave no trace: the typed text stays for later
    // and the log stays empty.
    update(ws_msg::ComposerChanged{"hello"});
    update(ws_msg::SendText{"hello"});
    update(ws_msg::SendBinary{"de"});
    update(ws_msg::SendPing{});
    EXPECT_EQ(view.message_composer, "hello");
    EXPECT_TRUE(view.message_log.empty());

    auto commands = install();
    // An empty text queues nothing. That shows further down, where the first command received is
    // the text after it.
    update(ws_msg::SendText{""});
    update(ws_msg::SendText{"héllo"});
    EXPECT_TRUE(view.message_composer.empty());
    update(ws_msg::HexInputChanged{"de zz"});
    update(ws_msg::SendBinary{"de zz"});
    EXPECT_EQ(view.hex_input, "de zz");  // refused whole: nothing sent, the token named
    EXPECT_EQ(view.hex_refused, "zz");
    // Editing the field clears the refusal, so a named token refers to the text as it was when it
    // was sent.
    update(ws_msg::HexInputChanged{"de ad"});
    EXPECT_FALSE(view.hex_refused);
    update(ws_msg::SendBinary{"   "});
    EXPECT_FALSE(view.hex_refused);  // blank: no byte, nothing to name
    // The pairs become the bytes 0xde and 0xad, the input is cleared, and the log shows them in
    // upper case as DE AD.
    update(ws_msg::SendBinary{"de ad"});
    EXPECT_TRUE(view.hex_input.empty());
    update(ws_msg::SendPing{});
    // Three commands in this order also prove that the empty text, the refused hex and the blank
    // one never reached the channel.
    EXPECT_EQ(commands.try_recv(), WsCommand(ws_command::Text{"héllo"}));
    EXPECT_EQ(commands.try_recv(), WsCommand(ws_command::Binary{{0xde, 0xad}}));
    EXPECT_EQ(commands.try_recv(), WsCommand(ws_command::Ping{{'p', 'i', 'n', 'g'}, false}));
    // Entries are made when a command is queued, before the writer has reported anything, so they
    // are already here while the sent counters have not moved.
    ASSERT_EQ(view.message_log.size(), 3u);
    EXPECT_EQ(view.message_log[1].data, "DE AD");
    EXPECT_EQ(view.message_log[2].data, "manual ping");

    // Counted when the writer reports the frame written: bytes, not characters; a ping adds no bytes.
    for (WsEvent sent : {WsEvent(ws_event::Sent{WsMessageType::Text, 6}), WsEvent(ws_event::Sent{WsMessageType::Binary, 2}),
                         WsEvent(ws_event::Sent{WsMessageType::Ping, 4})}) {
        // The events carry the installed connection's generation; with another one they would be
        // dropped and nothing would be counted.
        update(ws_msg::WebSocketEvent{app.state.websocket_connection_generation, sent});
    }
    EXPECT_EQ(view.messages_sent, 3u);
    // The text has five characters but six bytes, as é takes two in UTF-8: 6 + 2 = 8. The ping's 4
    // is left out, though the ping counts as a message.
    EXPECT_EQ(view.bytes_sent, 8u);
}

TEST_F(WebSocketUpdate, EnterSendsOnlyInWebSocketModeWhileConnected) {
    auto commands = install();
    update(ws_msg::ComposerChanged{"x"});
    update(ws_msg::WebSocketSendComposer{});  // HTTP mode
    // The message is ignored outside WebSocket mode although a connection is installed and the
    // composer holds text.
    EXPECT_FALSE(commands.try_recv());
    // Nothing but the mode changes between the two attempts, so the mode alone decides.
    app.state.mode = RequestKind::WebSocket;
    update(ws_msg::WebSocketSendComposer{});
    EXPECT_EQ(commands.try_recv(), WsCommand(ws_command::Text{"x"}));
}

TEST_F(WebSocketUpdate, ReceivedEntriesCountPayloadsButNotOurOwnFrames) {
    install();
    const auto gen = app.state.websocket_connection_generation;
    // Of these four frames two count: the binary one with 2 bytes and the peer's ping with 4,
    // which makes 6. The pong flagged true and the outgoing ping are logged without being counted.
    update(ws_msg::WebSocketEvent{gen, ws_event::Message{make_log_entry("<", WsMessageType::Binary, "dead"), 2}});
    update(ws_msg::WebSocketEvent{gen, ws_event::Message{make_log_entry("<", WsMessageType::Ping, "4 bytes"), 4}});
    update(ws_msg::WebSocketEvent{gen,
                                  ws_event::Message{make_log_entry("<", WsMessageType::Pong, "auto-reply"), 4, true}});
    update(ws_msg::WebSocketEvent{gen, ws_event::Message{make_log_entry(">", WsMessageType::Ping, "auto-ping"), 4}});
    EXPECT_EQ(view.messages_received, 2u);
    EXPECT_EQ(view.bytes_received, 6u);
    EXPECT_EQ(view.message_log.size(), 4u);
    // Counters saturate.
    view.bytes_received = UINT64_MAX - 1;
    // Adding 3 to UINT64_MAX - 1 would wrap round to 1; the counter has to stop at the maximum
    // instead.
    update(ws_msg::WebSocketEvent{gen, ws_event::Message{make_log_entry("<", WsMessageType::Text, "abc"), 3}});
    EXPECT_EQ(view.bytes_received, UINT64_MAX);
    // An older connection's events are dropped.
    update(ws_msg::WebSocketEvent{gen - 1, ws_event::Closed{"Connection closed"}});
    // The event carried gen - 1 and the installed connection has gen. Had it been applied, the
    // state would no longer be Connected.
    EXPECT_EQ(view.connection_state, ConnectionState(connection_state::Connected{}));
}

TEST_F(WebSocketUpdate, AConnectionOfACancelledAttemptIsClosedNotInstalled) {
    update(ws_msg::UrlChanged{"ws://127.0.0.1:9/"});
    update(ws_msg::Connect{});
    // The number is kept from before the Disconnect, because the late result below must arrive
    // under the attempt that the user gave up.
    const auto cancelled = app.state.websocket_attempt;
    update(ws_msg::Disconnect{});
    // The channels are made by hand because the connection is given away in the message: the test
    // keeps the shutdown receiver to see what the handler does with a connection it refuses.
    auto [commands, command_receiver] = runtime::make_channel<WsCommand>();
    auto [events, event_receiver] = runtime::make_channel<WsEvent>();
    auto [shutdown, shutdown_receiver] = runtime::make_channel<WsStop>();
    auto reader = runtime::new_abort_handle();
    // The reader handle is copied into the connection, not moved. Both copies refer to the same
    // abort state, so the test's own copy shows whether the handler aborted it.
    handle_websocket_message(app.state, app.services,
                             ws_msg::WebSocketConnected{cancelled, std::make_shared<WsConnection>(WsConnection{
                                                                       std::move(event_receiver), std::move(commands),
                                                                       runtime::new_abort_handle(), reader,
                                                                       std::move(shutdown), std::nullopt})});
    EXPECT_EQ(view.connection_state, ConnectionState(connection_state::Disconnected{}));
    EXPECT_FALSE(app.services.websocket.commands);
    EXPECT_TRUE(shutdown_receiver.try_recv());  // the writer is told to close with 1000
    EXPECT_TRUE(reader.is_aborted());
    // The cancelled attempt's failure would not start anything either.
    EXPECT_FALSE(update(ws_msg::ConnectionClosed{"WebSocket error: refused", cancelled}));
}

TEST_F(WebSocketUpdate, SendCloseQueuesGoodbyeThenDisconnects) {
    auto commands = install();
    // An empty reason is replaced by Goodbye, in the frame and in the log alike. The close is
    // queued on the command channel, and the same update goes on to disconnect.
    update(ws_msg::SendClose{""});
    EXPECT_EQ(commands.try_recv(), WsCommand(ws_command::Close{WsCloseFrame{1000, "Goodbye"}}));
    EXPECT_EQ(view.message_log.back().data, "Close sent: Goodbye");
    EXPECT_EQ(view.connection_state, ConnectionState(connection_state::Disconnected{}));
    // Besides the queued close, the writer also gets the stop signal, and the handler lets go of
    // the event channel.
    EXPECT_TRUE(stop_receiver->try_recv());
    EXPECT_FALSE(app.services.websocket.events);
}

TEST_F(WebSocketUpdate, ASessionRowHoldsOnlyItsOwnEntriesWithoutTokens) {
    HttpRequestView& tab = app.state.tabs[0];
    OAuth2Config oauth;
    oauth.access_token = "secret-token";
    tab.document.auth = auth::OAuth2{oauth};
    // Redaction in the row goes by header name: Authorization, Proxy-Authorization and Cookie keep
    // their place but lose their value, whatever the scheme. X-Other is written as it stands.
    view.headers = {{"Authorization", "Bearer secret-token"},
                    {"X-Other", "secret-token"},
                    {"Proxy-Authorization", " bearer typed.token"},
                    {"Cookie", "a=secret-token; b=1"},
                    {"Authorization", "Basic dTpw"}};
    view.url = "ws://h/";
    // Logged before the connection is installed, so it belongs to no session of this test's
    // connection and must not appear in the row.
    push_log_entry(view.message_log, view.max_log_entries, outgoing_log_entry("earlier session"));
    install();
    const auto gen = app.state.websocket_connection_generation;
    update(ws_msg::WebSocketEvent{gen, ws_event::Message{make_log_entry("<", WsMessageType::Text, "one"), 3}});
    // Automatic reconnection is off by default, so this close ends the session and the task handed
    // back is the one that makes its row.
    AppTask row_task = update(ws_msg::WebSocketEvent{gen, ws_event::Closed{"Connection closed"}});
    // The row is made off the UI thread and written when it comes back.
    EXPECT_TRUE(test::stored_history(app.services.db)->empty());
    finish(std::move(row_task));
    auto rows = test::stored_history(app.services.db);
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->size(), 1u);
    const HistoryRecord& row = rows->front();
    EXPECT_EQ(row.method, "WS");
    EXPECT_EQ(row.status, 1);
    ASSERT_TRUE(row.response_data);
    EXPECT_NE(row.response_data->find("\"one\""), std::string::npos);
    EXPECT_EQ(row.response_data->find("earlier session"), std::string::npos);
    ASSERT_TRUE(row.request_data);
    // Compared as exact text, so this also fixes the order of the keys, the defaults that get
    // written and the order of the headers, including the repeated Authorization.
    EXPECT_EQ(*row.request_data,
              R"({"config":{"connect_timeout_ms":10000,"ping_interval_ms":30000,"tls":{"ca_cert_pem":null,)"
              R"("client_cert_pem":null,"client_key_pem":null,"skip_verify":false}},"headers":[["Authorization",)"
              R"(""],["X-Other","secret-token"],["Proxy-Authorization",""],["Cookie",""],)"
              R"(["Authorization",""]],"reconnect":{"auto_reconnect":false,"max_reconnect_attempts":5,)"
              R"("reconnect_delay_ms":3000},"subprotocol":"","url":"ws://h/"})");
    EXPECT_EQ(app.state.history_panel.entries.size(), 1u);
    // A failed attempt afterwards exchanged nothing: no second row.
    update(ws_msg::Connect{});
    // The attempt number is read after Connect, because a failure reported for another attempt
    // would be ignored.
    update(ws_msg::ConnectionClosed{"WebSocket error: refused", app.state.websocket_attempt});
    EXPECT_EQ(test::stored_history(app.services.db)->size(), 1u);
    EXPECT_EQ(log.texts(spdlog::level::warn), std::vector<std::string>{"WebSocket disconnected: WebSocket error: refused"});
}

TEST_F(WebSocketUpdate, ADisconnectRecordsTheSessionAndAnEmptyOneWritesNothing) {
    install();
    // The session has no entries, so there is no row to make and no task.
    EXPECT_FALSE(update(ws_msg::Disconnect{}));
    EXPECT_TRUE(test::stored_history(app.services.db)->empty());
    install();
    // The receiver from install() was dropped above, so this ping is logged as not sent. That
    // entry is still enough for the session to get a row.
    update(ws_msg::SendPing{});
    finish(update(ws_msg::Disconnect{}));
    EXPECT_EQ(test::stored_history(app.services.db)->size(), 1u);
    EXPECT_EQ(view.connection_state, ConnectionState(connection_state::Disconnected{}));
}

TEST_F(WebSocketUpdate, AnErrorWithReconnectionAllowedClosesAndReconnects) {
    view.url = "ws://127.0.0.1:9/";
    view.auto_reconnect = true;
    // A cap of one lets the first failure reconnect and makes the second one final.
    view.max_reconnect_attempts = 1;
    install();
    const auto gen = app.state.websocket_connection_generation;
    EXPECT_TRUE(update(ws_msg::WebSocketEvent{gen, ws_event::Error{"Read error: reset"}}));
    EXPECT_EQ(view.connection_state, ConnectionState(connection_state::Connecting{}));
    EXPECT_EQ(view.reconnect_attempts, 1u);
    // The broken connection is told to stop before the next attempt takes its place.
    EXPECT_TRUE(stop_receiver->try_recv());
    // No more attempts: the next failure stays, and shows.
    EXPECT_FALSE(update(ws_msg::ConnectionClosed{"WebSocket error: refused", app.state.websocket_attempt}));
    // The count is already 1 of 1, so no task comes back and the failure's text becomes the state.
    EXPECT_EQ(view.connection_state, ConnectionState(connection_state::Error{"WebSocket error: refused"}));
}

TEST_F(WebSocketUpdate, ASendTheWriterCanNoLongerTakeIsLoggedAsNotSent) {
    {
        auto gone = install();  // the writer's end of the command channel goes with it
    }
    update(ws_msg::SendText{"lost"});
    update(ws_msg::SendBinary{"de ad"});
    update(ws_msg::SendPing{});
    ASSERT_EQ(view.message_log.size(), 3u);
    // The direction ! marks entries that never went out, in place of the one an outgoing entry
    // has.
    for (const WsLogEntry& entry : view.message_log) EXPECT_EQ(entry.direction, "!") << entry.data;
    EXPECT_EQ(view.message_log[0].data, "Not sent (connection closed): lost");
    EXPECT_EQ(view.message_log[1].data, "Not sent (connection closed): DE AD");
    EXPECT_EQ(view.message_log[2].message_type, WsMessageType::Ping);
    // These counters move on the writer's Sent events, and none came, so failed sends leave them
    // at zero.
    EXPECT_EQ(view.messages_sent + view.bytes_sent, 0u);
    EXPECT_TRUE(view.message_composer.empty());
    // A close that cannot be queued is not logged as sent either; the disconnect follows.
    update(ws_msg::SendClose{"bye"});
    EXPECT_EQ(view.message_log.back().direction, "!");
    EXPECT_EQ(view.message_log.back().message_type, WsMessageType::Close);
    EXPECT_EQ(view.connection_state, ConnectionState(connection_state::Disconnected{}));
}

TEST_F(WebSocketUpdate, WhyTheConnectionEndedStaysForTheStateLine) {
    view.url = "ws://127.0.0.1:9/";
    install();
    auto gen = app.state.websocket_connection_generation;
    // The code and the reason from the server's close end up in ended_reason, while the state
    // itself is plain Disconnected.
    update(ws_msg::WebSocketEvent{gen, ws_event::Closed{"Connection closed", 4001, "going away"}});
    EXPECT_EQ(view.connection_state, ConnectionState(connection_state::Disconnected{}));
    EXPECT_EQ(view.ended_reason, "closed by the server (4001 going away)");
    // A failed attempt shows its text as the error; a new attempt forgets it.
    update(ws_msg::Connect{});
    EXPECT_TRUE(view.ended_reason.empty());
    update(ws_msg::ConnectionClosed{"WebSocket error: WebSocket connection failed: IO error: Connection refused",
                               app.state.websocket_attempt});
    EXPECT_EQ(view.connection_state,
              ConnectionState(connection_state::Error{"WebSocket error: WebSocket connection failed: IO error: Connection refused"}));
    // A dropped connection: the read error stays on screen after the reader's close.
    install();
    // Read again after the second install, since events stamped with the first connection's
    // generation would be dropped.
    gen = app.state.websocket_connection_generation;
    update(ws_msg::WebSocketEvent{gen, ws_event::Error{"Read error: End of file"}});
    // The close arrives after the error and must not replace it with Disconnected, or the user
    // would lose the cause.
    update(ws_msg::WebSocketEvent{gen, ws_event::Closed{"Connection closed"}});
    EXPECT_EQ(view.connection_state, ConnectionState(connection_state::Error{"Read error: End of file"}));
    // The user's own disconnect says nothing more.
    install();
    update(ws_msg::Disconnect{});
    EXPECT_EQ(view.connection_state, ConnectionState(connection_state::Disconnected{}));
    EXPECT_TRUE(view.ended_reason.empty());
}

// A session goes on through its automatic reconnections: no row at a drop that reconnects, one row with every
// entry when the reconnections stop, here when the user gives up the wait.
TEST_F(WebSocketUpdate, AReconnectingSessionIsRecordedOnceWhenItEnds) {
    view.url = "ws://127.0.0.1:9/";
    view.auto_reconnect = true;
    // The delay can be a whole minute because the reconnect tasks are only checked for here and
    // never run.
    view.reconnect_delay_ms = 60000;
    install();
    update(ws_msg::SendPing{});
    AppTask reconnect = update(
        ws_msg::WebSocketEvent{app.state.websocket_connection_generation, ws_event::Closed{"Connection closed"}});
    EXPECT_TRUE(reconnect);
    EXPECT_EQ(view.connection_state, ConnectionState(connection_state::Connecting{}));
    EXPECT_EQ(view.reconnect_attempts, 1u);
    // Stands in for the reconnection that succeeded. The attempt count goes on from 1 to 2 at the
    // next drop, as this connection did not stay up.
    install();
    update(ws_msg::SendPing{});
    EXPECT_TRUE(update(
        ws_msg::WebSocketEvent{app.state.websocket_connection_generation, ws_event::Closed{"Connection closed"}}));
    EXPECT_EQ(view.reconnect_attempts, 2u);
    EXPECT_TRUE(test::stored_history(app.services.db)->empty());
    // No connection is up at this point, only the wait for the next one. Giving it up ends the
    // session and yields the row.
    finish(update(ws_msg::Disconnect{}));
    auto rows = test::stored_history(app.services.db);
    ASSERT_EQ(rows->size(), 1u);
    const auto entries = nlohmann::json::parse(*rows->front().response_data);
    // One ping from each of the two connections: the drop between them did not split the session.
    EXPECT_EQ(entries.size(), 2u);
    EXPECT_FALSE(update(ws_msg::Disconnect{}));  // nothing left to record
}

// Max is a cap: a connection that ends within moments counts as a failed attempt; one that stayed up starts the
// count afresh.
TEST_F(WebSocketUpdate, OnlyAConnectionThatStayedUpResetsTheAttempts) {
    view.url = "ws://127.0.0.1:9/";
    view.auto_reconnect = true;
    view.max_reconnect_attempts = 2;
    // The generation is read inside the lambda because each install brings a new connection. The
    // message before the error shows that received data alone does not reset the attempts.
    const auto drop = [&] {
        const auto gen = app.state.websocket_connection_generation;
        update(ws_msg::WebSocketEvent{gen, ws_event::Message{make_log_entry("<", WsMessageType::Text, "hello"), 5}});
        return update(ws_msg::WebSocketEvent{gen, ws_event::Error{"Read error: End of file"}});
    };
    install();
    EXPECT_TRUE(drop());
    EXPECT_EQ(view.reconnect_attempts, 1u);
    install();
    EXPECT_EQ(view.reconnect_attempts, 1u);  // not yet a success
    EXPECT_TRUE(drop());
    EXPECT_EQ(view.reconnect_attempts, 2u);
    install();
    EXPECT_FALSE(drop());  // the cap: the error stays until the reader's close ends the session
    // The error handed back no task, so the row comes from this close; the error stays as the
    // state.
    AppTask row = update(
        ws_msg::WebSocketEvent{app.state.websocket_connection_generation, ws_event::Closed{"Connection closed"}});
    EXPECT_EQ(view.connection_state, ConnectionState(connection_state::Error{"Read error: End of file"}));
    EXPECT_EQ(view.reconnect_attempts, 2u);
    finish(std::move(row));
    auto rows = test::stored_history(app.services.db);
    ASSERT_EQ(rows->size(), 1u);
    // One hello per connection and three connections make three entries. A close without a code
    // adds no element of its own.
    EXPECT_EQ(nlohmann::json::parse(*rows->front().response_data).size(), 3u);

    // A connection that stayed up ends with a full number of attempts again.
    install();
    // The count is put at the cap by hand and the start is moved back by ws_held_connection. The
    // drop then resets the count and uses one attempt: 2 becomes 0, then 1.
    view.reconnect_attempts = 2;
    view.connected_at = std::chrono::steady_clock::now() - ws_held_connection;
    EXPECT_TRUE(drop());
    EXPECT_EQ(view.reconnect_attempts, 1u);
}

// No back-off: every automatic attempt waits the tab's delay, and the delay read at each close.
TEST_F(WebSocketUpdate, EveryAttemptWaitsTheSameDelay) {
    view.url = "ws://127.0.0.1:9/";
    view.auto_reconnect = true;
    view.reconnect_delay_ms = 100;
    update(ws_msg::Connect{});
    // No connection is ever installed here, so nothing resets the count, and it climbs by one with
    // each failure towards the default cap of 5.
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(update(ws_msg::ConnectionClosed{"WebSocket error: refused", app.state.websocket_attempt}));
    // The new delay applies from the next failure on: three lines say 100ms and the fourth says
    // 250ms.
    update(ws_msg::ReconnectDelayChanged{"250"});
    EXPECT_TRUE(update(ws_msg::ConnectionClosed{"WebSocket error: refused", app.state.websocket_attempt}));
    EXPECT_EQ(log.texts(spdlog::level::info),
              (std::vector<std::string>{"Connecting to WebSocket: ws://127.0.0.1:9/", "Auto-reconnect 1/5 in 100ms",
                                        "Auto-reconnect 2/5 in 100ms", "Auto-reconnect 3/5 in 100ms",
                                        "Auto-reconnect 4/5 in 250ms"}));
}

// The row names what the session connected with, not what the fields hold when it ends, and keeps how the server
// closed it.
TEST_F(WebSocketUpdate, TheRowHoldsTheSessionsUrlAndTheServersClose) {
    update(ws_msg::UrlChanged{"ws://127.0.0.1:9/session"});
    update(ws_msg::Connect{});
    // Both fields change after Connect but before the connection is installed, which proves that
    // the session's values are taken when the attempt starts.
    update(ws_msg::UrlChanged{"ws://half.typed/"});
    update(ws_msg::SubprotocolChanged{"changed"});
    install();
    const auto gen = app.state.websocket_connection_generation;
    update(ws_msg::WebSocketEvent{gen, ws_event::Message{make_log_entry("<", WsMessageType::Close, "closed"), 12}});
    finish(update(ws_msg::WebSocketEvent{gen, ws_event::Closed{"Connection closed", 4001, "going away"}}));
    auto rows = test::stored_history(app.services.db);
    ASSERT_EQ(rows->size(), 1u);
    EXPECT_EQ(rows->front().url, "ws://127.0.0.1:9/session");
    const auto request = nlohmann::json::parse(*rows->front().request_data);
    EXPECT_EQ(request["url"], "ws://127.0.0.1:9/session");
    // The subprotocol was still empty at Connect; the later text must not get into the row.
    EXPECT_EQ(request["subprotocol"], "");
    const auto entries = nlohmann::json::parse(*rows->front().response_data);
    // The first element is the logged close frame. The server's code and reason follow the entries
    // as an object of their own.
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[1], nlohmann::json::parse(R"({"server_close":{"code":4001,"reason":"going away"}})"));
}

// A close reason is cut where a close frame ends, at a whole character, and the log and a warning say what went out.
TEST_F(WebSocketUpdate, ALongCloseReasonIsCutAtAWholeCharacter) {
    auto commands = install();
    std::string reason = std::string(121, 'a') + "\xc3\xa9\xc3\xa9";  // 125 bytes; 123 would split the second
    update(ws_msg::SendClose{reason});
    // A close frame carries at most 125 bytes, two of them for the code, which leaves 123 for the
    // reason. The 121 letters and the first é fill exactly that, and the second é goes.
    const std::string sent = std::string(121, 'a') + "\xc3\xa9";
    EXPECT_EQ(commands.try_recv(), WsCommand(ws_command::Close{WsCloseFrame{1000, sent}}));
    EXPECT_EQ(view.message_log.back().data, "Close sent: " + sent);
    ASSERT_FALSE(app.state.toasts.items.empty());
    EXPECT_EQ(app.state.toasts.items.back().text,
              "The close reason was cut to its first 123 bytes, as much as a close frame carries");
    // One that fits goes whole, without a warning.
    auto more = install();
    // Exactly 123 bytes is the longest reason that passes uncut, and the toast count stays at the
    // one from before.
    update(ws_msg::SendClose{std::string(123, 'b')});
    EXPECT_EQ(more.try_recv(), WsCommand(ws_command::Close{WsCloseFrame{1000, std::string(123, 'b')}}));
    EXPECT_EQ(app.state.toasts.items.size(), 1u);
}

// A long session's row keeps its newest entries within the budget and says how many were left out; taking the
// session walks no further back than the budget reaches.
TEST_F(WebSocketUpdate, ASessionRowIsBoundedInBytes) {
    view.max_log_entries = 200;  // the log's own cap removes entries of the session too
    install();
    const auto gen = app.state.websocket_connection_generation;
    // Large payloads make the byte budget, not the number of entries, decide what is kept: 300 of
    // them come to 4,915,200 bytes.
    const std::string payload(16 * 1024, 'x');
    for (int i = 0; i < 300; ++i) {
        update(ws_msg::WebSocketEvent{
            gen, ws_event::Message{make_log_entry("<", WsMessageType::Text, payload), payload.size()}});
    }
    ASSERT_EQ(view.message_log.size(), 200u);
    const WsSessionSnapshot snapshot = take_session_snapshot(app.state);
    EXPECT_LE(snapshot.entries.size(), ws_session_log_budget / payload.size());
    // The earlier count covers both kinds of loss, the 100 entries the log's cap removed and those
    // the budget left behind, so the sum is the whole session.
    EXPECT_EQ(snapshot.earlier + snapshot.entries.size(), 300u);
    const WsSessionRow row = build_session_row(snapshot);
    // The extra 64 bytes leave room for the element that states how many entries were omitted.
    EXPECT_LE(row.response_json.size(), ws_session_log_budget + 64);
    const auto entries = nlohmann::json::parse(row.response_json);
    ASSERT_GE(entries.size(), 2u);
    // Counted from the row and not from the snapshot, because the JSON around each payload can
    // push out further entries. The first element is the omission note, hence the minus one.
    const std::uint64_t kept = entries.size() - 1;
    EXPECT_EQ(entries[0], (nlohmann::json{{"omitted_entries", 300 - kept}}));
    EXPECT_EQ(entries.back()["data"], payload);

    // Taking the snapshot above did not end the session: the disconnect still finds it and writes
    // its one row.
    finish(update(ws_msg::Disconnect{}));
    auto rows = test::stored_history(app.services.db);
    ASSERT_EQ(rows->size(), 1u);
    EXPECT_LE(rows->front().response_data->size(), ws_session_log_budget + 64);
}

TEST_F(WebSocketUpdate, ASmallSessionRowLeavesNothingOut) {
    // Built by hand without any state, since build_session_row works from the snapshot alone.
    WsSessionSnapshot snapshot;
    snapshot.entries = {make_log_entry(">", WsMessageType::Text, "a \"quoted\"\nline"),
                        make_log_entry("<", WsMessageType::Binary, "dead")};
    const WsSessionRow whole = build_session_row(snapshot);
    // A compact array of the entries in log order; a session without entries writes an empty one.
    EXPECT_EQ(whole.response_json,
              "[" + json::to_compact(snapshot.entries[0]) + "," + json::to_compact(snapshot.entries[1]) + "]");
    EXPECT_EQ(build_session_row(WsSessionSnapshot{}).response_json, "[]");
    const auto entries = nlohmann::json::parse(whole.response_json);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0]["data"], "a \"quoted\"\nline");
    EXPECT_EQ(entries[1]["message_type"], "Binary");
    // Escaping that outgrows the budget drops the oldest entry and says so.
    snapshot.entries[0].data = std::string(100, '\n');
    // Each newline takes two characters once escaped, so the first entry's 100 become 200 and no
    // longer fit the budget of 150 passed here. The newer entry survives.
    const WsSessionRow cut = build_session_row(snapshot, 150);
    EXPECT_EQ(nlohmann::json::parse(cut.response_json),
              nlohmann::json::parse(R"([{"omitted_entries":1},)" + json::to_compact(snapshot.entries[1]) + "]"));
}

}  // namespace
}  // namespace brimlet
