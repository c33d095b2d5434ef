#pragma once

#include <chrono>
#include <cstdint>
#include <string>

namespace brimlet {

// The instant `expires_in` seconds after `now` as "%Y-%m-%dT%H:%M:%SZ" (UTC, no fraction). Lifetimes that would
// pass the year 9999 give 9999-12-31T23:59:59Z.
std::string token_expiry_text(std::chrono::system_clock::time_point now, std::uint64_t expires_in);

}  // namespace brimlet
