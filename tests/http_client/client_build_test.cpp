// Building clients: user agent, cookie jar, proxy addresses, trusted roots and client identities.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include <httplib.h>

#include "engine_fixture.hpp"
#include "support/certificates.hpp"
#include "support/http_server.hpp"
#include "support/temp_dir.hpp"
#include "util/ascii.hpp"

namespace brimlet {
namespace {

using test::default_client;
using test::error_text;
using test::make_request;

// Turns both outcomes into one text, so a single comparison covers them: a client that was built
// where a failure is expected shows up as "<built>" in the output.
std::string build_error(const RequestConfig& config) {
    auto client = build_http_client(config);
    return client ? std::string("<built>") : app_error_display(client.error());
}

// A server that answers /echo with the request headers it got, one "name: value" line each (names in lower case).
struct EchoServer {
    test::LoopbackHttpServer http;
    EchoServer() {
        // Header names are lower-cased, so the tests can search for one spelling. The line break
        // after each value lets a search also check where the value ends.
        http.server().Get("/echo", [](const httplib::Request& request, httplib::Response& response) {
            std::string lines;
            for (const auto& [name, value] : request.headers) lines += ascii_to_lower(name) + ": " + value + "\n";
            response.set_content(lines, "text/plain");
        });
        http.server().Get("/redirect", [](const httplib::Request&, httplib::Response& response) {
            // The target exists, so a client that followed the redirect would come back with 200
            // and the header lines instead of 302.
            response.status = 302;
            response.set_header("Location", "/echo");
        });
        http.server().Get("/set", [](const httplib::Request&, httplib::Response& response) {
            // Path=/ makes the cookie valid for /cookie as well, the route that sends back what
            // the client returned.
            response.set_header("Set-Cookie", "session=abc; Path=/");
            response.set_content("set", "text/plain");
        });
        http.server().Get("/cookie", [](const httplib::Request& request, httplib::Response& response) {
            response.set_content(request.get_header_value("Cookie"), "text/plain");
        });
        // Started last, so that the routes are in place before the first request can arrive.
        http.start();
    }
};

TEST(BuildHttpClient, DefaultsSendUserAgentAndAcceptAndDoNotFollowRedirects) {
    EchoServer server;
    auto client = default_client();
    auto echo = execute_request(client, make_request("GET", server.http.url("/echo")));
    ASSERT_TRUE(echo) << error_text(echo);
    EXPECT_NE(echo->body.find("user-agent: Brimlet/0.3.0\n"), std::string::npos) << echo->body;
    EXPECT_NE(echo->body.find("accept: */*\n"), std::string::npos) << echo->body;

    auto request = make_request("GET", server.http.url("/redirect"));
    // The policy is set on the request, while the client stays the one used above.
    request.config.redirect_policy = redirect_policy::NoFollow{};
    auto redirect = execute_request(client, request);
    ASSERT_TRUE(redirect) << error_text(redirect);
    EXPECT_EQ(redirect->status, 302);
}

TEST(BuildHttpClient, UserAgentIsSentByteForByteOrNotAtAll) {
    EchoServer server;
    RequestConfig empty = request_config_default();
    // An empty text means that no User-Agent header is sent at all, not one with an empty value.
    empty.user_agent = "";
    auto no_agent = execute_request(*build_http_client(empty), make_request("GET", server.http.url("/echo")));
    ASSERT_TRUE(no_agent) << error_text(no_agent);
    EXPECT_EQ(no_agent->body.find("user-agent"), std::string::npos) << no_agent->body;

    RequestConfig tabbed = request_config_default();
    // A tab is allowed inside a header value and must arrive unchanged; the next test shows that a
    // line feed and byte 7F are refused.
    tabbed.user_agent = "My\tAgent/1";
    auto client = build_http_client(tabbed);
    ASSERT_TRUE(client);
    auto with_tab = execute_request(*client, make_request("GET", server.http.url("/echo")));
    ASSERT_TRUE(with_tab);
    EXPECT_NE(with_tab->body.find("user-agent: My\tAgent/1\n"), std::string::npos) << with_tab->body;

    // A request's own User-Agent and Accept win over the client's.
    auto request = make_request("GET", server.http.url("/echo"));
    request.headers = {{"User-Agent", "Mine"}, {"Accept", "application/json"}};
    auto own = execute_request(*client, request);
    ASSERT_TRUE(own);
    EXPECT_NE(own->body.find("user-agent: Mine\n"), std::string::npos);
    EXPECT_NE(own->body.find("accept: application/json\n"), std::string::npos);
    // The client's own Accept value has to be replaced. Sent beside the request's value, it would
    // still show up here.
    EXPECT_EQ(own->body.find("*/*"), std::string::npos);
}

TEST(BuildHttpClient, FailureTextsInTheirOrder) {
    test::TempDir folder;
    // This file is never created, so each path that uses it fails with "No such file or
    // directory".
    const std::string missing = (folder.path / "missing.pem").string();
    auto config = [] { return request_config_default(); };

    RequestConfig line_feed = config();
    line_feed.user_agent = "bad\nagent";
    EXPECT_EQ(build_error(line_feed), "HTTP error: builder error");

    RequestConfig control = config();
    control.user_agent = "bad\x7F";
    EXPECT_EQ(build_error(control), "HTTP error: builder error");

    // The CA failure comes first: a bad user agent is reported only after everything else succeeded.
    RequestConfig both = line_feed;
    // Both the user agent and the CA path are bad here, and the message shows which one is looked
    // at first.
    both.tls.ca_cert_path = missing;
    EXPECT_EQ(build_error(both), "HTTP error: Failed to read CA cert " + missing + ": No such file or directory (os error 2)");

    RequestConfig bad_proxy = config();
    // The address has no scheme in front, and the one below has a scheme but no host. Both fail as
    // a transport error, which has another prefix than the certificate errors.
    bad_proxy.proxy_url = "localhost:8080";
    EXPECT_EQ(build_error(bad_proxy), "HTTP transport error: builder error");
    RequestConfig bad_proxy_config = config();
    bad_proxy_config.proxy = ProxyConfig{"http://", std::nullopt};
    EXPECT_EQ(build_error(bad_proxy_config), "HTTP transport error: builder error");

    RequestConfig not_pem = config();
    const auto text_file = folder.path / "text.pem";
    test::write_text_file(text_file, "hello\n");
    not_pem.tls.ca_cert_path = text_file.string();
    EXPECT_EQ(build_error(not_pem), "HTTP error: Invalid CA cert: builder error");

    RequestConfig not_utf8 = config();
    const auto binary_file = folder.path / "binary.pem";
    // A valid certificate followed by the byte FF, which never occurs in UTF-8: the whole file is
    // refused although the certificate in it can be read.
    test::write_text_file(binary_file, test::read_text_file(test::shared_test_certificates().ca_cert) + "\xFF");
    not_utf8.tls.ca_cert_path = binary_file.string();
    EXPECT_EQ(build_error(not_utf8), "HTTP error: Invalid CA cert: builder error");

    RequestConfig no_key = config();
    // The certificate file does not exist either, yet the message is about the key path: the pair
    // is checked before any file of it is opened.
    no_key.tls.client_cert_path = missing;
    EXPECT_EQ(build_error(no_key), "HTTP error: Client cert provided but no client key path");

    RequestConfig unreadable_cert = config();
    // Both files are missing, and the certificate is reported because it is read first.
    unreadable_cert.tls.client_cert_path = missing;
    unreadable_cert.tls.client_key_path = missing;
    EXPECT_EQ(build_error(unreadable_cert),
              "HTTP error: Failed to read client cert " + missing + ": No such file or directory (os error 2)");

    const auto& certs = test::shared_test_certificates();
    RequestConfig unreadable_key = config();
    // A real certificate is needed here to get past its reading and reach that of the key.
    unreadable_key.tls.client_cert_path = certs.client_cert.string();
    unreadable_key.tls.client_key_path = missing;
    EXPECT_EQ(build_error(unreadable_key),
              "HTTP error: Failed to read client key " + missing + ": No such file or directory (os error 2)");

    RequestConfig folder_as_file = config();
    // A folder exists, so this is another failure than a missing file, and the message has to
    // carry the system's own text and number for it.
    folder_as_file.tls.ca_cert_path = folder.path.string();
    EXPECT_EQ(build_error(folder_as_file),
              "HTTP error: Failed to read CA cert " + folder.path.string() + ": Is a directory (os error 21)");
}

TEST(BuildHttpClient, ClientIdentityNeedsACertificateAndAKeyInOnePemText) {
    const auto& certs = test::shared_test_certificates();
    test::TempDir folder;
    // The first path fills the certificate field and the second the key field, whatever the files
    // hold; the cases below make use of that.
    auto config = [](const std::filesystem::path& cert, const std::filesystem::path& key) {
        RequestConfig c = request_config_default();
        c.tls.client_cert_path = cert.string();
        c.tls.client_key_path = key.string();
        return c;
    };
    EXPECT_EQ(build_error(config(certs.client_cert, certs.client_key)), "<built>");
    // The same client key in its SEC1 form is accepted too.
    EXPECT_EQ(build_error(config(certs.client_cert, certs.client_key_sec1)), "<built>");
    // Key first, certificate second: the joined text still holds both.
    EXPECT_EQ(build_error(config(certs.client_key, certs.client_cert)), "<built>");
    // A key file holding only a certificate.
    EXPECT_EQ(build_error(config(certs.client_cert, certs.ca_cert)),
              "HTTP error: Invalid client certificate/key: builder error");

    // A certificate file without a final line break runs into the key's first line: no repair.
    std::string cert_text = test::read_text_file(certs.client_cert);
    while (!cert_text.empty() && cert_text.back() == '\n') cert_text.pop_back();
    auto unterminated = folder.path / "unterminated.crt";
    test::write_text_file(unterminated, cert_text);
    EXPECT_EQ(build_error(config(unterminated, certs.client_key)),
              "HTTP error: Invalid client certificate/key: builder error");

    // Any other PEM item spoils the identity.
    auto with_csr = folder.path / "with-request.key";
    // The certificate and key before it are the pair that built a client above, so only the added
    // block can cause the failure.
    test::write_text_file(with_csr, test::read_text_file(certs.client_key) +
                                        "-----BEGIN PUBLIC KEY-----\nAAAA\n-----END PUBLIC KEY-----\n");
    EXPECT_EQ(build_error(config(certs.client_cert, with_csr)),
              "HTTP error: Invalid client certificate/key: builder error");

    // A key path alone builds a client without identity.
    RequestConfig key_only = request_config_default();
    // The key file does not exist and the client is still built: without a certificate path the
    // key is not read.
    key_only.tls.client_key_path = (folder.path / "missing.key").string();
    EXPECT_EQ(build_error(key_only), "<built>");

    // The helper puts the identity text in front of an inner error; checked directly, so the
    // wording does not depend on a file that fails.
    EXPECT_EQ(app_error_display(client_certificate_error(HttpClientError{"builder error"})),
              "HTTP error: Invalid client certificate/key: builder error");
}

TEST(BuildHttpClient, CookieStoreOnKeepsCookiesAndOffIgnoresThem) {
    EchoServer server;
    for (bool store : {true, false}) {
        RequestConfig config = request_config_default();
        // Only this switch differs between the rounds. With it off, /set still succeeds, but the
        // next request carries no cookie and the server answers with an empty body.
        config.cookie_store = store;
        auto client = build_http_client(config);
        ASSERT_TRUE(client);
        ASSERT_TRUE(execute_request(*client, make_request("GET", server.http.url("/set"))));
        auto echoed = execute_request(*client, make_request("GET", server.http.url("/cookie")));
        ASSERT_TRUE(echoed) << error_text(echoed);
        EXPECT_EQ(echoed->body, store ? "session=abc" : "") << "cookie_store " << store;
    }
}

TEST(BuildHttpClient, CookiesAreSharedByCopiesAndThreadsButNotByOtherClients) {
    EchoServer server;
    auto first = default_client();
    // Copied before the cookie is set. Had the copy its own jar, it would have stayed empty.
    HttpClient copy = first;
    ASSERT_TRUE(execute_request(first, make_request("GET", server.http.url("/set"))));
    std::string from_thread;
    std::thread worker([&] {
        auto echoed = execute_request(copy, make_request("GET", server.http.url("/cookie")));
        // The error text goes into the same variable, so a failed request shows its reason in the
        // comparison below. That variable is read only after join().
        from_thread = echoed ? echoed->body : error_text(echoed);
    });
    worker.join();
    EXPECT_EQ(from_thread, "session=abc");
    // A new client to the same server starts with an empty jar, so cookies belong to the client
    // and its copies, not to the process.
    auto other = execute_request(default_client(), make_request("GET", server.http.url("/cookie")));
    ASSERT_TRUE(other);
    EXPECT_EQ(other->body, "");
}

}  // namespace
}  // namespace brimlet

