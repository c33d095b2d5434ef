#pragma once

// The hexadecimal forms of binary WebSocket payloads.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace brimlet {

// The bytes a hex input describes: tokens split at Unicode white space, each an optional "+" and one or more hex
// digits worth at most FF; tokens that do not read are skipped. May be empty.
std::vector<std::uint8_t> parse_hex_bytes(std::string_view text);

// One two-digit upper-case text per byte ("0A", "FF").
std::vector<std::string> hex_byte_strings(const std::vector<std::uint8_t>& bytes);

// The sent-binary form: the byte strings joined with single blanks ("48 65 6C").
std::string sent_binary_text(const std::vector<std::uint8_t>& bytes);

// The received-binary form: lower-case digit pairs without separator; past 32 bytes only the first 32 followed by
// "... (N bytes)".
std::string received_binary_text(std::string_view bytes);

}  // namespace brimlet
