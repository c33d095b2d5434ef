#pragma once

// The hexadecimal forms of binary WebSocket payloads.

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace brimlet {

// The first token of a hex input that describes no bytes.
struct HexRefusal {
    std::string token;
    bool operator==(const HexRefusal&) const = default;
};

// The bytes a hex input describes: tokens split at Unicode white space, each an optional "0x" or "+" before its
// hex digits; a single digit is one byte ("+a" is 0A), an even number of digits is that many pairs ("48656c" is
// 48 65 6C). Any other token is refused, and with it the whole input. Blank input describes no bytes.
std::expected<std::vector<std::uint8_t>, HexRefusal> parse_hex_bytes(std::string_view text);

// The bytes of one token by the same rule; none when it does not read.
std::optional<std::vector<std::uint8_t>> read_hex_token(std::string_view token);

// The sent-binary form: one two-digit upper-case text per byte, joined with single blanks ("48 65 6C", "0A FF").
std::string sent_binary_text(const std::vector<std::uint8_t>& bytes);

// The received-binary form: lower-case digit pairs without separator; past 32 bytes only the first 32 followed by
// "... (N bytes)".
std::string received_binary_text(std::string_view bytes);

}  // namespace brimlet
