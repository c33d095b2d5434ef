#include "ui/handlers/client_choice.hpp"

#include <utility>

#include <fmt/format.h>

#include "util/log.hpp"

namespace brimlet {

bool needs_own_client(const RequestConfig& config) {
    return config.proxy_url || config.proxy || !config.tls.verify_ssl || config.tls.ca_cert_path ||
           config.tls.client_cert_path;
}

std::string client_cache_key(const RequestConfig& config) {
    std::string proxy;
    if (config.proxy_url) {
        proxy = *config.proxy_url;
    } else if (config.proxy) {
        proxy = fmt::format("{}:{}", config.proxy->url, config.proxy->auth ? config.proxy->auth->username : "");
    }
    const TlsConfig& tls = config.tls;
    return fmt::format("{}|{}|{}|{}|{}|{}", proxy, tls.verify_ssl ? "true" : "false", tls.ca_cert_path.value_or(""),
                       tls.client_cert_path.value_or(""), tls.client_key_path.value_or(""),
                       config.timeout.whole_millis());
}

HttpClient choose_client(AppServices& services, const RequestConfig& config, std::string_view log_target) {
    if (!needs_own_client(config)) return services.http_client;
    std::string key = client_cache_key(config);
    if (auto cached = services.client_cache.find(key); cached != services.client_cache.end()) return cached->second;
    auto built = build_http_client(config);
    if (!built) {
        logger(log_target)->error("Failed to build custom client: {}", app_error_display(built.error()));
        return services.http_client;
    }
    services.client_cache.emplace(std::move(key), *built);
    return *built;
}

}  // namespace brimlet
