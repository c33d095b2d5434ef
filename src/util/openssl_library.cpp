// The OpenSSL functions the program calls (its own code and the TLS streams of Boost.Asio), each passed on to
// libssl or libcrypto, which are loaded the first time one is called. Linking them would load and relocate both
// libraries at every start, although most sessions use TLS only when they send to an https address, and libcurl,
// itself loaded on first use, brings the same two libraries then.
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>

#include <openssl/bio.h>
#include <openssl/crypto.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/opensslv.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/sha.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <openssl/x509_vfy.h>
#include <openssl/x509v3.h>

// The library names in libssl() carry the major version, while the forwarders take their
// signatures from the headers. Headers of another major version would pair those signatures with a
// library they do not describe, so the build stops here. A move to another major version has to
// change this check and both names together.
static_assert(OPENSSL_VERSION_MAJOR == 3, "the sonames below are those of OpenSSL 3");

namespace {

// Ends the process, because a forwarder has no way to report that its target is absent: it has
// OpenSSL's own signature, and a made-up return value would be taken for OpenSSL's answer. It
// serves a missing library and a missing function alike, with `what` naming the one concerned. As
// loading is deferred, this can happen long after the start, at the first call that needs the
// library or function.
[[noreturn]] void fail_to_load(const char* what) {
    // dlerror describes the latest failure and clears it, so it is read before any other dl call
    // can replace the text. It may return null, which "%s" must not be given.
    const char* error = ::dlerror();
    std::fprintf(stderr, "Error: cannot load OpenSSL (%s): %s\n", what, error != nullptr ? error : "unknown error");
    std::abort();
}

// libssl's lookup scope holds libcrypto too, its dependency. Both handles stay open for the life of the process.
void* libssl() {
    // A local static is initialised once even when several threads make their first call together;
    // the others wait for the handle. The function pointers kept by the forwarders stay valid
    // because nothing closes it.
    static void* const handle = [] {
        // Loaded first and by itself, so that its absence is reported under its own name and not
        // as a failure of libssl. The handle is only tested: the open reference is what keeps the
        // library loaded. RTLD_NOW binds the undefined symbols at once, so an incompatible library
        // fails here and not in the middle of a connection; RTLD_LOCAL keeps its names out of the
        // global scope.
        if (::dlopen("libcrypto.so.3", RTLD_NOW | RTLD_LOCAL) == nullptr) fail_to_load("libcrypto.so.3");
        void* ssl = ::dlopen("libssl.so.3", RTLD_NOW | RTLD_LOCAL);
        if (ssl == nullptr) fail_to_load("libssl.so.3");
        return ssl;
    }();
    return handle;
}

template <class Function>
Function resolve(const char* name) {
    // Searching from libssl's handle matters: a search of the program's own scope could find the
    // forwarder of the same name, which would then call itself. SHA256, for example, is not in
    // libssl itself and is found in its dependency libcrypto.
    void* symbol = ::dlsym(libssl(), name);
    if (symbol == nullptr) fail_to_load(name);
    // The caller names the pointer type, since nothing in the arguments allows it to be deduced.
    // The cast is unchecked, so the type has to come from the header's declaration, as decltype in
    // the macro below ensures.
    return reinterpret_cast<Function>(symbol);
}

}  // namespace

