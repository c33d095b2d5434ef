#pragma once

#include <array>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <curl/curl.h>

#include "data/request_config.hpp"
#include "http_client/pem_items.hpp"

namespace brimlet {

// What a client applies to every request it sends.
struct ClientSettings {
    std::string user_agent;                  // empty: no User-Agent header
    bool cookie_store = true;
    std::optional<std::string> proxy;        // absent: the proxy from the environment
    std::optional<ProxyAuth> proxy_auth;     // basic credentials for `proxy`
    bool verify_tls = true;
    std::optional<http::X509Handle> extra_root;
    std::optional<http::ClientIdentity> identity;
};

namespace http {

// One easy handle with its own multi handle, used by one request at a time. The multi handle holds the
// slot's connection cache, so a slot taken again reuses its connections.
struct TransferSlot {
    CURL* easy = nullptr;
    CURLM* multi = nullptr;
    bool configured = false;  // the client's fixed options are set on `easy`

    TransferSlot();
    ~TransferSlot();
    TransferSlot(const TransferSlot&) = delete;
    TransferSlot& operator=(const TransferSlot&) = delete;
};

}  // namespace http

struct HttpClientCore {
    explicit HttpClientCore(ClientSettings settings);
    ~HttpClientCore();
    HttpClientCore(const HttpClientCore&) = delete;
    HttpClientCore& operator=(const HttpClientCore&) = delete;

    // A slot for one request; give it back when done so that its connections serve later requests.
    std::unique_ptr<http::TransferSlot> take_slot();
    void return_slot(std::unique_ptr<http::TransferSlot> slot);

    const ClientSettings settings;
    // DNS answers, TLS sessions and (with the cookie store) cookies, shared by every slot under these locks; made
    // with the first slot, so set on every slot's handle.
    CURLSH* share = nullptr;
    std::array<std::mutex, CURL_LOCK_DATA_LAST> share_locks;

private:
    // Loads libcurl and makes the share when that has not happened yet; false when either failed. Under the pool's
    // lock.
    bool ensure_share();

    std::mutex pool_mutex_;
    std::vector<std::unique_ptr<http::TransferSlot>> idle_slots_;
    bool load_failure_logged_ = false;
};

}  // namespace brimlet
