#pragma once

// The npm `ws` peer (tests/peers/ws_server.js) on 127.0.0.1, started by PID and stopped with the value.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "support/process.hpp"

namespace brimlet::test {

struct WsPeerOptions {
    std::optional<std::filesystem::path> tls_cert{};   // with tls_key: serve wss
    std::optional<std::filesystem::path> tls_key{};
    std::optional<std::string> require_header{};       // "Name=value": 401 without it
    std::optional<std::string> pick{};                 // the sub-protocol to choose when offered
    std::optional<std::filesystem::path> client_ca{};  // with TLS: require a client certificate signed by it
    std::optional<std::string> greet_and_drop{};       // sent to each client, then the TCP connection is dropped
};

class WsPeer {
public:
    // Throws std::runtime_error (with node's output) when the peer does not listen within 20 seconds.
    explicit WsPeer(WsPeerOptions options = {});

    std::uint16_t port() const { return port_; }
    // "ws://127.0.0.1:PORT/path", or wss:// for a TLS peer.
    std::string url(std::string_view path = "/") const;
    // A line of the peer's output that contains `text` (CLOSE, PONG, PING, TLS-ERROR, ...).
    std::optional<std::string> wait_for_line(std::string_view text,
                                             std::chrono::milliseconds limit = std::chrono::seconds(10));
    std::string output() const { return process_.output(); }
    // What follows `prefix` on each line of the output that starts with it, in order ("KEY " gives the keys).
    std::vector<std::string> values_after(std::string_view prefix) const;

private:
    Process process_;
    std::uint16_t port_ = 0;
    bool tls_ = false;
};

}  // namespace brimlet::test
