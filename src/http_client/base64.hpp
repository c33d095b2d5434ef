#pragma once

#include <string>
#include <string_view>

namespace brimlet::http {

// Standard Base64 (RFC 4648, "+" and "/", "=" padding).
std::string base64_encode(std::string_view bytes);

}  // namespace brimlet::http
