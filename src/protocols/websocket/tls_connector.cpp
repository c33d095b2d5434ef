/*
 * Builds the client TLS context for a connection attempt and sets up each session before its
 * handshake. build_tls_context stops at the first setting that fails and returns its text as a
 * WebSocket error, while prepare_tls_session only reports true or false. Both touch OpenSSL's
 * per-thread error queue, so stale entries are cleared before they can be mistaken for a later
 * failure.
 */
#include "protocols/websocket/tls_connector.hpp"

#include <string>

#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>

#include "http_client/pem_items.hpp"

namespace brimlet {

namespace {

// OpenSSL's text for its most recent error, or `fallback` when it queued none.
std::string openssl_error_text(std::string_view fallback) {
    // Peeks at the newest entry, then empties the queue so that older ones do not surface in a
    // later message.
    const unsigned long code = ERR_peek_last_error();
    ERR_clear_error();
    if (code == 0) return std::string(fallback);
    char buffer[256] = {};
    ERR_error_string_n(code, buffer, sizeof buffer);
    return buffer;
}

bool is_ip_literal(const std::string& host) {
    ASN1_OCTET_STRING* parsed = a2i_IPADDRESS(host.c_str());
    if (parsed == nullptr) {
        // A host name is an ordinary outcome here, so nothing the failed parse queued may stay
        // behind for the handshake to find.
        ERR_clear_error();
        return false;
    }
    ASN1_OCTET_STRING_free(parsed);
    return true;
}

Result<void> add_client_identity(SSL_CTX* context, const std::string& cert_pem, const std::string& key_pem) {
    // The newline keeps the certificate's END line apart from the key's BEGIN line when the
    // certificate text lacks a final line break.
    auto identity = http::client_identity_from_pem(cert_pem + "\n" + key_pem);
    if (!identity) {
        // The certificate is parsed again only to choose the message: if it reads on its own, the
        // key is at fault.
        return fail(websocket_error(http::first_pem_certificate(cert_pem)
                                        ? "Invalid client certificate: no private key could be read"
                                        : "Invalid client certificate: no PEM certificate could be read"));
    }
    if (!http::use_client_identity(context, *identity)) {
        return fail(websocket_error("Invalid client certificate: the private key does not belong to the certificate"));
    }
    return {};
}

}  // namespace

Result<TlsContextHandle> build_tls_context(const WsTlsConfig& tls) {
    ERR_clear_error();
    // The deleter drops this handle's reference, so every early return below releases the context.
    TlsContextHandle context(SSL_CTX_new(TLS_client_method()), SSL_CTX_free);
    if (!context) return fail(websocket_error("TLS build error: " + openssl_error_text("cannot create a TLS context")));
    SSL_CTX_set_min_proto_version(context.get(), TLS1_2_VERSION);
    // The system's trusted roots; Beast leaves the context empty and unverified unless told.
    if (SSL_CTX_set_default_verify_paths(context.get()) != 1) {
        return fail(websocket_error("TLS build error: " + openssl_error_text("cannot load the system's roots")));
    }
    SSL_CTX_set_verify(context.get(), tls.skip_verify ? SSL_VERIFY_NONE : SSL_VERIFY_PEER, nullptr);
    // Added beside the system's roots, not instead of them. Unreadable text fails the build even
    // when skip_verify is on.
    if (tls.ca_cert_pem) {
        auto root = http::first_pem_certificate(*tls.ca_cert_pem);
        if (!root) return fail(websocket_error("Invalid CA certificate: no PEM certificate could be read"));
        if (!http::add_trusted_root(context.get(), root->get())) {
            return fail(websocket_error("Invalid CA certificate: " + openssl_error_text("the certificate was refused")));
        }
    }
    // A certificate without a key, or a key alone, makes no identity and no error.
    if (tls.client_cert_pem && tls.client_key_pem) {
        if (auto added = add_client_identity(context.get(), *tls.client_cert_pem, *tls.client_key_pem); !added) {
            return fail(added.error());
        }
    }
    return context;
}

bool prepare_tls_session(ssl_st* ssl, std::string_view host, bool verify) {
    const std::string name(host);
    const bool ip = is_ip_literal(name);
    // An IP literal or an empty name skips this call.
    if (!ip && !name.empty() && SSL_set_tlsext_host_name(ssl, name.c_str()) != 1) return false;
    if (!verify) return true;
    X509_VERIFY_PARAM* param = SSL_get0_param(ssl);
    if (ip) return X509_VERIFY_PARAM_set1_ip_asc(param, name.c_str()) == 1;
    X509_VERIFY_PARAM_set_hostflags(param, X509_CHECK_FLAG_NO_PARTIAL_WILDCARDS);
    return SSL_set1_host(ssl, name.c_str()) == 1;
}

}  // namespace brimlet
