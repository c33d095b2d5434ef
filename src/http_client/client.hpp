#pragma once

#include <memory>

#include "util/app_error.hpp"
#include "data/request_config.hpp"
#include "util/result.hpp"

namespace brimlet {

struct HttpClientCore;

// A built HTTP client: connection-level settings (user agent, cookie jar, proxy, TLS trust and identity)
// plus the connections, DNS answers, TLS sessions and cookies its requests share. Copies share all of it;
// safe to use from many threads at once.
struct HttpClient {
    std::shared_ptr<HttpClientCore> core;
};

// Builds a client from the connection-level fields of a request's settings. Reads PEM files on the
// calling thread; logs nothing.
Result<HttpClient> build_http_client(const RequestConfig& config);

// The error for a client identity that cannot be used: "Invalid client certificate/key: {}".
AppError client_certificate_error(const HttpClientError& error);

}  // namespace brimlet
