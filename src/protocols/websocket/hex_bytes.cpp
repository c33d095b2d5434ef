/*
 * Converts between hex text and binary WebSocket payloads. Input runs through parse_hex_bytes,
 * which cuts the text at white space and gives each token to read_hex_token; the first refused
 * token ends the reading and discards the bytes gathered so far. The two output functions share
 * append_hex and differ in digit case, separator and length limit.
 */
#include "protocols/websocket/hex_bytes.hpp"

#include <fmt/format.h>

#include "util/hex_digit.hpp"
#include "util/utf8.hpp"

namespace brimlet {

namespace {

constexpr char kUpperDigits[] = "0123456789ABCDEF";
constexpr char kLowerDigits[] = "0123456789abcdef";

void append_hex(std::string& out, std::uint8_t byte, const char* digits) {
    out.push_back(digits[byte >> 4]);
    out.push_back(digits[byte & 0x0F]);
}

}  // namespace

std::optional<std::vector<std::uint8_t>> read_hex_token(std::string_view token) {
    // At most one prefix is removed, so "0x+a" still holds a "+" and is refused, as is a bare
    // "0x".
    if (token.starts_with("0x") || token.starts_with("0X")) {
        token.remove_prefix(2);
    } else if (token.starts_with('+')) {
        token.remove_prefix(1);
    }
    // Three or more digits in an odd count have no one reading: refused rather than guessed.
    if (token.empty() || (token.size() > 1 && token.size() % 2 != 0)) return std::nullopt;
    std::vector<std::uint8_t> bytes;
    bytes.reserve((token.size() + 1) / 2);
    for (std::size_t i = 0; i < token.size(); i += 2) {
        const int high = hex_digit_value(token[i]);
        // A lone digit has no partner; the 0 only lets the check below pass, and the digit itself
        // becomes the byte, so "a" is 0A and not A0.
        const int low = i + 1 < token.size() ? hex_digit_value(token[i + 1]) : 0;
        if (high < 0 || low < 0) return std::nullopt;
        bytes.push_back(static_cast<std::uint8_t>(i + 1 < token.size() ? high * 16 + low : high));
    }
    return bytes;
}

std::expected<std::vector<std::uint8_t>, HexRefusal> parse_hex_bytes(std::string_view text) {
    std::vector<std::uint8_t> bytes;
    std::size_t pos = 0;
    // npos means that no token is open.
    std::size_t token_start = std::string_view::npos;
    std::optional<HexRefusal> refused;
    const auto end_token = [&](std::size_t end) {
        if (token_start == std::string_view::npos) return;
        const std::string_view token = text.substr(token_start, end - token_start);
        token_start = std::string_view::npos;
        if (refused) return;
        if (auto read = read_hex_token(token)) {
            bytes.insert(bytes.end(), read->begin(), read->end());
        } else {
            refused = HexRefusal{std::string(token)};
        }
    };
    // Steps by whole characters, since white space beyond ASCII takes several bytes.
    while (pos < text.size() && !refused) {
        std::size_t length = 0;
        const char32_t c = utf8_decode_at(text, pos, length);
        if (is_unicode_space(c)) {
            end_token(pos);
        } else if (token_start == std::string_view::npos) {
            token_start = pos;
        }
        pos += length;
    }
    // Closes a token that runs to the end of the text; with none open it does nothing.
    end_token(text.size());
    if (refused) return std::unexpected(std::move(*refused));
    return bytes;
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
    // The count is the full length, not the hidden part: 40 bytes show 64 digits and then "... (40
    // bytes)".
    if (bytes.size() > kShown) text += fmt::format("... ({} bytes)", bytes.size());
    return text;
}

}  // namespace brimlet
