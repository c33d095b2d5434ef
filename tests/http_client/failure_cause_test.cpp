// The words a transfer failure is reported in, and the causes as real transfers meet them on loopback.
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>

#include <unistd.h>

#include "engine_fixture.hpp"
#include "http_client/failure_cause.hpp"
#include "raw_response_server.hpp"
#include "support/capture_server.hpp"
#include "support/process.hpp"

namespace brimlet::http {
namespace {

using namespace std::chrono_literals;

// Checks the wording of failed transfers at two levels. The first two tests call failure_cause,
// seconds_text and url_host directly on made-up input. The last two send requests through
// execute_request to loopback sockets and compare the whole error text, in which the cause follows
// the request's URL, or which names the offending header when nothing could be sent. The helper
// here builds the input for the first level; its host is empty and no proxy is involved unless a
// row says so.
TransferFailure failure(CURLcode code, long os_error, std::string_view detail, std::chrono::nanoseconds limit,
                        std::string_view host = {}, bool via_proxy = false) {
    return TransferFailure{code, os_error, detail, limit, host, via_proxy};
}

TEST(FailureCause, NamesTheCauseInWords) {
    struct Case {
        TransferFailure failure;
        std::string cause;
    };
    // The detail text counts for some codes and not for others. A timeout is worded from the
    // limit, so the 30001 ms in the detail gives way to 30 s, while a certificate failure appends
    // the detail without its trailing newline. The second CURLE_RECV_ERROR row gets its cause from
    // the alert named inside the detail. A code without wording of its own shows the detail, or
    // the libcurl number when the detail is empty.
    const Case cases[] = {
        {failure(CURLE_OPERATION_TIMEDOUT, 0, "Operation timed out after 30001 ms", 30s), "timed out after 30 s"},
        {failure(CURLE_OPERATION_TIMEDOUT, 0, "", 1500ms), "timed out after 1.5 s"},
        {failure(CURLE_COULDNT_RESOLVE_HOST, 0, "Could not resolve host: api.invalid", 30s, "api.invalid"),
         "could not resolve host api.invalid (DNS)"},
        {failure(CURLE_COULDNT_RESOLVE_PROXY, 0, "", 30s), "could not resolve the proxy's host (DNS)"},
        {failure(CURLE_COULDNT_CONNECT, ECONNREFUSED, "Failed to connect", 30s), "connection refused"},
        {failure(CURLE_COULDNT_CONNECT, ECONNREFUSED, "", 30s, "", true), "proxy: connection refused"},
        {failure(CURLE_COULDNT_CONNECT, ENETUNREACH, "", 30s), "network unreachable"},
        {failure(CURLE_COULDNT_CONNECT, EHOSTUNREACH, "", 30s), "host unreachable"},
        {failure(CURLE_COULDNT_CONNECT, 0, "", 30s), "could not connect"},
        {failure(CURLE_PEER_FAILED_VERIFICATION, 0, "SSL certificate problem: self-signed certificate\n", 30s),
         "TLS certificate verification failed: SSL certificate problem: self-signed certificate"},
        {failure(CURLE_SSL_CONNECT_ERROR, 0, "", 30s), "TLS handshake failed"},
        {failure(CURLE_SSL_CACERT_BADFILE, 0, "", 30s), "TLS: the CA certificate could not be used"},
        {failure(CURLE_SSL_CERTPROBLEM, 0, "", 30s), "TLS: the client certificate or key could not be used"},
        {failure(CURLE_SSL_PINNEDPUBKEYNOTMATCH, 0, "pin", 30s), "TLS error: pin"},
        {failure(CURLE_GOT_NOTHING, 0, "Empty reply from server", 30s),
         "the server closed the connection without answering"},
        {failure(CURLE_PARTIAL_FILE, 0, "", 30s), "the connection closed before the whole body arrived"},
        {failure(CURLE_RECV_ERROR, 0, "Connection reset by peer", 30s),
         "connection lost while receiving: Connection reset by peer"},
        {failure(CURLE_RECV_ERROR, 0,
                 "OpenSSL SSL_read: error:0A00045C:SSL routines::tlsv13 alert certificate required, errno 0", 30s),
         "TLS: the server requires a client certificate"},
        {failure(CURLE_WEIRD_SERVER_REPLY, 0, "", 30s), "the answer is not HTTP"},
        {failure(CURLE_FAILED_INIT, 0, "something odd", 30s), "something odd"},
        {failure(CURLE_FAILED_INIT, 0, "", 30s), "transfer failed (libcurl code 2)"},
    };
    for (const Case& c : cases) EXPECT_EQ(failure_cause(c.failure), c.cause) << c.cause;
}

TEST(FailureCause, SecondsAndHosts) {
    // The unit stays seconds even below one and above sixty, and a fraction has no trailing zeros:
    // 250 ms is 0.25 s and 90 s is not turned into minutes.
    EXPECT_EQ(seconds_text(0s), "0 s");
    EXPECT_EQ(seconds_text(250ms), "0.25 s");
    EXPECT_EQ(seconds_text(90s), "90 s");
    // Only the host is left: user info, port, path, query and fragment go, and an IPv6 address
    // keeps its brackets. Text without a scheme gives an empty host, not an error.
    EXPECT_EQ(url_host("http://user:pw@api.example.com:8080/x?y#z"), "api.example.com");
    EXPECT_EQ(url_host("https://[::1]:443/"), "[::1]");
    EXPECT_EQ(url_host("https://h"), "h");
    EXPECT_EQ(url_host("no scheme"), "");
}

// A server that takes the connection and never answers, and one that is not there.
TEST(FailureCause, ReachesTheErrorOfARealTransfer) {
    std::uint16_t port = 0;
    // Nobody calls accept on this socket. The kernel still completes the connection from the
    // listen backlog, so connecting succeeds and the request waits for an answer until its own
    // time limit ends it.
    const int silent = test::listen_on_loopback(port);
    auto request = test::make_request("POST", "http://127.0.0.1:" + std::to_string(port) + "/graphql");
    request.body = "{}";
    // Short enough to keep the test quick; 300 ms is also what the expected text shows as 0.3 s.
    request.config.timeout = Duration::from_millis(300);
    EXPECT_EQ(test::error_text(execute_request(test::default_client(), request)),
              "HTTP error: error sending request for url (" + request.url + "): timed out after 0.3 s");
    ::close(silent);

    // With no listener on the port the connection is refused at once, so this case needs no
    // shortened timeout.
    const std::string refused = "http://127.0.0.1:" + std::to_string(test::unused_loopback_port()) + "/";
    EXPECT_EQ(test::error_text(execute_request(test::default_client(), test::make_request("GET", refused))),
              "HTTP error: error sending request for url (" + refused + "): connection refused");
}

// What the user reads for a request the client refuses to send, and for a response header beyond the limit.
TEST(FailureCause, NamesTheHeaderThatCannotBeSentAndAHeaderTooLarge) {
    // Records what reaches it, so the check after the loop can show that the bad requests were
    // stopped before anything was sent.
    test::CaptureServer server;
    struct Case {
        HeaderList headers;
        std::string text;
    };
    // The first row puts a good header ahead of the bad one, and the message must name the bad
    // one. A lone carriage return counts as a line break just as a line feed does. In a bad name
    // the line feed is shown as the four characters \x0A, so the message itself stays on one line.
    const Case cases[] = {
        {{{"X-Ok", "1"}, {"X-Token", "abc\ndef"}}, "HTTP error: builder error: header 'X-Token' has a line break in its value"},
        {{{"X-Token", "abc\r"}}, "HTTP error: builder error: header 'X-Token' has a line break in its value"},
        {{{"X-Bell", "a\x07"}}, "HTTP error: builder error: header 'X-Bell' has a control character in its value"},
        {{{"X Two\n", "v"}}, "HTTP error: builder error: invalid header name 'X Two\\x0A'"},
    };
    for (const Case& c : cases) {
        auto request = test::make_request("GET", server.url("/"));
        request.headers = c.headers;
        EXPECT_EQ(test::error_text(execute_request(test::default_client(), request)), c.text);
    }
    EXPECT_TRUE(server.requests().empty());

    // One header value of 10 * 1024 * 1024 = 10485760 bytes. The rest of the answer is well
    // formed, with a body of two bytes as Content-Length says, so the size of the header is the
    // only reason to fail.
    test::RawResponseServer huge("HTTP/1.1 200 OK\r\nX-Big: " + std::string(10 * 1024 * 1024, 'a') +
                                 "\r\nContent-Length: 2\r\n\r\nok");
    EXPECT_EQ(test::error_text(execute_request(test::default_client(), test::make_request("GET", huge.url("/big")))),
              "HTTP error: error sending request for url (" + huge.url("/big") + "): the response header is too large");
}

}  // namespace
}  // namespace brimlet::http
