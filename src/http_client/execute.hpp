#pragma once

#include <optional>
#include <string>

#include "data/http_request.hpp"
#include "util/result.hpp"
#include "http_client/client.hpp"
#include "http_client/response_headers.hpp"
#include "runtime/abort_handle.hpp"

namespace brimlet {

// Sends one request through the client: attempts with linear back-off, redirects followed here (the
// client follows none), credentials dropped on hops to another origin, Digest answered, the final body
// read. Blocking; run it on a worker. When `abort` is aborted, every wait ends promptly and the call returns
// the Cancelled error "Request cancelled", which the caller drops.
Result<HttpResponse> execute_request(const HttpClient& client, const HttpRequest& request,
                                     const runtime::AbortHandle& abort = {});

// How a request that got no usable response ended: the error execute_request returns, and, when the last attempt
// got its answer's headers but could not read the body, the HTTP client's text of that failure.
struct RequestFailure {
    AppError error;
    std::optional<std::string> unread_body;
};

// execute_request for callers that report an unreadable body apart from a failed send.
std::expected<HttpResponse, RequestFailure> run_request(const HttpClient& client, const HttpRequest& request,
                                                        const runtime::AbortHandle& abort = {});

}  // namespace brimlet
