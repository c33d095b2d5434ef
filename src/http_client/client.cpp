/*
 * Turns a request's connection settings into a client and hands out the libcurl handles its
 * requests run on. Building checks the settings and reads the PEM files; libcurl is loaded and the
 * share made by the first take_slot. A request takes a slot, has it to itself and gives it back,
 * so that a later request can use its open connections. pool_mutex_ guards the idle slots and the
 * making of the share, while share_locks guard what is in the share, through the two callbacks.
 */
#include "http_client/client.hpp"

#include <mutex>

#include <fmt/format.h>

#include "http_client/client_core.hpp"
#include "http_client/curl_library.hpp"
#include "http_client/file_bytes.hpp"
#include "http_client/header_checks.hpp"
#include "http_client/pem_items.hpp"
#include "http_client/proxy_address.hpp"
#include "util/log.hpp"

namespace brimlet {

namespace {

constexpr std::size_t kMaxIdleSlots = 16;
const char* const kLogTarget = "brimlet_client::http_client::client";

// libcurl calls this on whichever thread is using the share. Each kind of shared data has its own
// mutex, so a thread storing a cookie does not hold up another that looks up a DNS answer.
void lock_share(CURL*, curl_lock_data data, curl_lock_access, void* user) {
    static_cast<HttpClientCore*>(user)->share_locks.at(static_cast<std::size_t>(data)).lock();
}

void unlock_share(CURL*, curl_lock_data data, void* user) {
    static_cast<HttpClientCore*>(user)->share_locks.at(static_cast<std::size_t>(data)).unlock();
}

// The whole file, or the operating system's message with its code.
Result<std::string> read_file(const std::string& path) {
    auto bytes = http::read_file_bytes(path);
    // For a missing file on Linux the text is like "No such file or directory (os error 2)"; the
    // callers put the path in front.
    if (!bytes) return fail(io_error(fmt::format("{} (os error {})", bytes.error().message(), bytes.error().code)));
    return std::move(*bytes);
}

const HttpClientError kBuilderError{"builder error"};

}  // namespace

namespace http {

// libcurl() is used without a check, so a slot may only be made after ensure_share has succeeded.
// Either handle can still come out null, which take_slot looks for.
TransferSlot::TransferSlot() : easy(libcurl().easy_init()), multi(libcurl().multi_init()) {}

TransferSlot::~TransferSlot() {
    // The handles are checked one by one because a slot of which only one half could be made ends
    // here too.
    if (easy != nullptr) libcurl().easy_cleanup(easy);
    if (multi != nullptr) libcurl().multi_cleanup(multi);
}

}  // namespace http

HttpClientCore::HttpClientCore(ClientSettings client_settings) : settings(std::move(client_settings)) {}

// Slots still out with a request must be gone by now: libcurl refuses to free a share that a
// handle is using.
HttpClientCore::~HttpClientCore() {
    idle_slots_.clear();  // every easy handle leaves the share before it goes
    if (share != nullptr) http::libcurl().share_cleanup(share);
}

bool HttpClientCore::ensure_share() {
    // The share, and libcurl itself, come with the first request rather than with the client.
    if (share != nullptr) return true;
    const auto& library = http::load_libcurl();
    if (!library) {
        // load_libcurl keeps its failure, so each later request ends up here again; the flag holds
        // the log to one line per client.
        if (!load_failure_logged_) logger(kLogTarget)->error("HTTP engine unavailable: {}", app_error_text(library.error()));
        load_failure_logged_ = true;
        return false;
    }
    share = library->share_init();
    if (share == nullptr) return false;
    // The share is set up completely before any slot exists, since libcurl refuses to change a
    // share once a handle uses it.
    library->share_setopt(share, CURLSHOPT_LOCKFUNC, lock_share);
    library->share_setopt(share, CURLSHOPT_UNLOCKFUNC, unlock_share);
    library->share_setopt(share, CURLSHOPT_USERDATA, this);
    library->share_setopt(share, CURLSHOPT_SHARE, CURL_LOCK_DATA_DNS);
    library->share_setopt(share, CURLSHOPT_SHARE, CURL_LOCK_DATA_SSL_SESSION);
    // Left out without the cookie store, so that no cookie passes from one slot to another through
    // the share.
    if (settings.cookie_store) library->share_setopt(share, CURLSHOPT_SHARE, CURL_LOCK_DATA_COOKIE);
    return true;
}

std::unique_ptr<http::TransferSlot> HttpClientCore::take_slot() {
    {
        std::lock_guard lock(pool_mutex_);
        if (!ensure_share()) return nullptr;
        if (!idle_slots_.empty()) {
            // The slot returned last goes out first, as its connections are the least likely to
            // have been closed for idleness.
            auto slot = std::move(idle_slots_.back());
            idle_slots_.pop_back();
            return slot;
        }
    }
    // Made outside the lock, so that other requests can take and return slots meanwhile.
    auto slot = std::make_unique<http::TransferSlot>();
    if (slot->easy == nullptr || slot->multi == nullptr) return nullptr;
    return slot;
}

void HttpClientCore::return_slot(std::unique_ptr<http::TransferSlot> slot) {
    if (!slot) return;
    std::lock_guard lock(pool_mutex_);
    // Beyond the limit the slot is destroyed along with its connections: if 20 requests end
    // together on an empty pool, 16 slots are kept and 4 freed.
    if (idle_slots_.size() < kMaxIdleSlots) idle_slots_.push_back(std::move(slot));
}

AppError client_certificate_error(const HttpClientError& error) {
    return http_error(fmt::format("Invalid client certificate/key: {}", error.message));
}

namespace {

Result<HttpClient> build_client(const RequestConfig& config) {
    ClientSettings settings;

    // The user agent is checked as a header value; a bad one is reported only once the rest succeeded.
    bool user_agent_invalid = false;
    if (!config.user_agent.empty()) {
        if (http::is_valid_header_value(config.user_agent)) {
            settings.user_agent = config.user_agent;
        } else {
            user_agent_invalid = true;
        }
    }

    settings.cookie_store = config.cookie_store;

    // An emptied proxy URL means no proxy, even while its user and password are still filled in.
    if (config.proxy && !config.proxy->url.empty()) {
        auto address = http::proxy_address(config.proxy->url, config.proxy->auth.has_value());
        if (!address) return fail(from_http_client(kBuilderError));
        settings.proxy = *address;
        settings.proxy_auth = config.proxy->auth;
    } else if (config.proxy_url) {
        // Reached as well when config.proxy is present with an empty URL. There are no separate
        // credentials here, hence the false.
        auto address = http::proxy_address(*config.proxy_url, false);
        if (!address) return fail(from_http_client(kBuilderError));
        settings.proxy = *address;
    }

    settings.verify_tls = config.tls.verify_ssl;

    // Read even when verification is off, so a bad path fails the build in that case too.
    if (config.tls.ca_cert_path) {
        const std::string& path = *config.tls.ca_cert_path;
        auto bytes = read_file(path);
        if (!bytes) return fail(http_error(fmt::format("Failed to read CA cert {}: {}", path, app_error_text(bytes.error()))));
        auto certificate = http::first_pem_certificate(*bytes);
        if (!certificate) return fail(http_error(fmt::format("Invalid CA cert: {}", kBuilderError.message)));
        settings.extra_root = *certificate;
    }

    if (config.tls.client_cert_path) {
        // A certificate needs its key, but a key path without a certificate is ignored.
        if (!config.tls.client_key_path) return fail(http_error("Client cert provided but no client key path"));
        const std::string& cert_path = *config.tls.client_cert_path;
        const std::string& key_path = *config.tls.client_key_path;
        auto cert_bytes = read_file(cert_path);
        if (!cert_bytes) {
            return fail(http_error(fmt::format("Failed to read client cert {}: {}", cert_path,
                                               app_error_text(cert_bytes.error()))));
        }
        auto key_bytes = read_file(key_path);
        if (!key_bytes) {
            return fail(http_error(fmt::format("Failed to read client key {}: {}", key_path,
                                               app_error_text(key_bytes.error()))));
        }
        // Joined byte for byte and read as one PEM text, without repairing a missing line break.
        auto identity = http::client_identity_from_pem(*cert_bytes + *key_bytes);
        if (!identity) return fail(client_certificate_error(kBuilderError));
        settings.identity = std::move(*identity);
    }

    if (user_agent_invalid) return fail(http_error(kBuilderError.message));

    return HttpClient{std::make_shared<HttpClientCore>(std::move(settings))};
}

}  // namespace

Result<HttpClient> build_http_client(const RequestConfig& config) {
    // Exceptions from the steps of the build, such as a failed allocation, become an ordinary
    // error, so callers have one way of failing to handle.
    try {
        return build_client(config);
    } catch (const std::exception&) {
        return fail(http_error(kBuilderError.message));
    }
}

}  // namespace brimlet