// One definition per function, with the signature its header declares (a mismatch does not compile).
#define BRIMLET_OPENSSL_FORWARD(result, name, parameters, arguments)                  \
    extern "C" result name parameters {                                              \
        static const auto real = resolve<decltype(&::name)>(#name);                  \
        return real arguments;                                                       \
    }

// Each forwarder keeps its pointer in a static of its own, so a name is looked up on its first
// call and later calls go straight through it. Parameters and arguments stand in parentheses
// because their commas would otherwise split the macro's arguments. The compiler checks types, not
// order: swapping writebuf1 and writebuf2 in BIO_new_bio_pair would still compile. Header macros
// need the function they expand to: SSL_set_tlsext_host_name, for one, goes through SSL_ctrl. An
// OpenSSL function newly called by the program needs a line here too.
BRIMLET_OPENSSL_FORWARD(void, ASN1_OCTET_STRING_free, (ASN1_OCTET_STRING * a), (a))
BRIMLET_OPENSSL_FORWARD(ASN1_OCTET_STRING*, a2i_IPADDRESS, (const char* ipasc), (ipasc))
BRIMLET_OPENSSL_FORWARD(long, BIO_ctrl, (BIO * bp, int cmd, long larg, void* parg), (bp, cmd, larg, parg))
BRIMLET_OPENSSL_FORWARD(size_t, BIO_ctrl_pending, (BIO * b), (b))
BRIMLET_OPENSSL_FORWARD(int, BIO_free, (BIO * a), (a))
BRIMLET_OPENSSL_FORWARD(int, BIO_new_bio_pair, (BIO * *bio1, size_t writebuf1, BIO** bio2, size_t writebuf2),
                        (bio1, writebuf1, bio2, writebuf2))
BRIMLET_OPENSSL_FORWARD(BIO*, BIO_new_mem_buf, (const void* buf, int len), (buf, len))
BRIMLET_OPENSSL_FORWARD(int, BIO_read, (BIO * b, void* data, int dlen), (b, data, dlen))
BRIMLET_OPENSSL_FORWARD(int, BIO_write, (BIO * b, const void* data, int dlen), (b, data, dlen))
BRIMLET_OPENSSL_FORWARD(void, CRYPTO_free, (void* ptr, const char* file, int line), (ptr, file, line))
BRIMLET_OPENSSL_FORWARD(void, ERR_clear_error, (void), ())
BRIMLET_OPENSSL_FORWARD(void, ERR_error_string_n, (unsigned long e, char* buf, size_t len), (e, buf, len))
BRIMLET_OPENSSL_FORWARD(unsigned long, ERR_get_error, (void), ())
BRIMLET_OPENSSL_FORWARD(const char*, ERR_lib_error_string, (unsigned long e), (e))
BRIMLET_OPENSSL_FORWARD(unsigned long, ERR_peek_last_error, (void), ())
BRIMLET_OPENSSL_FORWARD(const char*, ERR_reason_error_string, (unsigned long e), (e))
BRIMLET_OPENSSL_FORWARD(int, EVP_Digest,
                        (const void* data, size_t count, unsigned char* md, unsigned int* size, const EVP_MD* type,
                         ENGINE* impl),
                        (data, count, md, size, type, impl))
BRIMLET_OPENSSL_FORWARD(EVP_PKEY*, EVP_PKCS82PKEY, (const PKCS8_PRIV_KEY_INFO* p8), (p8))
BRIMLET_OPENSSL_FORWARD(void, EVP_PKEY_free, (EVP_PKEY * pkey), (pkey))
BRIMLET_OPENSSL_FORWARD(const EVP_MD*, EVP_md5, (void), ())
BRIMLET_OPENSSL_FORWARD(int, PEM_read_bio,
                        (BIO * bp, char** name, char** header, unsigned char** data, long* len),
                        (bp, name, header, data, len))
BRIMLET_OPENSSL_FORWARD(void, PKCS8_PRIV_KEY_INFO_free, (PKCS8_PRIV_KEY_INFO * a), (a))
BRIMLET_OPENSSL_FORWARD(int, RAND_bytes, (unsigned char* buf, int num), (buf, num))
BRIMLET_OPENSSL_FORWARD(unsigned char*, SHA1, (const unsigned char* d, size_t n, unsigned char* md), (d, n, md))
BRIMLET_OPENSSL_FORWARD(unsigned char*, SHA256, (const unsigned char* d, size_t n, unsigned char* md), (d, n, md))
BRIMLET_OPENSSL_FORWARD(long, SSL_CTX_ctrl, (SSL_CTX * ctx, int cmd, long larg, void* parg), (ctx, cmd, larg, parg))
BRIMLET_OPENSSL_FORWARD(void, SSL_CTX_free, (SSL_CTX * ctx), (ctx))
BRIMLET_OPENSSL_FORWARD(X509_STORE*, SSL_CTX_get_cert_store, (const SSL_CTX* ctx), (ctx))
BRIMLET_OPENSSL_FORWARD(void*, SSL_CTX_get_default_passwd_cb_userdata, (SSL_CTX * ctx), (ctx))
BRIMLET_OPENSSL_FORWARD(void*, SSL_CTX_get_ex_data, (const SSL_CTX* ssl, int idx), (ssl, idx))
BRIMLET_OPENSSL_FORWARD(SSL_CTX*, SSL_CTX_new, (const SSL_METHOD* meth), (meth))
BRIMLET_OPENSSL_FORWARD(void, SSL_CTX_set_default_passwd_cb_userdata, (SSL_CTX * ctx, void* u), (ctx, u))
BRIMLET_OPENSSL_FORWARD(int, SSL_CTX_set_default_verify_paths, (SSL_CTX * ctx), (ctx))
BRIMLET_OPENSSL_FORWARD(int, SSL_CTX_set_ex_data, (SSL_CTX * ssl, int idx, void* data), (ssl, idx, data))
BRIMLET_OPENSSL_FORWARD(void, SSL_CTX_set_verify, (SSL_CTX * ctx, int mode, SSL_verify_cb callback),
                        (ctx, mode, callback))
BRIMLET_OPENSSL_FORWARD(int, SSL_CTX_up_ref, (SSL_CTX * ctx), (ctx))
BRIMLET_OPENSSL_FORWARD(int, SSL_CTX_use_PrivateKey, (SSL_CTX * ctx, EVP_PKEY* pkey), (ctx, pkey))
BRIMLET_OPENSSL_FORWARD(int, SSL_CTX_use_certificate, (SSL_CTX * ctx, X509* x), (ctx, x))
BRIMLET_OPENSSL_FORWARD(int, SSL_accept, (SSL * ssl), (ssl))
BRIMLET_OPENSSL_FORWARD(int, SSL_connect, (SSL * ssl), (ssl))
BRIMLET_OPENSSL_FORWARD(long, SSL_ctrl, (SSL * ssl, int cmd, long larg, void* parg), (ssl, cmd, larg, parg))
BRIMLET_OPENSSL_FORWARD(void, SSL_free, (SSL * ssl), (ssl))
BRIMLET_OPENSSL_FORWARD(X509_VERIFY_PARAM*, SSL_get0_param, (SSL * ssl), (ssl))
BRIMLET_OPENSSL_FORWARD(int, SSL_get_error, (const SSL* s, int ret_code), (s, ret_code))
BRIMLET_OPENSSL_FORWARD(void*, SSL_get_ex_data, (const SSL* ssl, int idx), (ssl, idx))
BRIMLET_OPENSSL_FORWARD(int, SSL_get_shutdown, (const SSL* ssl), (ssl))
BRIMLET_OPENSSL_FORWARD(SSL*, SSL_new, (SSL_CTX * ctx), (ctx))
BRIMLET_OPENSSL_FORWARD(int, SSL_read, (SSL * ssl, void* buf, int num), (ssl, buf, num))
BRIMLET_OPENSSL_FORWARD(int, SSL_set1_host, (SSL * s, const char* hostname), (s, hostname))
BRIMLET_OPENSSL_FORWARD(void, SSL_set_bio, (SSL * s, BIO* rbio, BIO* wbio), (s, rbio, wbio))
BRIMLET_OPENSSL_FORWARD(int, SSL_set_ex_data, (SSL * ssl, int idx, void* data), (ssl, idx, data))
BRIMLET_OPENSSL_FORWARD(int, SSL_shutdown, (SSL * s), (s))
BRIMLET_OPENSSL_FORWARD(int, SSL_write, (SSL * ssl, const void* buf, int num), (ssl, buf, num))
BRIMLET_OPENSSL_FORWARD(const SSL_METHOD*, TLS_client_method, (void), ())
BRIMLET_OPENSSL_FORWARD(int, X509_STORE_add_cert, (X509_STORE * ctx, X509* x), (ctx, x))
BRIMLET_OPENSSL_FORWARD(int, X509_VERIFY_PARAM_set1_ip_asc, (X509_VERIFY_PARAM * param, const char* ipasc),
                        (param, ipasc))
BRIMLET_OPENSSL_FORWARD(void, X509_VERIFY_PARAM_set_hostflags, (X509_VERIFY_PARAM * param, unsigned int flags),
                        (param, flags))
BRIMLET_OPENSSL_FORWARD(void, X509_free, (X509 * a), (a))
BRIMLET_OPENSSL_FORWARD(PKCS8_PRIV_KEY_INFO*, d2i_PKCS8_PRIV_KEY_INFO,
                        (PKCS8_PRIV_KEY_INFO * *a, const unsigned char** in, long len), (a, in, len))
BRIMLET_OPENSSL_FORWARD(EVP_PKEY*, d2i_PrivateKey, (int type, EVP_PKEY** a, const unsigned char** pp, long length),
                        (type, a, pp, length))
BRIMLET_OPENSSL_FORWARD(X509*, d2i_X509, (X509 * *a, const unsigned char** in, long len), (a, in, len))
