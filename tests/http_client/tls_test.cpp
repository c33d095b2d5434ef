// HTTPS: trusted roots, verification off, client identities, HTTP/2 by ALPN.
#include <gtest/gtest.h>

#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <httplib.h>

#include "engine_fixture.hpp"
#include "support/certificates.hpp"
#include "support/http_server.hpp"
#include "support/process.hpp"
#include "support/temp_dir.hpp"

namespace brimlet {
namespace {

using test::error_text;
using test::make_request;

// Each test starts a TLS server on the loopback address, builds a client from one TlsConfig
// through this helper, sends a GET and checks the answer or the error text. The helper turns a
// client that can't be built into an exception, so that the test fails there with the engine's own
// message. The in-process server answers /who with the certificate name it received, which lets
// the client's side see what the server's side saw. The HTTP/2 test uses an nghttpd process
// instead. Certificates and keys come from one shared set, so trust depends only on which of its
// files a config names.
HttpClient client_for(const TlsConfig& tls) {
    RequestConfig config = request_config_default();
    config.tls = tls;
    auto client = build_http_client(config);
    if (!client) throw std::runtime_error(app_error_display(client.error()));
    return *client;
}

// The common name of the client certificate the server received, or "none".
std::string peer_name(const httplib::Request& request) {
    if (request.ssl == nullptr) return "none";
    // OpenSSL hands out a counted reference here, so it must be released with X509_free, after the
    // name has been copied out of it.
    X509* peer = SSL_get_peer_certificate(request.ssl);
    if (peer == nullptr) return "none";
    // Zero-filled because the lookup leaves the buffer alone when the subject has no common name;
    // the result is then an empty string. Names beyond 255 characters are cut.
    char name[256] = {};
    X509_NAME_get_text_by_NID(X509_get_subject_name(peer), NID_commonName, name, sizeof name);
    X509_free(peer);
    return name;
}

struct HttpsServer {
    test::LoopbackHttpServer http;
    // Passing the CA path is what makes the server demand a client certificate; with nullopt it
    // asks for none and /who answers "peer=none".
    explicit HttpsServer(bool require_client_certificate)
        : http(test::TlsServerFiles{
              test::shared_test_certificates().server_cert.string(), test::shared_test_certificates().server_key.string(),
              require_client_certificate ? std::optional(test::shared_test_certificates().ca_cert.string()) : std::nullopt}) {
        http.server().Get("/who", [](const httplib::Request& request, httplib::Response& response) {
            response.set_content("peer=" + peer_name(request), "text/plain");
        });
        // Started last, so that the route exists before the first request can arrive.
        http.start();
    }
};

TEST(Tls, TrustsAnAddedRootBesideTheBuiltInOnes) {
    HttpsServer server(false);
    const auto& certs = test::shared_test_certificates();
    const std::string url = server.http.url("/who");

    // An empty TlsConfig still verifies. The test CA is not among the built-in roots, so this
    // request must fail.
    auto untrusted = execute_request(client_for({}), make_request("GET", url));
    EXPECT_EQ(error_text(untrusted), "HTTP error: error sending request for url (" + url +
                                         "): TLS certificate verification failed: SSL certificate problem: unable to "
                                         "get local issuer certificate");

    // The four values are the CA file, the client certificate, its key and the verification flag.
    auto trusted = execute_request(client_for({certs.ca_cert.string(), {}, {}, true}), make_request("GET", url));
    ASSERT_TRUE(trusted) << error_text(trusted);
    EXPECT_EQ(trusted->body, "peer=none");

    // Adding some root is not enough: it must be the one that issued the server's certificate.
    auto unrelated = execute_request(client_for({certs.other_ca_cert.string(), {}, {}, true}), make_request("GET", url));
    EXPECT_FALSE(unrelated);

    // No CA is given here either; only the flag differs from the first request, which was refused.
    auto unverified = execute_request(client_for({{}, {}, {}, false}), make_request("GET", url));
    ASSERT_TRUE(unverified) << error_text(unverified);
    EXPECT_EQ(unverified->status, 200);

    // A CA file with other text around the certificate: its first certificate counts.
    test::TempDir folder;
    auto bundle = folder.path / "bundle.pem";
    test::write_text_file(bundle, "comment line\n" + test::read_text_file(certs.ca_cert) +
                                      test::read_text_file(certs.other_ca_cert));
    auto first_counts = execute_request(client_for({bundle.string(), {}, {}, true}), make_request("GET", url));
    EXPECT_TRUE(first_counts) << error_text(first_counts);
    auto reversed = folder.path / "reversed.pem";
    // The same two certificates in the other order: the matching one now stands second and is not
    // used, so the request fails.
    test::write_text_file(reversed, test::read_text_file(certs.other_ca_cert) + test::read_text_file(certs.ca_cert));
    EXPECT_FALSE(execute_request(client_for({reversed.string(), {}, {}, true}), make_request("GET", url)));
}

TEST(Tls, PresentsTheClientIdentityWhenAsked) {
    HttpsServer server(true);
    const auto& certs = test::shared_test_certificates();
    const std::string url = server.http.url("/who");

    // The server's CA is trusted here, so a failure comes from the missing identity and not from
    // the server's certificate.
    auto anonymous = execute_request(client_for({certs.ca_cert.string(), {}, {}, true}), make_request("GET", url));
    // Whether the server's refusal arrives before the connection drops is a matter of timing.
    const std::string refused = error_text(anonymous);
    EXPECT_TRUE(refused == "HTTP error: error sending request for url (" + url +
                               "): TLS: the server requires a client certificate" ||
                refused.starts_with("HTTP error: error sending request for url (" + url + "): connection lost while "))
        << refused;

    // Two key files go with the same client certificate, and each must lead to the same identity.
    for (const auto& key : {certs.client_key, certs.client_key_sec1}) {
        auto client = client_for({certs.ca_cert.string(), certs.client_cert.string(), key.string(), true});
        auto identified = execute_request(client, make_request("GET", url));
        ASSERT_TRUE(identified) << error_text(identified);
        EXPECT_EQ(identified->body, "peer=brimlet-test-client");
    }
}

TEST(Tls, NegotiatesHttp2ByAlpn) {
    if (!test::program_available("nghttpd")) GTEST_SKIP() << "nghttpd (package nghttp2-server) is not installed";
    const auto& certs = test::shared_test_certificates();
    test::TempDir folder;
    auto docroot = folder.path / "www";
    std::filesystem::create_directory(docroot);
    test::write_text_file(docroot / "hello.txt", "over h2");
    // nghttpd speaks nothing but HTTP/2: an answer proves that ALPN chose h2.
    const std::uint16_t port = test::unused_loopback_port();
    // nghttpd takes the port, then the private key, then the certificate; the key comes first.
    auto nghttpd = test::spawn_process({"nghttpd", "-a", "127.0.0.1", "-d", docroot.string(), std::to_string(port),
                                        certs.server_key.string(), certs.server_cert.string()});
    // The port was merely picked as unused. Without this wait the request could reach it before
    // nghttpd listens.
    ASSERT_TRUE(test::wait_for_loopback_port(port, std::chrono::seconds(10))) << nghttpd.output();

    auto client = client_for({certs.ca_cert.string(), {}, {}, true});
    const std::string url = "https://127.0.0.1:" + std::to_string(port) + "/hello.txt";
    auto response = execute_request(client, make_request("GET", url));
    ASSERT_TRUE(response) << error_text(response);
    EXPECT_EQ(response->status, 200);
    EXPECT_EQ(response->body, "over h2");
    EXPECT_FALSE(test::header_value(*response, "content-length").empty());

    auto missing = execute_request(client, make_request("GET", "https://127.0.0.1:" + std::to_string(port) + "/nope"));
    ASSERT_TRUE(missing) << error_text(missing);
    // A 404 is an ordinary response: the result holds a value, and only the status tells of the
    // missing file.
    EXPECT_EQ(missing->status, 404);
}

}  // namespace
}  // namespace brimlet