namespace brimlet {
namespace {

TEST(BuildHttpClient, OneClientServesManyThreadsAtOnce) {
    EchoServer server;
    auto client = default_client();
    constexpr int kThreads = 8;
    constexpr int kRequestsEach = 25;
    std::atomic<int> succeeded{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // The number t is captured by value, since the loop goes on changing it. The rest is
        // captured by reference and outlives the threads, which are joined below.
        threads.emplace_back([&, t] {
            for (int i = 0; i < kRequestsEach; ++i) {
                // Of the 25 requests i = 0, 5, 10, 15 and 20 go to /set, so each thread writes the
                // shared cookie 5 times and calls /echo 20 times.
                auto request = make_request("GET", server.http.url(i % 5 == 0 ? "/set" : "/echo"));
                request.headers = {{"X-Thread", std::to_string(t)}};
                auto response = execute_request(client, request);
                // An echo counts only if it carries this thread's own number, so an answer handed
                // to the wrong thread is missed in the total. Failed requests just do not count.
                if (response && response->status == 200 &&
                    (i % 5 == 0 || response->body.find("x-thread: " + std::to_string(t) + "\n") != std::string::npos)) {
                    ++succeeded;
                }
            }
        });
    }
    for (auto& thread : threads) thread.join();
    // 8 * 25 = 200; one failed or mixed-up answer is enough to miss it.
    EXPECT_EQ(succeeded.load(), kThreads * kRequestsEach);
    auto cookie = execute_request(client, make_request("GET", server.http.url("/cookie")));
    ASSERT_TRUE(cookie);
    // Forty answers set the same cookie from different threads, and the jar must hold it once, not
    // as a list of repeats.
    EXPECT_EQ(cookie->body, "session=abc");
}

}  // namespace
}  // namespace brimlet
