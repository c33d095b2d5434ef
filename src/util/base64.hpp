#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace brimlet {

// Standard Base64 (RFC 4648, "+" and "/") with "=" padding; decoding accepts only canonical padded input.
std::string base64_encode(std::string_view bytes);
std::optional<std::string> base64_decode(std::string_view text);

// Base64url ("-" and "_") without "=" padding, as PKCE challenges are written.
std::string base64url_encode_unpadded(std::string_view bytes);

}  // namespace brimlet
