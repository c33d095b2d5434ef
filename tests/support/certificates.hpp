#pragma once

#include <filesystem>
#include <string>

namespace brimlet::test {

// PEM files made with the openssl program for tests on loopback: a CA, a server certificate for
// 127.0.0.1 and localhost signed by it, and a client certificate signed by it; server certificates that must be
// refused (another name, self-signed). Keys are EC P-256 in
// PKCS#8 form ("PRIVATE KEY"); the *_sec1 key is the client key as "EC PRIVATE KEY".
struct TestCertificates {
    std::filesystem::path folder;
    std::filesystem::path ca_cert;
    std::filesystem::path ca_key;
    std::filesystem::path server_cert;
    std::filesystem::path server_key;
    std::filesystem::path client_cert;
    std::filesystem::path client_key;
    std::filesystem::path client_key_sec1;
    std::filesystem::path other_ca_cert;  // an unrelated CA that signed nothing here
    // Signed by the CA for another name only (DNS wrong.example): refused for 127.0.0.1 and localhost.
    std::filesystem::path wrong_name_cert;
    std::filesystem::path wrong_name_key;
    // Signed by nobody but itself, for 127.0.0.1 and localhost.
    std::filesystem::path self_signed_cert;
    std::filesystem::path self_signed_key;
};

// Writes a fresh set into `folder`; throws std::runtime_error with openssl's output when a step fails.
TestCertificates make_test_certificates(const std::filesystem::path& folder);

// One set per test process, made on first use in a temporary folder removed at exit.
const TestCertificates& shared_test_certificates();

// The whole content of a file (for joining or corrupting PEM files in tests).
std::string read_text_file(const std::filesystem::path& path);
void write_text_file(const std::filesystem::path& path, const std::string& content);

}  // namespace brimlet::test
