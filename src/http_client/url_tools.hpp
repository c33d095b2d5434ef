#pragma once

#include <string>
#include <string_view>

#include "util/result.hpp"

namespace brimlet::http {

// Makes a typed URL sendable: surrounding blanks and controls trimmed, tabs and line breaks removed,
// bytes that may not stand in a URL percent-encoded after the host, an international host name turned
// into its ASCII form. Only absolute http and https URLs with a host are accepted; otherwise the error
// is the client's ("builder error", with " for url (...)" when the URL parsed but cannot be used).
Result<std::string> sendable_url(std::string_view url);

// A typed URL written as the engine sends it: surrounding blanks and controls trimmed, tabs and line breaks removed,
// an international host name turned into its ASCII form, bytes that may not stand in a URL percent-encoded after
// the host. Nothing is checked; any scheme is taken.
std::string clean_url(std::string_view url);

// Whether the text, cleaned as the engine sends it, reads as an absolute URL with a usable port (any scheme).
bool parses_as_url(std::string_view url);

// Scheme, host and port (a missing port counts as the scheme's default) are equal. False when either
// URL does not parse.
bool same_origin(std::string_view a, std::string_view b);

// The URL without the query pieces whose name and value, form-decoded, are `name` and `value`; the other pieces
// keep their order and spelling. A URL without such a piece comes back unchanged.
std::string without_query_pair(std::string_view url, std::string_view name, std::string_view value);

// What a logged URL shows in place of a secret query value.
inline constexpr std::string_view hidden_query_value = "[REDACTED]";

// The URL with the value of each query piece whose name and value, form-decoded, are `name` and `value` written
// as hidden_query_value; everything else is unchanged. For log records: the URL is not meant to be sent.
std::string with_query_value_hidden(std::string_view url, std::string_view name, std::string_view value);

// The same with the value left out ("name="), for a URL that is kept rather than logged.
std::string with_query_value_left_out(std::string_view url, std::string_view name, std::string_view value);

// The URL a redirect leads to: a location beginning with "http" is taken unchanged, any other is resolved
// against the current URL (RFC 3986). The error is a URL parse error, or a parse error with the URL parser's
// message.
Result<std::string> redirect_target(std::string_view current_url, std::string_view location);

}  // namespace brimlet::http
