// Attempts, retries with back-off, time limits, statuses, and what may go on the wire.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>

#include <httplib.h>

#include "engine_fixture.hpp"
#include "raw_response_server.hpp"
#include "support/capture_server.hpp"
#include "support/captured_log.hpp"
#include "support/held_answer.hpp"
#include "support/http_server.hpp"
#include "support/process.hpp"
#include "util/ascii.hpp"

namespace brimlet {
namespace {

using test::default_client;
using test::error_text;
using test::make_request;
using namespace std::chrono_literals;

std::string refused_url(const test::RefusingLoopbackPort& refusing) {
    return "http://127.0.0.1:" + std::to_string(refusing.port()) + "/";
}

TEST(ExecuteRequest, ReturnsEveryStatusAsAResponse) {
    test::LoopbackHttpServer server;
    int hits = 0;
    server.server().Get(R"(/status/(\d+))", [&](const httplib::Request& request, httplib::Response& response) {
        ++hits;
        response.status = std::stoi(request.matches[1]);
        response.set_content("status body", "text/plain");
    });
    server.start();
    auto client = default_client();
    for (int status : {200, 201, 400, 404, 418, 500, 503}) {
        auto request = make_request("GET", server.url("/status/" + std::to_string(status)));
        // Three retries are allowed on purpose: if 500 and 503 were retried, each would hit the
        // server four times and the total would be 13, not 7.
        request.config.retry = {3, 10};
        auto response = execute_request(client, request);
        ASSERT_TRUE(response) << error_text(response);
        EXPECT_EQ(response->status, status);
        EXPECT_EQ(response->body, "status body");
        EXPECT_EQ(response->size, 11u);
        EXPECT_EQ(response->url, request.url);
        EXPECT_EQ(response->method, request.method);
        EXPECT_TRUE(response->redirect_chain.empty());
    }
    EXPECT_EQ(hits, 7);  // 4xx and 5xx are answers, never retried
}

TEST(ExecuteRequest, HeaderPairsKeepArrivalOrder) {
    // Written out byte by byte, because the case of the names, the raw 0xE9 byte and the folded
    // line must reach the client unaltered.
    test::RawResponseServer server(
        "HTTP/1.1 200 OK\r\nX-Twice: one\r\nX-Other: between\r\nx-twice: two\r\nX-Latin: caf\xE9\r\n"
        "X-Folded: first\r\n  second\r\nContent-Length: 2\r\nConnection: close\r\n\r\nok");
    auto response = execute_request(default_client(), make_request("GET", server.url("/")));
    ASSERT_TRUE(response) << error_text(response);
    // Names come back in lower case, and a repeated name is grouped at its first place, so the
    // second x-twice moves ahead of x-other. A value with a byte that is not UTF-8 becomes empty
    // but keeps its pair, and a folded line is joined with one space.
    HeaderList expected = {{"x-twice", "one"},          {"x-twice", "two"},         {"x-other", "between"},
                           {"x-latin", ""},             {"x-folded", "first second"}, {"content-length", "2"},
                           {"connection", "close"}};
    EXPECT_EQ(response->headers, expected);
}

TEST(ExecuteRequest, OneAttemptWithoutRetries) {
    test::CapturedLog log(test::kEngineLog);
    test::RefusingLoopbackPort refusing;
    const std::string url = refused_url(refusing);
    auto response = execute_request(default_client(), make_request("GET", url));
    EXPECT_EQ(error_text(response), "HTTP error: error sending request for url (" + url + "): connection refused");
    // The whole list is compared, so a stray retry line would fail here too. The total after the
    // slash is retries plus one: 0 retries give 1/1.
    EXPECT_TRUE(log.texts(spdlog::level::info) ==
                std::vector<std::string>{"Sending GET request to: " + url + " (attempt 1/1)"});
    EXPECT_EQ(log.texts(spdlog::level::warn),
              std::vector<std::string>{"Request failed (attempt 1/1): error sending request for url (" + url +
                                       "): connection refused"});
}

TEST(ExecuteRequest, RetriesWithLinearBackoff) {
    test::CapturedLog log(test::kEngineLog);
    test::RefusingLoopbackPort refusing;
    const std::string url = refused_url(refusing);
    auto request = make_request("GET", url);
    request.config.retry = {2, 100};
    auto started = std::chrono::steady_clock::now();
    auto response = execute_request(default_client(), request);
    auto elapsed = std::chrono::steady_clock::now() - started;
    EXPECT_EQ(error_text(response), "HTTP error: error sending request for url (" + url + "): connection refused");
    // A constant back-off would add up to only 200 ms. There is no upper bound, since a busy
    // machine may take longer.
    EXPECT_GE(elapsed, 300ms);  // 100 ms, then 200 ms
    // Both retry lines name the configured base of 100 ms, not the time waited, which grows with
    // the attempt.
    EXPECT_EQ(log.texts(spdlog::level::info),
              (std::vector<std::string>{
                  "Sending GET request to: " + url + " (attempt 1/3)",
                  "Retry attempt 1/2 after 100ms backoff",
                  "Sending GET request to: " + url + " (attempt 2/3)",
                  "Retry attempt 2/2 after 100ms backoff",
                  "Sending GET request to: " + url + " (attempt 3/3)",
              }));
    // The last attempt is warned about as well, though no retry follows it.
    EXPECT_EQ(log.texts(spdlog::level::warn).size(), 3u);
}

TEST(ExecuteRequest, ASecondAttemptThatSucceedsIsReturned) {
    test::LoopbackHttpServer server;
    // Declared after the server and therefore destroyed before it; keep this order, as the handler
    // below uses both this object's hold and the server.
    test::HeldAnswer first_answer;
    // Atomic because the first handler may still be held on one server thread while the second
    // attempt is answered on another.
    std::atomic<int> hits = 0;
    server.server().Get("/flaky", [&, hold = first_answer.hold()](const httplib::Request&, httplib::Response& response) {
        if (++hits == 1) hold();  // the first attempt runs out of time
        response.set_content("second", "text/plain");
    });
    // Both attempts start here again, so the server sees /hop, /flaky (held), /hop, /flaky
    // (answered).
    server.server().Get("/hop", [](const httplib::Request&, httplib::Response& response) {
        response.status = 302;
        response.set_header("Location", "/flaky");
    });
    server.start();
    test::CapturedLog log(test::kEngineLog);
    auto request = make_request("GET", server.url("/hop"));
    // The limit applies to each attempt by itself. Were it shared, the first attempt would use up
    // all 500 ms and the second could not succeed.
    request.config.timeout = Duration::from_millis(500);
    request.config.retry = {1, 10};
    auto response = execute_request(default_client(), request);
    ASSERT_TRUE(response) << error_text(response);
    EXPECT_EQ(response->body, "second");
    // A chain carried over from the failed attempt would list /hop twice.
    EXPECT_EQ(response->redirect_chain, std::vector<std::string>{server.url("/hop")});  // this attempt's only
    EXPECT_LT(response->duration.to_chrono(), 500ms);  // the second attempt only: the first took 500 ms
    auto debug = log.texts(spdlog::level::debug);
    ASSERT_FALSE(debug.empty());
    EXPECT_TRUE(debug.back().starts_with("Total request completed in: ")) << debug.back();
}

TEST(ExecuteRequest, TimeLimitCoversTheBodyToo) {
    test::LoopbackHttpServer server;
    test::HeldAnswer late;  // let go once the client has given up
    // Holds before anything is sent, so the client runs out of time while still waiting for the
    // status line.
    server.server().Get("/slow-head", [hold = late.hold()](const httplib::Request&, httplib::Response& response) {
        hold();
        response.set_content("late", "text/plain");
    });
    server.server().Get("/slow-body", [hold = late.hold()](const httplib::Request&, httplib::Response& response) {
        // The provider is called after this handler has returned, so it keeps its own copy of
        // hold.
        response.set_chunked_content_provider("text/plain", [hold](std::size_t offset, httplib::DataSink& sink) {
            // The offset counts the bytes written so far: the first call gets 0 and sends ten
            // bytes, the next gets 10 and stalls. By then the headers and part of the body are
            // out, so the limit strikes in the middle of the body.
            if (offset == 0) {
                sink.write("first part", 10);
                return true;
            }
            hold();
            sink.done();
            return true;
        });
    });
    server.start();
    auto client = default_client();
    auto head = make_request("GET", server.url("/slow-head"));
    head.config.timeout = Duration::from_millis(200);
    // The wording depends on how far the exchange got: before the headers it is a sending error
    // that names the URL, after them a body error without it. The limit is shown in seconds, 200
    // ms as 0.2 s.
    EXPECT_EQ(error_text(execute_request(client, head)),
              "HTTP error: error sending request for url (" + head.url + "): timed out after 0.2 s");

    auto body = make_request("GET", server.url("/slow-body"));
    body.config.timeout = Duration::from_millis(300);
    EXPECT_EQ(error_text(execute_request(client, body)),
              "HTTP error: HTTP transport error: request or response body error: timed out after 0.3 s");
}

TEST(ExecuteRequest, SendsMethodsHeadersAndBodiesAsGiven) {
    test::CaptureServer server;
    auto client = default_client();
    auto post = make_request("POST", server.url("/items?x=1"));
    // The two X-Repeat headers are kept apart to show that requests are not regrouped by name.
    // X-Empty is here because libcurl drops a header given as a name and colon with nothing after
    // it, so an empty value needs special handling to be sent.
    post.headers = {{"X-Repeat", "1"}, {"Content-Type", "application/json"}, {"X-Repeat", "2"}, {"X-Empty", ""}};
    post.body = "{\"a\":1}";
    ASSERT_TRUE(execute_request(client, post));

    auto purge = make_request("purge", server.url("/cache"));
    ASSERT_TRUE(execute_request(client, purge));

    auto put_empty = make_request("PUT", server.url("/empty"));
    // A body that is set but empty, unlike the purge request above, which has none set.
    put_empty.body = "";
    ASSERT_TRUE(execute_request(client, put_empty));

    auto requests = server.requests();
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].target, "/items?x=1");
    EXPECT_EQ(requests[0].body, "{\"a\":1}");
    std::vector<std::string> mine;
    for (const auto& [name, value] : requests[0].headers) {
        // Leaves out what the client adds by itself, such as Host. The prefix test is
        // case-sensitive, so a name sent as X-Repeat would be missing from the list and fail the
        // comparison: names go out in lower case.
        if (name.starts_with("x-") || name == "content-type" || ascii_iequals(name, "Content-Type")) {
            mine.push_back(name + "=" + value);
        }
    }
    EXPECT_EQ(mine, (std::vector<std::string>{"x-repeat=1", "content-type=application/json", "x-repeat=2", "x-empty="}));
    EXPECT_EQ(requests[1].method, "purge");  // methods are case-sensitive: a custom one goes out as written
    EXPECT_EQ(requests[2].method, "PUT");
    EXPECT_EQ(requests[2].body, "");
    // A text body gets no Content-Type the request did not carry, and no Expect.
    for (const auto& [name, value] : requests[2].headers) {
        // libcurl can add both of these to a request with a body on its own, so their absence has
        // to be checked.
        EXPECT_FALSE(ascii_iequals(name, "content-type")) << value;
        EXPECT_FALSE(ascii_iequals(name, "expect")) << value;
    }
}

