// Proxies: explicit with basic credentials, URL-only, and the system's from the environment (tinyproxy).
#include <gtest/gtest.h>

#include <cstdlib>

#include <httplib.h>

#include "engine_fixture.hpp"
#include "support/certificates.hpp"
#include "support/http_server.hpp"
#include "support/process.hpp"
#include "support/temp_dir.hpp"
#include "support/tinyproxy.hpp"

namespace brimlet {
namespace {

using test::error_text;
using test::make_request;

using test::Tinyproxy;

// Sends real requests through a tinyproxy process to a loopback server and tells from the answer
// which way they went. The /via route echoes the Via header, which a proxy adds to what it
// forwards, so a body naming tinyproxy proves that the request passed through it. Each request
// gets a client built from its own settings by client_with. A 407 also serves as proof: the proxy
// was reached, but without credentials.
struct ViaServer {
    test::LoopbackHttpServer http;
    ViaServer() {
        http.server().Get("/via", [](const httplib::Request& request, httplib::Response& response) {
            response.set_content("via=" + request.get_header_value("Via"), "text/plain");
        });
        http.start();
    }
};

// Throws when the settings are rejected, which GoogleTest reports as a failure of the running test
// with the error's text, so callers can use the client without checking it.
HttpClient client_with(const RequestConfig& config) {
    auto client = build_http_client(config);
    if (!client) throw std::runtime_error(app_error_display(client.error()));
    return *client;
}

// GoogleTest makes a new fixture for each test, so every test has its own proxy and server. Both
// members are constructed before SetUp runs, even when the test is then skipped.
class ProxyTest : public ::testing::Test {
protected:
    // A skip or a fatal failure here keeps the test body from running, so the bodies can rely on a
    // ready proxy.
    void SetUp() override {
        if (!test::program_available("tinyproxy")) GTEST_SKIP() << "tinyproxy is not installed";
        ASSERT_TRUE(proxy.ready()) << proxy.process.output();
    }
    Tinyproxy proxy;
    ViaServer server;
};

TEST_F(ProxyTest, ExplicitProxyWithBasicCredentials) {
    RequestConfig config = request_config_default();
    config.proxy = ProxyConfig{"http://" + proxy.address(), ProxyAuth{"user", "pass"}};
    // If this address won, the request would go to port 1 and the look for tinyproxy in the body
    // could not succeed.
    config.proxy_url = "http://127.0.0.1:1";  // ignored beside `proxy`
    auto response = execute_request(client_with(config), make_request("GET", server.http.url("/via")));
    ASSERT_TRUE(response) << error_text(response);
    EXPECT_EQ(response->status, 200);
    EXPECT_NE(response->body.find("tinyproxy"), std::string::npos) << response->body;

    // Credentials in the settings replace those written in the URL.
    config.proxy = ProxyConfig{"http://wrong:creds@" + proxy.address(), ProxyAuth{"user", "pass"}};
    // Had wrong:creds been sent, the proxy would have refused, as the next test shows; a 200 means
    // user and pass were used.
    auto replaced = execute_request(client_with(config), make_request("GET", server.http.url("/via")));
    ASSERT_TRUE(replaced) << error_text(replaced);
    EXPECT_EQ(replaced->status, 200);
}

// Over plain HTTP the proxy's refusal arrives as an ordinary response, so execute_request succeeds
// and the status tells the cases apart: 407 with no credentials, 401 with wrong ones.
TEST_F(ProxyTest, MissingOrWrongCredentialsComeBackAsResponses) {
    RequestConfig config = request_config_default();
    config.proxy = ProxyConfig{proxy.address(), std::nullopt};
    auto missing = execute_request(client_with(config), make_request("GET", server.http.url("/via")));
    ASSERT_TRUE(missing) << error_text(missing);
    EXPECT_EQ(missing->status, 407);

    config.proxy = ProxyConfig{proxy.address(), ProxyAuth{"user", "wrong"}};
    auto wrong = execute_request(client_with(config), make_request("GET", server.http.url("/via")));
    ASSERT_TRUE(wrong) << error_text(wrong);
    EXPECT_EQ(wrong->status, 401);
}

TEST_F(ProxyTest, ProxyUrlWithoutSchemeGetsHttp) {
    RequestConfig config = request_config_default();
    config.proxy_url = proxy.address();
    auto without = execute_request(client_with(config), make_request("GET", server.http.url("/via")));
    ASSERT_TRUE(without) << error_text(without);
    EXPECT_EQ(without->status, 407);  // the proxy was used, with no credentials

    config.proxy_url = "http://user:pass@" + proxy.address();
    auto with_url_credentials = execute_request(client_with(config), make_request("GET", server.http.url("/via")));
    ASSERT_TRUE(with_url_credentials) << error_text(with_url_credentials);
    EXPECT_EQ(with_url_credentials->status, 200);
}

TEST_F(ProxyTest, HttpsGoesThroughTheProxyTunnel) {
    const auto& certs = test::shared_test_certificates();
    test::LoopbackHttpServer https(test::TlsServerFiles{certs.server_cert.string(), certs.server_key.string(), std::nullopt});
    https.server().Get("/secure", [](const httplib::Request&, httplib::Response& response) {
        response.set_content("tunnelled", "text/plain");
    });
    https.start();
    RequestConfig config = request_config_default();
    config.proxy = ProxyConfig{proxy.address(), ProxyAuth{"user", "pass"}};
    // The TLS session runs between client and server inside the tunnel, so the client has to trust
    // the CA behind the test server's certificate.
    config.tls.ca_cert_path = certs.ca_cert.string();
    auto response = execute_request(client_with(config), make_request("GET", https.url("/secure")));
    ASSERT_TRUE(response) << error_text(response);
    EXPECT_EQ(response->body, "tunnelled");
    // A direct connection would return the same body, so only the CONNECT in the proxy's output
    // shows that the tunnel was used.
    EXPECT_NE(proxy.process.output().find("CONNECT"), std::string::npos);
}

TEST_F(ProxyTest, SystemProxyComesFromTheEnvironment) {
    ::setenv("http_proxy", ("http://" + proxy.address()).c_str(), 1);
    ::unsetenv("no_proxy");
    ::unsetenv("NO_PROXY");
    // The client is built and the request finished while http_proxy is set. The variable is
    // removed before the assertions, because a failed ASSERT returns from the test and would leave
    // it set for later tests in this process.
    auto response = execute_request(client_with(request_config_default()), make_request("GET", server.http.url("/via")));
    ::unsetenv("http_proxy");
    ASSERT_TRUE(response) << error_text(response);
    EXPECT_EQ(response->status, 407);

    // A client with its own proxy ignores the environment's exclusions.
    ::setenv("no_proxy", "127.0.0.1", 1);
    RequestConfig config = request_config_default();
    config.proxy_url = proxy.address();
    auto excluded = execute_request(client_with(config), make_request("GET", server.http.url("/via")));
    ::unsetenv("no_proxy");
    ASSERT_TRUE(excluded) << error_text(excluded);
    EXPECT_EQ(excluded->status, 407);
}

}  // namespace
}  // namespace brimlet
