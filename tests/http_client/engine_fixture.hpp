/*
 * Builds requests and a client from the same default configuration and flattens outcomes to plain
 * strings, so a test can compare an error or a header with one literal.
 */
#pragma once

#include <string>

#include "data/http_request.hpp"
#include "http_client/client.hpp"
#include "http_client/execute.hpp"

namespace brimlet::test {

inline HttpRequest make_request(const std::string& method, const std::string& url) {
    HttpRequest request;
    request.method = parse_http_method(method);
    request.url = url;
    request.config = request_config_default();
    return request;
}

inline HttpClient default_client() {
    auto client = build_http_client(request_config_default());
    if (!client) throw std::runtime_error(app_error_display(client.error()));
    return *client;
}

inline std::string error_text(const Result<HttpResponse>& result) {
    // A success gives a visible marker, so a failed comparison shows that the request went
    // through.
    return result ? std::string("<no error>") : app_error_display(result.error());
}

inline std::string header_value(const HttpResponse& response, const std::string& lower_name) {
    // Exact match, first one wins; an absent header and an empty one both give "".
    for (const auto& [name, value] : response.headers) {
        if (name == lower_name) return value;
    }
    return {};
}

inline constexpr const char* kEngineLog = "brimlet_client::http_client::client";

}  // namespace brimlet::test
