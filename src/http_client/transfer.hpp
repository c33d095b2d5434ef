#pragma once

#include <chrono>
#include <cstdint>
#include <expected>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "util/app_error.hpp"
#include "data/http_request.hpp"
#include "http_client/body_reader.hpp"
#include "http_client/response_headers.hpp"
#include "http_client/upload_stream.hpp"
#include "runtime/abort_handle.hpp"

namespace brimlet {

struct HttpClientCore;

namespace http {

// What a hop sends: no body, a text (owned by the request the hop belongs to), or a body read while it goes out.
using HopBody = std::variant<std::monostate, std::string_view, UploadStream>;

// One request as it goes on the wire; method, URL and headers are checked by perform_hop.
struct HopRequest {
    HttpMethod method;
    std::string url;
    HeaderList headers;
    HopBody body;
    std::chrono::nanoseconds timeout{};
};

struct HopResponse {
    std::uint16_t status = 0;
    ResponseHeaderMap headers;
    std::optional<BodyContent> body;  // present when the body was wanted
};

enum class HopFailureKind {
    Send,       // nothing usable came back: `error` carries the client's text
    Body,       // the headers came, the wanted body did not
    Cancelled,  // the request was aborted
    Upload,     // a file of the body could not be read while it was sent: `error` names it
};

struct HopFailure {
    HopFailureKind kind;
    AppError error;  // HttpTransportError carrying the client's error, or the IO error of an Upload
};

// Decides, once the headers are in, whether the body is read or dropped unread.
using WantsBody = std::function<bool(std::uint16_t status, const ResponseHeaderMap& headers)>;

// Sends one request through the client (no redirects followed) and returns the response, its body read
// only when `wants_body` says so. A method or header the client refuses fails before anything is sent.
// A streamed body is read as the transfer takes it, from its start again whenever the transfer rewinds.
// Aborting `abort` ends the transfer at once, in the middle of an upload too.
std::expected<HopResponse, HopFailure> perform_hop(HttpClientCore& client, HopRequest& request,
                                                   const WantsBody& wants_body, const runtime::AbortHandle& abort);

}  // namespace http
}  // namespace brimlet
