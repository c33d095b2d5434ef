// Connection attempts: handshake fields, sub-protocols, refusals and the time limit.
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "runtime/task.hpp"
#include "support/certificates.hpp"
#include "support/raw_ws_peer.hpp"
#include "support/ui_queue.hpp"
#include "support/ws_peer.hpp"
#include "ws_test_support.hpp"

namespace brimlet {
namespace {

using namespace std::chrono_literals;
using test::connect_now;
using test::error_text;
using test::shared_runtime;
using test::ws_request;

// Sends one text and returns the data of the next log entry, passing over the report that the text
// was sent. The peer answers "headers" with the handshake fields it received and echoes ordinary
// text, so call this only when no other entry is waiting.
std::string text_reply(WsConnection& connection, std::string text) {
    connection.command_sender.send(ws_command::Text{std::move(text)});
    return test::next_entry(connection.event_receiver).data;
}

TEST(WsConnect, SendsTheUsersFieldsInOrderAfterTheStandardOnes) {
    test::WsPeer peer;
    auto request = ws_request(peer.url("/path?q=1"));
    // Two names differ only in letter case, and one value holds a tab. Both names must arrive as
    // separate fields with their spelling kept, and the tab must survive.
    request.headers = {{"X-Trace", "one"}, {"x-trace", "two"}, {"Authorization", "Bearer t\tk"}};
    auto connection = connect_now(shared_runtime(), request);
    ASSERT_TRUE(connection) << error_text(connection);
    // The reply is an array of name and value pairs, not an object, so order and repeated names
    // can be checked.
    const auto fields = nlohmann::json::parse(text_reply(*connection, "headers"));
    std::vector<std::string> names;
    for (const auto& pair : fields) names.push_back(pair[0].get<std::string>());
    // Five fields that a WebSocket handshake requires plus the three from the user make eight. The
    // assertion also guards the indexing and the `names.end() - 3` below.
    ASSERT_GE(names.size(), 8u);
    EXPECT_EQ(names[0], "Host");
    EXPECT_EQ(fields[0][1], "127.0.0.1:" + std::to_string(peer.port()));
    const std::vector<std::string> last(names.end() - 3, names.end());
    EXPECT_EQ(last, (std::vector<std::string>{"X-Trace", "x-trace", "Authorization"}));
    EXPECT_EQ(fields[names.size() - 1][1], "Bearer t\tk");
    EXPECT_TRUE(peer.wait_for_line("CONNECTED /path?q=1"));
}

TEST(WsConnect, TheServersSubprotocolMustBeOneOffered) {
    // The peer picks "superchat", which is the second name in the comma-separated offer, so each
    // name in the list has to be recognised and not just the first.
    test::WsPeer peer({.pick = "superchat"});
    auto two = ws_request(peer.url());
    two.subprotocol = "chat, superchat";
    auto chosen = connect_now(shared_runtime(), two);
    EXPECT_TRUE(chosen) << error_text(chosen);

    // Now the peer's choice is not on offer and it names none. An offer that gets no answer fails
    // the connection instead of going on without a sub-protocol.
    auto one = ws_request(peer.url());
    one.subprotocol = "chat";
    EXPECT_EQ(error_text(connect_now(shared_runtime(), one)),
              "WebSocket error: WebSocket connection failed: WebSocket protocol error: Server sent no subprotocol");

    // A server that names one the client never offered, or names one when none was offered.
    test::RawWsPeer other({.extra_fields = "Sec-WebSocket-Protocol: other\r\n", .drop_after_upgrade = true});
    // The same server answer gives two different errors, depending on whether the client offered
    // anything.
    auto offered = ws_request(other.url());
    offered.subprotocol = "chat";
    EXPECT_EQ(error_text(connect_now(shared_runtime(), offered)),
              "WebSocket error: WebSocket connection failed: WebSocket protocol error: Server sent an invalid "
              "subprotocol");
    EXPECT_EQ(error_text(connect_now(shared_runtime(), ws_request(other.url()))),
              "WebSocket error: WebSocket connection failed: WebSocket protocol error: Server sent a subprotocol but "
              "none was requested");
}

TEST(WsConnect, AHeaderCheckThatAnswers401) {
    test::WsPeer peer({.require_header = "X-Token=secret"});
    EXPECT_EQ(error_text(connect_now(shared_runtime(), ws_request(peer.url()))),
              "WebSocket error: WebSocket connection failed: HTTP error: 401 Unauthorized");
    // The same peer is asked again with only the header added, so the header alone turns the
    // refusal into a connection.
    auto with_token = ws_request(peer.url());
    with_token.headers = {{"X-Token", "secret"}};
    auto connection = connect_now(shared_runtime(), with_token);
    ASSERT_TRUE(connection) << error_text(connection);
    EXPECT_EQ(text_reply(*connection, "hello"), "hello");
}

TEST(WsConnect, EachAttemptSendsAFreshKey) {
    test::RawWsPeer raw({.drop_after_upgrade = true});
    // The returned connection is a temporary and is destroyed at the end of the statement, so the
    // second attempt starts after the first connection has been let go.
    ASSERT_TRUE(connect_now(shared_runtime(), ws_request(raw.url())));
    ASSERT_TRUE(connect_now(shared_runtime(), ws_request(raw.url())));
    // Both connections must have ended on the server's side before their recorded requests are
    // compared.
    ASSERT_TRUE(test::wait_until([&] { return raw.ended() == 2; }));
    const auto connections = raw.connections();
    const auto first = test::RawWsPeer::field(connections[0].request, "Sec-WebSocket-Key");
    EXPECT_EQ(first.size(), 24u);  // 16 bytes in Base64
    EXPECT_NE(first, test::RawWsPeer::field(connections[1].request, "Sec-WebSocket-Key"));
    EXPECT_TRUE(connections[0].request.starts_with("GET / HTTP/1.1\r\n")) << connections[0].request;
}

// What the server sends right behind its answer to the upgrade is the connection's first message.
TEST(WsConnect, AMessageRightBehindTheAnswerArrives) {
    // The two bytes are the header of an unmasked, final text frame with a payload of five bytes.
    // "early" is a separate literal because a hex escape takes in every hex digit that follows:
    // written together, the `e` and `a` would become part of `\x05`.
    test::RawWsPeer raw({.after_upgrade = std::string("\x81\x05", 2) + "early"});
    auto connection = connect_now(shared_runtime(), ws_request(raw.url()));
    ASSERT_TRUE(connection) << error_text(connection);
    const WsLogEntry entry = test::next_entry(connection->event_receiver);
    EXPECT_EQ(entry.direction, "<");
    EXPECT_EQ(entry.data, "early");
}

TEST(WsConnect, AValueBeyondAsciiFailsBeforeTheRequestGoesOut) {
    test::RawWsPeer raw({.drop_after_upgrade = true});
    auto request = ws_request(raw.url());
    request.headers = {{"X-Name", "caf\xc3\xa9"}};
    EXPECT_EQ(error_text(connect_now(shared_runtime(), request)),
              "WebSocket error: WebSocket connection failed: UTF-8 encoding error");
    // The server sees a connection that ends without a single request byte. The value is therefore
    // rejected after the socket is opened but before anything is written to it.
    ASSERT_TRUE(test::wait_until([&] { return raw.ended() == 1; }));
    EXPECT_EQ(raw.connections()[0].request, "");
}

TEST(WsConnect, FailuresBeforeAnyNetworkWork) {
    struct Case {
        WsConnectRequest request;
        std::string error;
    };
    WsConfig zero{.connect_timeout_ms = 0, .ping_interval_ms = 0, .tls = {}};
    // The time limit of zero would itself end an attempt, so getting the certificate message shows
    // that the TLS settings are checked before the limit counts.
    WsConfig zero_bad_ca = zero;
    zero_bad_ca.tls.ca_cert_pem = "not a certificate";
    // Both the URL and the second header are invalid. The expected message names the header, which
    // fixes the order of the two checks.
    auto bad_header = ws_request("::bad url");
    bad_header.headers = {{"ok", "1"}, {"", "x"}};
    // The addresses with port 1 are never contacted: an attempt to reach them would end in an IO
    // error or a time-out instead of these messages.
    std::vector<Case> cases = {
        {bad_header, "WebSocket error: Failed to build WebSocket request: invalid HTTP header name"},
        {ws_request("ws://127.0.0.1 1/"), "WebSocket error: Failed to build WebSocket request: invalid uri character"},
        {ws_request("http://127.0.0.1:1/"),
         "WebSocket error: WebSocket connection failed: URL error: URL scheme not supported"},
        {ws_request("ws://:1/"), "WebSocket error: WebSocket connection failed: URL error: No host name in the URL"},
        {ws_request("ws://127.0.0.1:1/", zero_bad_ca), "WebSocket error: Invalid CA certificate: no PEM certificate could be read"},
    };
    for (auto& c : cases) EXPECT_EQ(error_text(connect_now(shared_runtime(), c.request)), c.error) << c.request.url;

    // A client certificate without its key does not stop the attempt.
    WsConfig lone_certificate{.connect_timeout_ms = 10000, .ping_interval_ms = 0, .tls = {}};
    lone_certificate.tls.client_cert_pem = test::read_text_file(test::shared_test_certificates().client_cert);
    lone_certificate.tls.skip_verify = true;
    test::WsPeer peer;
    auto connection = connect_now(shared_runtime(), ws_request(peer.url(), lone_certificate));
    EXPECT_TRUE(connection) << error_text(connection);

    WsConfig mismatched = lone_certificate;
    // This is a readable private key that belongs to another certificate, so the failure comes
    // from comparing the pair and not from parsing the text.
    mismatched.tls.client_key_pem = test::read_text_file(test::shared_test_certificates().server_key);
    EXPECT_EQ(error_text(connect_now(shared_runtime(), ws_request(peer.url(), mismatched))),
              "WebSocket error: Invalid client certificate: the private key does not belong to the certificate");
}

TEST(WsConnect, TimeLimitsAndRefusals) {
    // Zero is a limit that has already run out, not a way to switch the limit off: the attempt
    // fails even though the peer is ready to answer.
    WsConfig zero{.connect_timeout_ms = 0, .ping_interval_ms = 0, .tls = {}};
    test::WsPeer peer;
    EXPECT_EQ(error_text(connect_now(shared_runtime(), ws_request(peer.url(), zero))),
              "WebSocket error: Connection timed out after 0ms");

    test::RawWsPeer silent({.silent = true});
    WsConfig short_limit{.connect_timeout_ms = 300, .ping_interval_ms = 0, .tls = {}};
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(error_text(connect_now(shared_runtime(), ws_request(silent.url(), short_limit))),
              "WebSocket error: Connection timed out after 300ms");
    const auto waited = std::chrono::steady_clock::now() - started;
    // The lower bound leaves 50 ms of tolerance below the 300 ms limit. The upper bound is wide
    // enough for a busy machine.
    EXPECT_GE(waited, 250ms);
    EXPECT_LT(waited, 5s);

    // No one listens on this port, so the system refuses the connection. Only the start of the
    // message is compared, because the text after it comes from the operating system.
    const auto closed_port = test::unused_loopback_port();
    const auto refused = error_text(connect_now(shared_runtime(), ws_request("ws://127.0.0.1:" + std::to_string(closed_port))));
    EXPECT_TRUE(refused.starts_with("WebSocket error: WebSocket connection failed: IO error: ")) << refused;
}

TEST(WsConnect, AnAbortedAttemptEndsAtOnceAndYieldsNothing) {
    test::RawWsPeer silent({.silent = true});
    test::UiQueue<int> ui;
    // Shared between the test and the task's closure. The future has to be taken here, since a
    // promise hands it out only once.
    auto ended = std::make_shared<std::promise<void>>();
    auto ended_future = ended->get_future();
    // Lives in the coroutine's frame, so its destructor runs when the body returns and also when
    // an abort tears the frame down. The promise can be set only once, so a guard must not be
    // copied.
    struct Guard {
        std::shared_ptr<std::promise<void>> ended;
        ~Guard() { ended->set_value(); }
    };
    // The body captures `silent` by reference, so the peer must outlive it. If the attempt ran to
    // its end, the body would return 0 for a failure and the sink would put that in `ui`.
    auto handle = runtime::spawn(
        shared_runtime(),
        runtime::async_task<int>([&silent, ended](runtime::Runtime& runtime,
                                                  runtime::AbortHandle) -> runtime::Awaitable<std::optional<int>> {
            Guard guard{ended};
            auto connection = co_await connect_websocket(
                runtime, ws_request(silent.url(), {.connect_timeout_ms = 400, .ping_interval_ms = 0, .tls = {}}));
            co_return connection ? 1 : 0;
        }),
        ui.sink());
    // The handshake is out and the attempt waits for an answer that never comes.
    ASSERT_TRUE(test::wait_until([&] { return silent.ended() == 1; }));
    handle.abort();
    // Waiting here makes sure the abandoned body is gone before the second attempt starts.
    ASSERT_EQ(ended_future.wait_for(5s), std::future_status::ready);
    // A second attempt with the same time limit, started later, runs out after the abandoned one's limit passed.
    EXPECT_EQ(error_text(connect_now(shared_runtime(), ws_request(silent.url(), {.connect_timeout_ms = 400,
                                                                                 .ping_interval_ms = 0, .tls = {}}))),
              "WebSocket error: Connection timed out after 400ms");
    // A delivered time-out of the first attempt would have left a 0 in the queue. It is empty even
    // after that limit has passed, so the abort suppressed the result.
    EXPECT_TRUE(ui.drain().empty());
    EXPECT_TRUE(test::wait_until([&] { return silent.ended() == 2; })) << silent.ended();
}

// An interval of zero means no keep-alive task, and the handle is then empty. Code that stops a
// connection has to check the handle before using it. One millisecond is already enough to get a
// task.
TEST(WsConnect, KeepAliveOnlyWithAnInterval) {
    test::WsPeer peer;
    auto without = connect_now(shared_runtime(), ws_request(peer.url()));
    ASSERT_TRUE(without);
    EXPECT_FALSE(without->keepalive_handle);
    auto with = connect_now(shared_runtime(),
                            ws_request(peer.url(), {.connect_timeout_ms = 10000, .ping_interval_ms = 1, .tls = {}}));
    ASSERT_TRUE(with);
    EXPECT_TRUE(with->keepalive_handle);
}

}  // namespace
}  // namespace brimlet
