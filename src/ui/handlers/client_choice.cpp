/*
 * Decides which HTTP client a request is sent with. Settings that match the built-in ones get the
 * shared client. Others are turned into a text key, and the client cached under that key is
 * returned or, on a miss, built and stored. The cache belongs to the services passed in, so a
 * client outlasts the single request it was built for.
 */
#include "ui/handlers/client_choice.hpp"

#include <utility>

#include <fmt/format.h>

#include "util/log.hpp"

namespace brimlet {

namespace {

// Each text with its length before it, so that no two different lists of texts give one key.
void append_field(std::string& key, std::string_view text) {
    // The size lets a text hold ':' or '|' itself: "a|b" becomes "3:a|b|", while "a" followed by
    // "b" becomes "1:a|1:b|".
    key += fmt::format("{}:", text.size());
    key += text;
    key += '|';
}

}  // namespace

bool needs_own_client(const RequestConfig& config) {
    // The shared client is built from the built-in settings.
    static const RequestConfig shared = request_config_default();
    return config.proxy_url || config.proxy || !config.tls.verify_ssl || config.tls.ca_cert_path ||
           config.tls.client_cert_path || config.user_agent != shared.user_agent ||
           config.cookie_store != shared.cookie_store;
}

std::string client_cache_key(const RequestConfig& config) {
    std::string key;
    // The proxy as the client uses it: the proxy with its credentials before the bare proxy URL.
    if (config.proxy) {
        append_field(key, "proxy");
        append_field(key, config.proxy->url);
        if (config.proxy->auth) {
            append_field(key, config.proxy->auth->username);
            append_field(key, config.proxy->auth->password);
        } else {
            append_field(key, "no credentials");
        }
    } else if (config.proxy_url) {
        append_field(key, "proxy url");
        append_field(key, *config.proxy_url);
    } else {
        append_field(key, "no proxy");
    }
    const TlsConfig& tls = config.tls;
    append_field(key, tls.verify_ssl ? "true" : "false");
    // Each path adds two fields, so a path that is set but empty ("4:path|0:|") differs from one
    // that is not set ("4:none|0:|"). The fixed order keeps a CA path apart from the same text
    // given as a key path.
    for (const auto& path : {tls.ca_cert_path, tls.client_cert_path, tls.client_key_path}) {
        append_field(key, path ? "path" : "none");
        append_field(key, path.value_or(""));
    }
    append_field(key, config.user_agent);
    append_field(key, config.cookie_store ? "cookies" : "no cookies");
    append_field(key, fmt::format("{}", config.timeout.whole_millis()));
    return key;
}

Result<HttpClient> choose_client(AppServices& services, const RequestConfig& config, std::string_view log_target) {
    if (!needs_own_client(config)) return services.http_client;
    std::string key = client_cache_key(config);
    if (auto cached = services.client_cache.find(key); cached != services.client_cache.end()) return cached->second;
    auto built = build_http_client(config);
    if (!built) {
        logger(log_target)->error("Failed to build custom client: {}", app_error_display(built.error()));
        return fail(std::move(built.error()));
    }
    // Reached only after a successful build. The key is moved away here, so it cannot be read
    // below.
    services.client_cache.emplace(std::move(key), *built);
    return *built;
}

}  // namespace brimlet
