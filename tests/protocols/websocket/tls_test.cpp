// wss: the server's certificate is verified (roots, host name or IP address) unless verification is skipped, and the
// host name goes out as SNI.
#include <string>

#include <gtest/gtest.h>

#include "support/certificates.hpp"
#include "support/ws_peer.hpp"
#include "ws_test_support.hpp"

namespace brimlet {
namespace {

using test::connect_now;
using test::error_text;
using test::shared_runtime;
using test::ws_request;

const test::TestCertificates& certs() { return test::shared_test_certificates(); }

// The two flags are independent. Without trust_test_ca the CA text keeps its default, so the
// client has not been told of the test CA.
WsConfig tls_config(bool trust_test_ca, bool skip_verify) {
    WsConfig config{.connect_timeout_ms = 10000, .ping_interval_ms = 0, .tls = {}};
    if (trust_test_ca) config.tls.ca_cert_pem = test::read_text_file(certs().ca_cert);
    config.tls.skip_verify = skip_verify;
    return config;
}

// Sends one text and returns the data of the next log entry; next_entry passes over Sent reports,
// so the confirmation of the send is not mistaken for the answer. The peer echoes ordinary texts,
// but answers "sni" and "client" with what it saw in the TLS handshake. If no event comes within
// ten seconds, the test fails and the result is empty.
std::string reply(WsConnection& connection, std::string text) {
    connection.command_sender.send(ws_command::Text{std::move(text)});
    return test::next_entry(connection.event_receiver).data;
}

// Compares the start only, because the detail behind it depends on what went wrong in the
// handshake.
bool is_tls_failure(const std::string& text) {
    return text.starts_with("WebSocket error: WebSocket connection failed: TLS error: ");
}

TEST(WsTls, ATrustedCertificateForTheAddressConnectsAndSendsNoSniForAnIp) {
    test::WsPeer peer({.tls_cert = certs().server_cert, .tls_key = certs().server_key});
    auto connection = connect_now(shared_runtime(), ws_request(peer.url(), tls_config(true, false)));
    ASSERT_TRUE(connection) << error_text(connection);
    EXPECT_EQ(reply(*connection, "secure"), "secure");
    // SNI can carry host names but no IP addresses, so a connection by address sends none.
    EXPECT_EQ(reply(*connection, "sni"), "none");

    // The same peer is now reached by name, so its certificate has to match localhost as well as
    // the address.
    auto by_name = connect_now(shared_runtime(),
                               ws_request("wss://localhost:" + std::to_string(peer.port()) + "/", tls_config(true, false)));
    ASSERT_TRUE(by_name) << error_text(by_name);
    EXPECT_EQ(reply(*by_name, "sni"), "localhost");
}

TEST(WsTls, WithoutTheRootTheCertificateIsRefusedUnlessVerificationIsSkipped) {
    test::WsPeer peer({.tls_cert = certs().server_cert, .tls_key = certs().server_key});
    const auto refused = error_text(connect_now(shared_runtime(), ws_request(peer.url(), tls_config(false, false))));
    EXPECT_TRUE(is_tls_failure(refused)) << refused;
    // The phrase is OpenSSL's own and tells a failed verification from other TLS errors.
    EXPECT_NE(refused.find("certificate verify failed"), std::string::npos) << refused;
    // Only skip_verify differs from the refused attempt, so it alone accounts for the connection.
    auto skipped = connect_now(shared_runtime(), ws_request(peer.url(), tls_config(false, true)));
    ASSERT_TRUE(skipped) << error_text(skipped);
    EXPECT_EQ(reply(*skipped, "ok"), "ok");
}

TEST(WsTls, ACertificateForAnotherNameIsRefused) {
    test::WsPeer peer({.tls_cert = certs().wrong_name_cert, .tls_key = certs().wrong_name_key});
    // Address and name are tried separately, because a certificate lists them as different kinds
    // of entry and a match of one says nothing about the other.
    const auto by_ip = error_text(connect_now(shared_runtime(), ws_request(peer.url(), tls_config(true, false))));
    EXPECT_TRUE(is_tls_failure(by_ip)) << by_ip;
    const auto by_name = error_text(connect_now(
        shared_runtime(), ws_request("wss://localhost:" + std::to_string(peer.port()) + "/", tls_config(true, false))));
    EXPECT_TRUE(is_tls_failure(by_name)) << by_name;
    // Skipping verification lifts the name check too, with the CA setting unchanged.
    auto skipped = connect_now(shared_runtime(), ws_request(peer.url(), tls_config(true, true)));
    EXPECT_TRUE(skipped) << error_text(skipped);
}

TEST(WsTls, ASelfSignedCertificateIsRefused) {
    test::WsPeer peer({.tls_cert = certs().self_signed_cert, .tls_key = certs().self_signed_key});
    // Trusting the test CA does not help here: a self-signed certificate is its own issuer and
    // does not chain to that CA.
    const auto refused = error_text(connect_now(shared_runtime(), ws_request(peer.url(), tls_config(true, false))));
    EXPECT_TRUE(is_tls_failure(refused)) << refused;
    // The peer reports the failure from its own side, perhaps after the client's attempt has
    // returned, hence the wait.
    EXPECT_TRUE(peer.wait_for_line("TLS-ERROR")) << peer.output();
    auto skipped = connect_now(shared_runtime(), ws_request(peer.url(), tls_config(false, true)));
    EXPECT_TRUE(skipped) << error_text(skipped);
}

TEST(WsTls, AClientIdentityFromCertificateAndKeyTexts) {
    test::WsPeer peer({.tls_cert = certs().server_cert, .tls_key = certs().server_key, .client_ca = certs().ca_cert});
    WsConfig identified = tls_config(true, false);
    // The identity is handed over as PEM text and not as paths, so the files are read here.
    identified.tls.client_cert_pem = test::read_text_file(certs().client_cert);
    identified.tls.client_key_pem = test::read_text_file(certs().client_key);
    auto connection = connect_now(shared_runtime(), ws_request(peer.url(), identified));
    ASSERT_TRUE(connection) << error_text(connection);
    // The answer differs from the text sent, so it is the peer's view of the client's identity and
    // not an echo.
    EXPECT_EQ(reply(*connection, "client"), "brimlet-test-client");

    // Without an identity the server refuses the handshake.
    EXPECT_FALSE(connect_now(shared_runtime(), ws_request(peer.url(), tls_config(true, false))));

    WsConfig unreadable = identified;
    // The certificate stays valid and only the key is unreadable. The error therefore names the
    // key and lacks the "TLS error" wording of a failed handshake.
    unreadable.tls.client_key_pem = "no key here";
    EXPECT_EQ(error_text(connect_now(shared_runtime(), ws_request(peer.url(), unreadable))),
              "WebSocket error: Invalid client certificate: no private key could be read");
}

TEST(WsTls, SkipVerifyOnAPlainUrlConnectsOverTcp) {
    // This peer has no certificate and speaks plain TCP. The echo shows that setting skip_verify
    // does not bring TLS into a plain connection.
    test::WsPeer peer;
    auto connection = connect_now(shared_runtime(), ws_request(peer.url(), tls_config(false, true)));
    ASSERT_TRUE(connection) << error_text(connection);
    EXPECT_EQ(reply(*connection, "plain"), "plain");
}

}  // namespace
}  // namespace brimlet
