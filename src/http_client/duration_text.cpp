/*
 * Picks the unit by comparing the nanosecond count with powers of a thousand, largest first, and
 * writes quotient and remainder in integer arithmetic, so no digit is rounded.
 */
#include "http_client/duration_text.hpp"

#include <cstdint>

#include <fmt/format.h>

namespace brimlet::http {

namespace {
// whole.fraction with the fraction written in `digits` digits and its trailing zeros dropped.
std::string decimal(std::uint64_t whole, std::uint64_t fraction, int digits, const char* unit) {
    if (fraction == 0) return fmt::format("{}{}", whole, unit);
    // The padding keeps zeros after the point: 1'050'000 ns has the fraction 50000, padded to
    // "050000" and cut to "05", giving "1.05ms".
    std::string fraction_text = fmt::format("{:0{}}", fraction, digits);
    while (!fraction_text.empty() && fraction_text.back() == '0') fraction_text.pop_back();
    return fmt::format("{}.{}{}", whole, fraction_text, unit);
}
}  // namespace

std::string duration_text(std::chrono::nanoseconds duration) {
    // A negative duration is written as "0ns".
    const std::uint64_t ns = duration.count() < 0 ? 0 : static_cast<std::uint64_t>(duration.count());
    if (ns >= 1'000'000'000) return decimal(ns / 1'000'000'000, ns % 1'000'000'000, 9, "s");
    if (ns >= 1'000'000) return decimal(ns / 1'000'000, ns % 1'000'000, 6, "ms");
    if (ns >= 1'000) return decimal(ns / 1'000, ns % 1'000, 3, "\u00b5s");
    return fmt::format("{}ns", ns);
}

}  // namespace brimlet::http
