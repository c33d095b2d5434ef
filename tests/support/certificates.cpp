/*
 * Creates throwaway certificates for TLS tests by running the openssl command line tool in a given
 * folder. Two unrelated CAs are made first, then leaf certificates signed by the first one, and a
 * self-signed certificate. Each faulty server certificate is wrong in one respect, so a refused
 * connection points to a single cause. The text file helpers are shared with other test support
 * code.
 */
#include "support/certificates.hpp"

#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <vector>

#include "support/process.hpp"
#include "support/temp_dir.hpp"

namespace brimlet::test {

namespace {

// Throws on a non-zero exit code with the full command and its output, so a failed step names
// itself and later steps do not run on missing files.
void openssl(const std::vector<std::string>& arguments) {
    std::vector<std::string> argv{"openssl"};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    ProcessResult result = run_process(argv, std::chrono::seconds(60));
    if (result.exit_code != 0) {
        std::string command;
        for (const auto& part : argv) command += part + " ";
        throw std::runtime_error("openssl failed: " + command + "\n" + result.output);
    }
}

void make_ca(const std::filesystem::path& cert, const std::filesystem::path& key, const std::string& name) {
    // The key is written without a passphrase, so nothing prompts for one. The CA flag and the
    // keyCertSign usage let verifiers accept it as an issuer.
    openssl({"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes", "-keyout",
             key.string(), "-out", cert.string(), "-days", "3", "-subj", "/CN=" + name, "-addext",
             "basicConstraints=critical,CA:TRUE", "-addext", "keyUsage=critical,keyCertSign,cRLSign"});
}

// A leaf certificate signed by the CA, with the extensions written to an extension file.
void make_leaf(const std::filesystem::path& folder, const std::string& stem, const std::string& subject,
               const std::string& extensions, const TestCertificates& ca, const std::filesystem::path& cert,
               const std::filesystem::path& key) {
    // The stem names the work files, so it must differ between leaves made in the same folder.
    auto csr = folder / (stem + ".csr");
    auto ext = folder / (stem + ".ext");
    // The extensions go through a file because signing a request with "openssl x509 -req" does not
    // carry over the request's own extensions by default.
    write_text_file(ext, extensions);
    openssl({"req", "-new", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes", "-keyout",
             key.string(), "-out", csr.string(), "-subj", subject});
    // Needs the CA's certificate and key to exist already. The serial number file is created on
    // first use, so the folder must be writable.
    openssl({"x509", "-req", "-in", csr.string(), "-CA", ca.ca_cert.string(), "-CAkey", ca.ca_key.string(),
             "-CAcreateserial", "-out", cert.string(), "-days", "3", "-extfile", ext.string()});
}

}  // namespace

std::string read_text_file(const std::filesystem::path& path) {
    // A file that cannot be opened reads as an empty string, so output not yet written is not an
    // error.
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void write_text_file(const std::filesystem::path& path, const std::string& content) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << content;
    // Writing to a stream that failed to open sets the error state too, so one check covers both.
    if (!out) throw std::runtime_error("cannot write " + path.string());
}

TestCertificates make_test_certificates(const std::filesystem::path& folder) {
    TestCertificates files;
    files.folder = folder;
    files.ca_cert = folder / "ca.crt";
    files.ca_key = folder / "ca.key";
    files.server_cert = folder / "server.crt";
    files.server_key = folder / "server.key";
    files.client_cert = folder / "client.crt";
    files.client_key = folder / "client.key";
    files.client_key_sec1 = folder / "client-sec1.key";
    files.other_ca_cert = folder / "other-ca.crt";
    files.wrong_name_cert = folder / "wrong-name.crt";
    files.wrong_name_key = folder / "wrong-name.key";
    files.self_signed_cert = folder / "self-signed.crt";
    files.self_signed_key = folder / "self-signed.key";

    // Comes before the leaves, which are signed with this key.
    make_ca(files.ca_cert, files.ca_key, "Brimlet Test CA");
    // Signs none of the certificates here, so trusting only this CA must make their verification
    // fail. Its key is not part of the returned struct.
    make_ca(files.other_ca_cert, folder / "other-ca.key", "Unrelated Test CA");
    // Names both the address and localhost, so clients may connect by either.
    make_leaf(folder, "server", "/CN=localhost",
              "basicConstraints=CA:FALSE\nsubjectAltName=IP:127.0.0.1,DNS:localhost\nextendedKeyUsage=serverAuth\n",
              files, files.server_cert, files.server_key);
    make_leaf(folder, "client", "/CN=brimlet-test-client",
              "basicConstraints=CA:FALSE\nextendedKeyUsage=clientAuth\n", files, files.client_cert, files.client_key);
    // Writes the same client key in the SEC1 form, so it still pairs with the client certificate.
    // The key must have been made by the step above.
    openssl({"ec", "-in", files.client_key.string(), "-out", files.client_key_sec1.string()});
    // Signed by the trusted CA and meant for servers, so only the host name check can reject it.
    make_leaf(folder, "wrong-name", "/CN=wrong.example",
              "basicConstraints=CA:FALSE\nsubjectAltName=DNS:wrong.example\nextendedKeyUsage=serverAuth\n", files,
              files.wrong_name_cert, files.wrong_name_key);
    // The opposite case: the names are right, but no CA vouches for it.
    openssl({"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes", "-keyout",
             files.self_signed_key.string(), "-out", files.self_signed_cert.string(), "-days", "3", "-subj",
             "/CN=localhost", "-addext", "subjectAltName=IP:127.0.0.1,DNS:localhost"});
    return files;
}

// Generated at the first call and reused afterwards, which saves running openssl for each test. If
// that fails, the exception reaches the caller and the next call tries again.
const TestCertificates& shared_test_certificates() {
    // Declared before the certificates, so the folder object outlives them at program exit.
    static TempDir folder;
    static const TestCertificates files = make_test_certificates(folder.path);
    return files;
}

}  // namespace brimlet::test
