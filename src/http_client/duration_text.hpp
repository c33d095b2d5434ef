#pragma once

#include <chrono>
#include <string>

namespace brimlet::http {

// Writes a duration in the largest of s, ms, µs and ns in which it is at least 1, without trailing zeros:
// "1.5s", "250ms", "1.234567ms", "0ns".
std::string duration_text(std::chrono::nanoseconds duration);

}  // namespace brimlet::http
