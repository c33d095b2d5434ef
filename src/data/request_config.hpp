/*
 * Holds the settings of a request, and the global settings around them, as plain values whose
 * defaults stand in the member initialisers. A RequestConfig is built up from the smaller structs,
 * and an optional left empty means that nothing was set there. Every struct compares member by
 * member, so two configurations are equal just when all their parts are.
 */
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>

namespace brimlet {

// Seconds plus the nanoseconds below one second, as stored in JSON.
struct Duration {
    std::uint64_t secs = 0;
    std::uint32_t nanos = 0;

    bool operator==(const Duration&) const = default;
    std::chrono::nanoseconds to_chrono() const {
        return std::chrono::seconds(secs) + std::chrono::nanoseconds(nanos);
    }
    // Keeps nanos below one second: 1500 ms gives secs 1 and nanos 500'000'000.
    static Duration from_millis(std::uint64_t ms) {
        return {ms / 1000, static_cast<std::uint32_t>((ms % 1000) * 1'000'000)};
    }
    // Drops what is below a millisecond: 1 s and 2'999'999 ns give 1002.
    std::uint64_t whole_millis() const { return secs * 1000 + nanos / 1'000'000; }
};

namespace redirect_policy {
struct Follow { bool operator==(const Follow&) const = default; };
struct NoFollow { bool operator==(const NoFollow&) const = default; };
// Only this alternative carries a number; two limits with different counts compare unequal.
struct Limited {
    std::uint32_t count = 0;
    bool operator==(const Limited&) const = default;
};
}  // namespace redirect_policy

using RedirectPolicy = std::variant<redirect_policy::Follow, redirect_policy::NoFollow, redirect_policy::Limited>;

struct RetryConfig {
    std::uint32_t max_retries = 0;
    std::uint64_t backoff_ms = 1000;
    bool operator==(const RetryConfig&) const = default;
};

struct ProxyAuth {
    std::string username;
    std::string password;
    bool operator==(const ProxyAuth&) const = default;
};

struct ProxyConfig {
    std::string url;
    std::optional<ProxyAuth> auth;
    bool operator==(const ProxyConfig&) const = default;
};

struct TlsConfig {
    std::optional<std::string> ca_cert_path;
    std::optional<std::string> client_cert_path;
    std::optional<std::string> client_key_path;
    bool verify_ssl = true;
    bool operator==(const TlsConfig&) const = default;
};

std::string default_user_agent();

struct RequestConfig {
    Duration timeout{30, 0};
    std::uint32_t max_redirects = 10;
    RedirectPolicy redirect_policy = redirect_policy::Follow{};
    RetryConfig retry;
    std::optional<std::string> proxy_url;
    std::optional<ProxyConfig> proxy;
    TlsConfig tls;
    // Runs for each configuration built without a user agent of its own.
    std::string user_agent = default_user_agent();
    bool cookie_store = true;
    bool operator==(const RequestConfig&) const = default;
};

RequestConfig request_config_default();

struct GlobalConfig {
    RequestConfig request_config;
    std::uint64_t max_body_size = 10485760;
    bool operator==(const GlobalConfig&) const = default;
};

}  // namespace brimlet
