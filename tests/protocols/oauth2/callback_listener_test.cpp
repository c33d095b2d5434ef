/*
 * Plays the browser's part against the loopback listener of an OAuth2 authorization-code flow,
 * using raw TCP so that broken and silent requests can be sent as well. FlowRun starts a flow and
 * returns once its URL has been handed out; a test then connects to flow.port, sends a callback
 * and reads the reply. The outcome is fetched from the future only after done_within has
 * succeeded, so a stuck flow fails the test instead of blocking it. Some cases call the query
 * parser or prepare a flow directly.
 */
#include <fmt/format.h>
#include <gtest/gtest.h>

#include "protocols/oauth2/callback_listener.hpp"
#include "flow_fixture.hpp"
#include "support/wait_until.hpp"

namespace brimlet {
namespace {

using test::FlowRun;
using test::RawConnection;
using test::request_line;
using namespace std::chrono_literals;

// Each flow here is started with this value, and a callback has to repeat it exactly to be
// accepted.
constexpr const char* state = "0123456789abcdef0123456789abcdef";

// The query goes into the request line unchanged, so callers write their own percent escapes.
std::string callback(const std::string& query) { return request_line(std::string("/callback?") + query); }

TEST(CallbackParameters, DecodeValuesAsTheBrowserSentThem) {
    struct Case {
        const char* target;
        const char* code;  // nullptr: no code
    };
    // A plus stays a plus, so a code survives whether the browser escaped it or not. A broken
    // escape such as %zz is kept as written, while %FF, which is not valid UTF-8, gives an empty
    // value. The last of two codes wins. Only the first question mark starts the query, so
    // x=1?code=2 holds no code, and only the first equals sign splits a pair.
    const Case cases[] = {
        {"/callback?code=a%2Bb", "a+b"}, {"/callback?code=a+b", "a+b"},       {"/callback?code=%zz", "%zz"},
        {"/callback?code=1&code=2", "2"}, {"/callback?x=1?code=2", nullptr}, {"/callback?code=%FF", ""},
        {"/callback?code", ""},           {"/callback?code=a=b", "a=b"},      {"/callback", nullptr},
        {"/callback?code=%e2%9c%93", "\xe2\x9c\x93"},
    };
    for (const Case& c : cases) {
        auto parameters = callback_parameters(c.target);
        auto code = parameters.find("code");
        // No code and an empty code are different results: /callback has no entry, while
        // /callback?code has one with an empty value.
        if (!c.code) {
            EXPECT_EQ(code, parameters.end()) << c.target;
        } else {
            ASSERT_NE(code, parameters.end()) << c.target;
            EXPECT_EQ(code->second, c.code) << c.target;
        }
    }
}

TEST(CallbackListener, ACallbackWithTheRightStateEndsTheFlowWithItsCode) {
    FlowRun flow(state);
    RawConnection browser(flow.port);
    browser.send_text(callback(std::string("code=abc&state=") + state));
    std::string reply = browser.read_all();
    EXPECT_TRUE(reply.starts_with("HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=utf-8\r\nContent-Length: "));
    auto body_at = reply.find("\r\n\r\n") + 4;
    // 16 is the length of "Content-Length: ", and stoul stops at the carriage return. The declared
    // length has to match the bytes after the blank line, or a browser would cut the page short or
    // wait for more.
    auto length = std::stoul(reply.substr(reply.find("Content-Length: ") + 16));
    EXPECT_EQ(length, reply.size() - body_at);
    EXPECT_NE(reply.find("Authorization Complete"), std::string::npos);
    EXPECT_NE(reply.find("&#10003;"), std::string::npos);
    ASSERT_TRUE(flow.done_within(5s));
    auto result = flow.result.get();
    ASSERT_TRUE(result);
    // The grant carries the redirect URI along with the code, since OAuth2 requires the token
    // request to repeat the same URI.
    EXPECT_EQ(*result, (AuthorizationGrant{"abc", flow.redirect_uri}));
    // The listener is gone with the flow.
    EXPECT_FALSE(RawConnection(flow.port).connected());
}

// None of these requests ends the flow. A callback with the right state but neither code nor error
// gets a 400 and the listener goes on, and so does one with no parameters at all; a code with a
// missing or wrong state is handled differently, as a later test shows.
TEST(CallbackListener, OtherRequestsAreAnsweredAndTheListenerGoesOn) {
    FlowRun flow(state);
    struct Case {
        std::string request;
        std::string reply_start;
    };
    // An empty reply_start stands for a connection closed without any reply, as for a request line
    // that cannot be parsed or that holds raw bytes outside UTF-8.
    const Case cases[] = {
        {request_line("/favicon.ico"), "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n"},
        {callback(std::string("state=") + state), "HTTP/1.1 400 Bad Request\r\n"},
        {request_line("/callback"), "HTTP/1.1 400 Bad Request\r\n"},
        {"GET /callback?code=" + std::string(9000, 'x') + " HTTP/1.1\r\n\r\n", "HTTP/1.1 414 URI Too Long\r\n"},
        {"BROKEN\r\n\r\n", ""},
        {"GET /callback?code=\xff\xfe HTTP/1.1\r\n\r\n", ""},
    };
    for (const Case& c : cases) {
        RawConnection connection(flow.port);
        connection.send_text(c.request);
        std::string reply = connection.read_all();
        EXPECT_TRUE(reply.starts_with(c.reply_start)) << c.request.substr(0, 60) << " -> " << reply.substr(0, 60);
        // Every string starts with the empty string, so the check above proves nothing for these
        // cases and the reply is compared in full.
        if (c.reply_start.empty()) {
            EXPECT_EQ(reply, "");
        }
    }
    // A limit of zero asks whether the flow has ended by now, without waiting.
    EXPECT_FALSE(flow.done_within(0ms));
    RawConnection browser(flow.port);
    // State comes before the code here, so the order of the parameters must not matter.
    browser.send_text(callback(std::string("state=") + state + "&code=late"));
    EXPECT_TRUE(browser.read_all().starts_with("HTTP/1.1 200 OK"));
    ASSERT_TRUE(flow.done_within(5s));
    EXPECT_EQ(flow.result.get()->code, "late");
}

TEST(CallbackListener, AnErrorCallbackWithTheRightStateEndsTheFlowAtOnce) {
    FlowRun flow(state);
    RawConnection browser(flow.port);
    // In the description the plus does become a space, unlike in a code.
    browser.send_text(callback(std::string("error=access_denied&error_description=End-User+aborted%20%3Cb%3E&state=") +
                               state));
    std::string reply = browser.read_all();
    // The page is delivered with status 200 although the authorization failed; the failure shows
    // in its text and in the flow's result.
    EXPECT_TRUE(reply.starts_with("HTTP/1.1 200 OK"));
    EXPECT_NE(reply.find("Authorization Failed"), std::string::npos);
    // The description comes from the request, so the page must escape it, or <b> would act as
    // markup. The error checked below keeps the plain characters.
    EXPECT_NE(reply.find("access_denied - End-User aborted &lt;b&gt;"), std::string::npos);
    ASSERT_TRUE(flow.done_within(5s));
    auto result = flow.result.get();
    ASSERT_FALSE(result);
    EXPECT_EQ(app_error_display(result.error()), "OAuth2 error: access_denied - End-User aborted <b>");
}

// An answer that does not carry the state sent, or none, is refused and ends the flow at once with the
// state-mismatch failure: the user learns of it instead of waiting for the time limit.
TEST(CallbackListener, ACallbackWithoutTheStateSentIsRefusedAndEndsTheFlow) {
    // Covers a wrong state, a missing one, and an error answer with a foreign state, which must
    // not be reported as access_denied. Each query needs its own flow because the refusal ends it.
    for (const std::string query : {"code=abc&state=wrong", "code=abc", "error=access_denied&state=other"}) {
        FlowRun flow(state);
        RawConnection browser(flow.port);
        browser.send_text(callback(query));
        std::string reply = browser.read_all();
        EXPECT_TRUE(reply.starts_with("HTTP/1.1 400 Bad Request\r\n")) << query;
        EXPECT_NE(reply.find("Authorization Refused"), std::string::npos) << query;
        ASSERT_TRUE(flow.done_within(5s)) << query;
        auto result = flow.result.get();
        ASSERT_FALSE(result) << query;
        EXPECT_EQ(app_error_display(result.error()),
                  "OAuth2 error: State mismatch: the callback did not carry the state this authorization sent, so it "
                  "was refused");
        EXPECT_FALSE(RawConnection(flow.port).connected()) << query;
    }
}

TEST(CallbackListener, SilentConnectionsNeitherBlockTheCallbackNorStayOpen) {
    AuthorizationFlowOptions options;
    // Kept short, yet longer than the 250 ms allowed for the reply below.
    options.listener.read_timeout = 300ms;
    FlowRun flow(state, options);
    std::vector<std::unique_ptr<RawConnection>> silent;
    // RawConnection can be neither copied nor moved, so the vector holds pointers.
    for (int i = 0; i < 5; ++i) silent.push_back(std::make_unique<RawConnection>(flow.port));
    RawConnection half(flow.port);
    half.send_text("GET /callback?code=");  // never finishes its line
    RawConnection browser(flow.port);
    auto start = std::chrono::steady_clock::now();
    browser.send_text(callback(std::string("code=abc&state=") + state));
    EXPECT_TRUE(browser.read_all().starts_with("HTTP/1.1 200 OK"));
    // A listener that served one connection at a time would first wait out the five silent ones
    // and the half-sent request, about 1.8 seconds at 300 ms each.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 250ms);
    ASSERT_TRUE(flow.done_within(5s));
    EXPECT_EQ(flow.result.get()->code, "abc");
    // The flow's end closes what is still open.
    for (auto& connection : silent) EXPECT_TRUE(connection->closed_by_peer());
    EXPECT_TRUE(half.closed_by_peer());
}

TEST(CallbackListener, ASilentConnectionIsClosedAfterTheReadTimeout) {
    AuthorizationFlowOptions options;
    options.listener.read_timeout = 200ms;
    FlowRun flow(state, options);
    // The client's own limit of 3 seconds is far above the listener's 200 ms. If it ran out first,
    // recv would return an error rather than end of stream, and closed_by_peer would be false.
    RawConnection silent(flow.port, 3s);
    auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(silent.closed_by_peer());
    EXPECT_LT(std::chrono::steady_clock::now() - start, 2s);
    // The timeout ends only the connection; the flow is still waiting for its callback.
    EXPECT_FALSE(flow.done_within(0ms));
}

TEST(AuthorizationFlow, TimesOutAndClosesThePort) {
    AuthorizationFlowOptions options;
    options.limit = std::chrono::seconds(1);
    FlowRun flow(state, options);
    ASSERT_TRUE(flow.done_within(5s));
    auto result = flow.result.get();
    ASSERT_FALSE(result);
    EXPECT_EQ(app_error_display(result.error()), "OAuth2 error: Authorization timed out after 1 seconds");
    EXPECT_FALSE(RawConnection(flow.port).connected());
}

// The listener is bound before the flow runs: the URL the browser gets is the one known beforehand, and a callback
// that comes before the flow serves the socket waits for it.
TEST(AuthorizationFlow, ThePreparedListenerHoldsAnEarlyCallback) {
    Result<PreparedAuthorization> prepared =
        prepare_authorization({"http://127.0.0.1:9/auth", "native-app", "", state, std::nullopt});
    ASSERT_TRUE(prepared) << app_error_display(prepared.error());
    EXPECT_EQ(prepared->redirect_uri, fmt::format("http://127.0.0.1:{}/callback", prepared->socket->port));
    // The socket is already listening, so the system completes the connection and holds the
    // request before any runtime exists to accept it.
    RawConnection early(prepared->socket->port);
    ASSERT_TRUE(early.connected());
    early.send_text(callback(std::string("code=early&state=") + state));

    runtime::Runtime runtime;
    std::promise<Result<AuthorizationGrant>> finished;
    std::promise<std::string> given;
    // Both strings are copied out now because prepared is moved into the task below.
    const std::string url = prepared->url;
    const std::string redirect_uri = prepared->redirect_uri;
    using Outcome = Result<AuthorizationGrant>;
    runtime::spawn(runtime,
                   runtime::async_task<Outcome>(
                       [&given, flow = std::move(*prepared)](
                           runtime::Runtime&, runtime::AbortHandle) -> runtime::Awaitable<std::optional<Outcome>> {
                           co_return co_await run_authorization_code_flow(
                               flow, [&given](std::string opened) { given.set_value(opened); });
                       }),
                   runtime::UiSink<Outcome>(
                       [&](runtime::Delivery<Outcome> delivery) { finished.set_value(std::move(delivery.message)); }));
    // Blocks until the flow calls its browser function, then checks that it passed on the URL
    // known from the preparation.
    EXPECT_EQ(given.get_future().get(), url);
    EXPECT_TRUE(early.read_all().starts_with("HTTP/1.1 200 OK"));
    auto result = finished.get_future();
    ASSERT_EQ(result.wait_for(5s), std::future_status::ready);
    EXPECT_EQ(result.get(), (AuthorizationGrant{"early", redirect_uri}));
}

// Dropping a prepared flow that never ran closes its socket.
TEST(AuthorizationFlow, APreparedFlowThatNeverRunsClosesItsPort) {
    std::uint16_t port = 0;
    {
        Result<PreparedAuthorization> prepared =
            prepare_authorization({"http://127.0.0.1:9/auth", "native-app", "", state, std::nullopt});
        ASSERT_TRUE(prepared);
        port = prepared->socket->port;
        // Connecting works although nothing accepts, which proves that the port was open before
        // the scope ended.
        EXPECT_TRUE(RawConnection(port).connected());
    }
    EXPECT_FALSE(RawConnection(port).connected());
}

// The result is not read here: an aborted flow may deliver no outcome, and done_within accepts
// that.
TEST(AuthorizationFlow, AbortingStopsTheListener) {
    FlowRun flow(state);
    flow.abort.abort();
    ASSERT_TRUE(flow.done_within(2s));
    // The port is polled rather than tried once, so the test does not depend on the socket being
    // closed at the very moment the task counts as finished.
    EXPECT_TRUE(test::wait_until([&] { return !RawConnection(flow.port).connected(); }));
}

}  // namespace
}  // namespace brimlet
