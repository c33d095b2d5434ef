#pragma once

#include <string>
#include <string_view>

#include "data/request_config.hpp"
#include "http_client/client.hpp"
#include "ui/app_services.hpp"
#include "util/result.hpp"

namespace brimlet {

// Settings the shared client was not built with: a proxy, a CA or client certificate, verification turned off,
// another user agent or another cookie setting.
bool needs_own_client(const RequestConfig& config);
// The identity of a client built for such settings: every setting the client is built from (the proxy with its
// credentials, verification, the certificate and key paths, the user agent, the cookie setting) and the timeout.
// Settings that differ in any of them never share a client.
std::string client_cache_key(const RequestConfig& config);

// The client every request kind sends with: the shared one, or the one cached for the settings, built on first
// use. A client that cannot be built is the error, logged under `log_target` ("Failed to build custom client:
// {}"); nothing is cached, so the next send tries again.
Result<HttpClient> choose_client(AppServices& services, const RequestConfig& config, std::string_view log_target);

}  // namespace brimlet
