#pragma once

// The TLS side of a wss connection: the client context built from the tab's TLS options, and the per-connection
// settings that make the server's certificate checked against the host of the URL.

#include <memory>
#include <string_view>

#include "util/result.hpp"
#include "protocols/websocket/ws_config.hpp"

struct ssl_ctx_st;
struct ssl_st;

namespace brimlet {

using TlsContextHandle = std::shared_ptr<ssl_ctx_st>;

// A client context that trusts the system's roots and the extra root of `tls`, verifies the server's certificate
// unless `skip_verify` is on, and presents the client identity when both the certificate and the key are given.
// Fails with the WebSocket kind: "Invalid CA certificate: {}", "Invalid client certificate: {}",
// "TLS build error: {}".
Result<TlsContextHandle> build_tls_context(const WsTlsConfig& tls);

// Server name indication for a host name (never for an IP literal) and, when verifying, the check that the
// certificate is for that host name or IP address. False when OpenSSL refuses a setting.
bool prepare_tls_session(ssl_st* ssl, std::string_view host, bool verify);

}  // namespace brimlet
