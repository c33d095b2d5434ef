#include "protocols/websocket/hex_bytes.hpp"

#include <fmt/format.h>

#include "util/hex_digit.hpp"
#include "util/utf8.hpp"

namespace brimlet {

namespace {

// One token as an unsigned 8-bit number in base 16 ("+7f", "0041"); -1 when it does not read.
int read_hex_byte(std::string_view token) {
    if (token.starts_with('+')) token.remove_prefix(1);
    if (token.empty()) return -1;
    unsigned value = 0;
    for (char c : token) {
        const int digit = hex_digit_value(c);
        if (digit < 0) return -1;
        value = value * 16 + static_cast<unsigned>(digit);
        if (value > 0xFF) return -1;
    }
    return static_cast<int>(value);
}

constexpr char kUpperDigits[] = "0123456789ABCDEF";
constexpr char kLowerDigits[] = "0123456789abcdef";

void append_hex(std::string& out, std::uint8_t byte, const char* digits) {
    out.push_back(digits[byte >> 4]);
    out.push_back(digits[byte & 0x0F]);
}

}  // namespace

std::vector<std::uint8_t> parse_hex_bytes(std::string_view text) {
    std::vector<std::uint8_t> bytes;
    std::size_t pos = 0;
    std::size_t token_start = std::string_view::npos;
    const auto end_token = [&](std::size_t end) {
        if (token_start == std::string_view::npos) return;
        const int value = read_hex_byte(text.substr(token_start, end - token_start));
        if (value >= 0) bytes.push_back(static_cast<std::uint8_t>(value));
        token_start = std::string_view::npos;
    };
    while (pos < text.size()) {
        std::size_t length = 0;
        const char32_t c = utf8_decode_at(text, pos, length);
        if (is_unicode_space(c)) {
            end_token(pos);
        } else if (token_start == std::string_view::npos) {
            token_start = pos;
        }
        pos += length;
    }
    end_token(text.size());
    return bytes;
}

std::vector<std::string> hex_byte_strings(const std::vector<std::uint8_t>& bytes) {
    std::vector<std::string> strings;
    strings.reserve(bytes.size());
    for (std::uint8_t byte : bytes) {
        std::string pair;
        append_hex(pair, byte, kUpperDigits);
        strings.push_back(std::move(pair));
    }
    return strings;
}

std::string sent_binary_text(const std::vector<std::uint8_t>& bytes) {
    std::string text;
    text.reserve(bytes.size() * 3);
    for (std::uint8_t byte : bytes) {
        if (!text.empty()) text.push_back(' ');
        append_hex(text, byte, kUpperDigits);
    }
    return text;
}

std::string received_binary_text(std::string_view bytes) {
    constexpr std::size_t kShown = 32;
    const std::size_t shown = std::min(bytes.size(), kShown);
    std::string text;
    text.reserve(shown * 2 + 24);
    for (std::size_t i = 0; i < shown; ++i) append_hex(text, static_cast<std::uint8_t>(bytes[i]), kLowerDigits);
    if (bytes.size() > kShown) text += fmt::format("... ({} bytes)", bytes.size());
    return text;
}

}  // namespace brimlet
