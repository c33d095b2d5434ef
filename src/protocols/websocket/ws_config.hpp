#pragma once

// The settings of one WebSocket connection attempt.

#include <cstdint>
#include <optional>
#include <string>

namespace brimlet {

struct WsTlsConfig {
    bool skip_verify = false;                   // accept any server certificate
    std::optional<std::string> ca_cert_pem;     // extra trusted root, PEM
    std::optional<std::string> client_cert_pem;
    std::optional<std::string> client_key_pem;  // PKCS#8 PEM
    bool operator==(const WsTlsConfig&) const = default;
};

struct WsConfig {
    std::uint64_t connect_timeout_ms = 10000;
    std::uint64_t ping_interval_ms = 30000;  // 0: no keep-alive pings
    WsTlsConfig tls;
    bool operator==(const WsConfig&) const = default;
};

}  // namespace brimlet
