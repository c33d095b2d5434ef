#pragma once

#include <string>
#include <string_view>

#include "data/request_config.hpp"
#include "http_client/client.hpp"
#include "ui/app_services.hpp"

namespace brimlet {

// Settings that need a client of their own: a proxy, a CA or client certificate, or verification turned off.
bool needs_own_client(const RequestConfig& config);
// "{proxy}|{verify}|{ca}|{cert}|{key}|{timeout ms}": the identity of a client built for such settings.
std::string client_cache_key(const RequestConfig& config);

// The client every request kind sends with: the shared one, or the one cached for the settings, built on first
// use. A client that cannot be built is logged under `log_target` ("Failed to build custom client: {}") and the
// shared client is used; nothing is cached, so the next send tries again.
HttpClient choose_client(AppServices& services, const RequestConfig& config, std::string_view log_target);

}  // namespace brimlet
