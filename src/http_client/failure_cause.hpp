#pragma once

#include <chrono>
#include <string>
#include <string_view>

#include <curl/curl.h>

namespace brimlet::http {

// What a transfer that ended without a usable response knew about why.
struct TransferFailure {
    CURLcode code = CURLE_OK;
    long os_error = 0;              // errno of a failed connect, 0 when none
    std::string_view detail;        // libcurl's own message, possibly empty
    std::chrono::nanoseconds time_limit{};
    std::string_view host;          // of the URL sent to
    bool via_proxy = false;
    bool in_response_headers = false;  // the status line had arrived, the header block had not ended
};

// The cause in a few words for the user: "timed out after 30 s", "connection refused", "could not resolve host
// example.invalid (DNS)", "TLS certificate verification failed: ...".
std::string failure_cause(const TransferFailure& failure);

// "30 s", "0.5 s".
std::string seconds_text(std::chrono::nanoseconds duration);

// The host of an absolute URL (without user, port or brackets' contents changed); empty when there is none.
std::string_view url_host(std::string_view url);

}  // namespace brimlet::http
