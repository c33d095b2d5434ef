#pragma once

#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include <openssl/evp.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

namespace brimlet::http {

using X509Handle = std::shared_ptr<X509>;
using PrivateKeyHandle = std::shared_ptr<EVP_PKEY>;

// A TLS client identity: the certificate chain (leaf first) and its private key.
struct ClientIdentity {
    std::vector<X509Handle> chain;
    PrivateKeyHandle key;
};

// The first certificate of a PEM text (other items are passed over); nothing when the text is not
// UTF-8, is malformed PEM or holds no certificate.
std::optional<X509Handle> first_pem_certificate(std::string_view pem);

// Every certificate in order and the last private key (PKCS#8, PKCS#1 RSA or SEC1 EC) of one PEM text;
// nothing when another kind of item appears, the text is malformed, or a certificate or key is missing.
std::optional<ClientIdentity> client_identity_from_pem(std::string_view pem);

// Adds `root` to the context's trusted store beside the roots it holds; true also when it was there already.
bool add_trusted_root(SSL_CTX* context, X509* root);

// Sets the identity's certificate, further chain certificates and key on the context; false when one is refused
// (a key that does not belong to the certificate).
bool use_client_identity(SSL_CTX* context, const ClientIdentity& identity);

}  // namespace brimlet::http
