/*
 * Encodes bytes as text by cutting every three bytes into four 6-bit alphabet indices, then
 * padding a last group of one or two bytes.
 */
#include "http_client/base64.hpp"

#include <cstdint>

namespace brimlet::http {

std::string base64_encode(std::string_view bytes) {
    static constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    // Rounds up to whole groups: 4 bytes give (4 + 2) / 3 * 4 = 8 characters.
    out.resize((bytes.size() + 2) / 3 * 4);
    const auto* in = reinterpret_cast<const unsigned char*>(bytes.data());
    std::size_t full = bytes.size() / 3 * 3;
    char* o = out.data();
    for (std::size_t i = 0; i < full; i += 3) {
        std::uint32_t v = (std::uint32_t{in[i]} << 16) | (std::uint32_t{in[i + 1]} << 8) | in[i + 2];
        *o++ = alphabet[(v >> 18) & 63];
        *o++ = alphabet[(v >> 12) & 63];
        *o++ = alphabet[(v >> 6) & 63];
        *o++ = alphabet[v & 63];
    }
    std::size_t rest = bytes.size() - full;
    if (rest > 0) {
        // Absent bytes count as zero bits: the single byte 0x4D becomes 0x4D0000, indices 19 and
        // 16, so "TQ==".
        std::uint32_t v = std::uint32_t{in[full]} << 16;
        if (rest == 2) v |= std::uint32_t{in[full + 1]} << 8;
        *o++ = alphabet[(v >> 18) & 63];
        *o++ = alphabet[(v >> 12) & 63];
        *o++ = rest == 2 ? alphabet[(v >> 6) & 63] : '=';
        *o++ = '=';
    }
    return out;
}

}  // namespace brimlet::http
