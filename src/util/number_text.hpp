#pragma once

#include <charconv>
#include <concepts>
#include <optional>
#include <string_view>

namespace brimlet {

// Numbers typed into settings: decimal digits with an optional leading "+", nothing else, within T's range.
template <std::unsigned_integral T>
std::optional<T> parse_strict_unsigned(std::string_view text) {
    if (text.starts_with('+')) text.remove_prefix(1);
    if (text.empty()) return std::nullopt;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
    }
    T value{};
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

}  // namespace brimlet