TEST(ExecuteRequest, RefusesWhatWouldBreakTheRequestLine) {
    test::CaptureServer server;
    auto client = default_client();
    struct Case {
        std::string method;
        HeaderList headers;
        std::string error;
        // Tells where the refusal happens. A bad method is turned down before the first attempt
        // and logs no warning; a bad header fails inside each attempt and is warned about every
        // time.
        bool logged;
    };
    // A lone \n counts as a line break just like \r\n. The NUL case passes its length, 3, because
    // a plain literal would end at the NUL and leave a valid "a".
    const std::vector<Case> cases = {
        {"GET X", {}, "HTTP error: HTTP error: invalid HTTP method", false},
        {"", {}, "HTTP error: HTTP error: invalid HTTP method", false},
        {"GET\r\nX-Injected: 1\r\n", {}, "HTTP error: HTTP error: invalid HTTP method", false},
        {"GET", {{"X-Bad", "a\r\nX-Injected: 1"}}, "HTTP error: builder error: header 'X-Bad' has a line break in its value", true},
        {"GET", {{"X-Bad", std::string("a\0b", 3)}}, "HTTP error: builder error: header 'X-Bad' has a control character in its value", true},
        {"GET", {{"X-Bad", "line\nfeed"}}, "HTTP error: builder error: header 'X-Bad' has a line break in its value", true},
        {"GET", {{"Bad Name", "v"}}, "HTTP error: builder error: invalid header name 'Bad Name'", true},
        {"GET", {{"Bad:Name", "v"}}, "HTTP error: builder error: invalid header name 'Bad:Name'", true},
        {"GET", {{"", "v"}}, "HTTP error: builder error: invalid header name ''", true},
    };
    for (const auto& c : cases) {
        // A new log for each case, so that warnings of earlier cases are not counted.
        test::CapturedLog log(test::kEngineLog);
        auto request = make_request("GET", server.url("/"));
        // Set directly rather than through parse_http_method, so that exactly these characters
        // reach execute_request.
        request.method = HttpMethod{HttpMethodKind::Custom, c.method};
        request.headers = c.headers;
        // One retry makes two attempts, hence the two warnings expected where the failure is
        // logged.
        request.config.retry = {1, 1};
        EXPECT_EQ(error_text(execute_request(client, request)), c.error) << c.method;
        EXPECT_EQ(log.texts(spdlog::level::warn).size(), c.logged ? 2u : 0u) << c.method;
    }
    // Checked once after all cases: neither a first attempt nor a retry may have sent anything.
    EXPECT_TRUE(server.requests().empty());

    auto ftp = make_request("GET", "ftp://127.0.0.1/file");
    // This URL can be parsed and only its scheme is refused, so the message names it; the text
    // below is no URL at all, and the message leaves it out.
    EXPECT_EQ(error_text(execute_request(client, ftp)), "HTTP error: builder error for url (ftp://127.0.0.1/file)");
    auto garbage = make_request("GET", "not a url");
    EXPECT_EQ(error_text(execute_request(client, garbage)), "HTTP error: builder error");
}

}  // namespace
}  // namespace brimlet
