#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace brimlet {

// Standard Base64 with "=" padding; decoding accepts only canonical padded input.
std::optional<std::string> base64_decode(std::string_view text);

}  // namespace brimlet
