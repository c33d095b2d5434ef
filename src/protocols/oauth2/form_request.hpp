#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "util/result.hpp"
#include "http_client/client.hpp"
#include "runtime/abort_handle.hpp"
#include "util/url_encoding.hpp"

namespace brimlet {

// What a form request got back: the status and the whole body as text.
struct FormAnswer {
    std::uint16_t status = 0;
    std::string body;
};

// POSTs the pairs, URL-encoded (a space as "+"), with the content type "application/x-www-form-urlencoded", through
// the client with its default settings. Blocking. A request that gets no answer fails with `send_failure`
// formatted with the client's error text; one whose body cannot be read with "Failed to read response body: {}".
Result<FormAnswer> post_form(const HttpClient& client, std::string_view url, const NameValuePairs& form,
                             std::string_view send_failure, const runtime::AbortHandle& abort = {});

// An error answer as (code, description): the endpoint's `error` and `error_description` (empty when absent), or
// "unknown_error" with the whole body when the body holds no readable error answer.
std::pair<std::string, std::string> endpoint_error(std::string_view body);

// The JSON reader's own text of a failed read (no kind prefix), with its position.
std::string reader_error_text(const AppError& error);

inline bool is_success_status(std::uint16_t status) { return status >= 200 && status <= 299; }

}  // namespace brimlet
