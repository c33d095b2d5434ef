/*
 * Turns PEM text into OpenSSL certificates and keys and installs them on a TLS context. The text
 * is first split into named DER items, and each item is then parsed according to its name. Parsed
 * objects live in shared handles that free them with the last copy. OpenSSL's error queue is
 * cleared around calls whose failure is inspected or expected, so that old entries are not taken
 * for new ones.
 */
#include "http_client/pem_items.hpp"

#include <string>

#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/pem.h>

#include "util/utf8.hpp"

namespace brimlet::http {

namespace {

struct PemItem {
    std::string name;
    std::string data;  // DER bytes
};

struct BioFree {
    void operator()(BIO* bio) const { BIO_free(bio); }
};

// Reads every PEM item of a text; nothing when the text is malformed. Text outside items is ignored.
std::optional<std::vector<PemItem>> read_pem_items(std::string_view pem) {
    // The BIO reads from the caller's memory without copying it, so `pem` must stay alive until
    // the loop is done.
    std::unique_ptr<BIO, BioFree> bio(BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())));
    if (!bio) return std::nullopt;
    std::vector<PemItem> items;
    ERR_clear_error();
    for (;;) {
        char* name = nullptr;
        char* header = nullptr;
        unsigned char* data = nullptr;
        long length = 0;
        // PEM_read_bio also fails at the end of the text. Only the "no start line" reason means
        // that nothing is left; another error means a damaged item. A text without items thus
        // gives an empty list, not nothing.
        if (PEM_read_bio(bio.get(), &name, &header, &data, &length) == 0) {
            unsigned long error = ERR_peek_last_error();
            bool clean_end = ERR_GET_LIB(error) == ERR_LIB_PEM && ERR_GET_REASON(error) == PEM_R_NO_START_LINE;
            ERR_clear_error();
            if (!clean_end) return std::nullopt;
            break;
        }
        // The item is copied because the three buffers belong to OpenSSL's allocator and are freed
        // right after.
        items.push_back({name, std::string(reinterpret_cast<char*>(data), static_cast<std::size_t>(length))});
        OPENSSL_free(name);
        OPENSSL_free(header);
        OPENSSL_free(data);
    }
    return items;
}

std::optional<X509Handle> parse_certificate(const std::string& der) {
    // d2i functions move the pointer they are given past what they read, so they get a local one.
    const auto* p = reinterpret_cast<const unsigned char*>(der.data());
    X509* cert = d2i_X509(nullptr, &p, static_cast<long>(der.size()));
    if (cert == nullptr) return std::nullopt;
    return X509Handle(cert, X509_free);
}

// The PEM name selects the DER layout. A name other than these three, such as "ENCRYPTED PRIVATE
// KEY", leaves the key null and gives nothing.
std::optional<PrivateKeyHandle> parse_key(const PemItem& item) {
    const auto* p = reinterpret_cast<const unsigned char*>(item.data.data());
    long size = static_cast<long>(item.data.size());
    EVP_PKEY* key = nullptr;
    if (item.name == "PRIVATE KEY") {
        PKCS8_PRIV_KEY_INFO* info = d2i_PKCS8_PRIV_KEY_INFO(nullptr, &p, size);
        if (info != nullptr) {
            // The converted key stands on its own, so the PKCS#8 wrapper is freed whether or not
            // the conversion worked.
            key = EVP_PKCS82PKEY(info);
            PKCS8_PRIV_KEY_INFO_free(info);
        }
    } else if (item.name == "RSA PRIVATE KEY") {
        key = d2i_PrivateKey(EVP_PKEY_RSA, nullptr, &p, size);
    } else if (item.name == "EC PRIVATE KEY") {
        key = d2i_PrivateKey(EVP_PKEY_EC, nullptr, &p, size);
    }
    if (key == nullptr) return std::nullopt;
    return PrivateKeyHandle(key, EVP_PKEY_free);
}

}  // namespace

std::optional<X509Handle> first_pem_certificate(std::string_view pem) {
    if (!is_valid_utf8(pem)) return std::nullopt;
    auto items = read_pem_items(pem);
    if (!items) return std::nullopt;
    for (const auto& item : *items) {
        // The first certificate decides: when it does not parse the result is nothing, and later
        // ones are not tried.
        if (item.name == "CERTIFICATE") return parse_certificate(item.data);
    }
    return std::nullopt;
}

std::optional<ClientIdentity> client_identity_from_pem(std::string_view pem) {
    auto items = read_pem_items(pem);
    if (!items) return std::nullopt;
    ClientIdentity identity;
    for (const auto& item : *items) {
        if (item.name == "CERTIFICATE") {
            auto cert = parse_certificate(item.data);
            if (!cert) return std::nullopt;
            identity.chain.push_back(*cert);
        } else {
            // Whatever is not a certificate has to be a key that parses, otherwise the whole
            // identity is refused.
            auto key = parse_key(item);
            if (!key) return std::nullopt;
            identity.key = *key;
        }
    }
    if (identity.chain.empty() || !identity.key) return std::nullopt;
    return identity;
}

bool add_trusted_root(SSL_CTX* context, X509* root) {
    X509_STORE* store = SSL_CTX_get_cert_store(context);
    if (X509_STORE_add_cert(store, root) == 1) return true;
    const unsigned long error = ERR_peek_last_error();
    // Some OpenSSL builds report a certificate already in the store as an error; it counts as
    // success here.
    const bool duplicate = ERR_GET_REASON(error) == X509_R_CERT_ALREADY_IN_HASH_TABLE;
    ERR_clear_error();
    return duplicate;
}

bool use_client_identity(SSL_CTX* context, const ClientIdentity& identity) {
    if (identity.chain.empty() || !identity.key) return false;
    if (SSL_CTX_use_certificate(context, identity.chain.front().get()) != 1) return false;
    // The chain calls work on the certificate set just above, so it has to come first. Clearing
    // keeps chain certificates of an earlier identity from being sent along.
    SSL_CTX_clear_chain_certs(context);
    for (std::size_t i = 1; i < identity.chain.size(); ++i) {
        // add1 takes its own reference, so the handle in the identity keeps its own.
        if (SSL_CTX_add1_chain_cert(context, identity.chain[i].get()) != 1) return false;
    }
    // Set after the certificate because OpenSSL compares the key with the one in place and refuses
    // a mismatch.
    if (SSL_CTX_use_PrivateKey(context, identity.key.get()) != 1) {
        ERR_clear_error();
        return false;
    }
    return true;
}

}  // namespace brimlet::http
