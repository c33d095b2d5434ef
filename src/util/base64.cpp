/*
 * Converts bytes to Base64 text in two alphabets and reads the standard one back. Both encoders
 * share one routine that differs by alphabet and padding; the decoder works in groups of four
 * through a reverse table derived from the same alphabet, and gives up with nullopt at the first
 * irregularity. Empty input gives empty output both ways.
 */
#include "util/base64.hpp"

#include <array>
#include <cstdint>

namespace brimlet {

namespace {

constexpr std::string_view standard_alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr std::string_view url_alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

// Both forms in one pass over the bytes; sized up front, as response bodies of megabytes go through here.
std::string encode(std::string_view bytes, std::string_view alphabet, bool padded) {
    const std::size_t full = bytes.size() / 3 * 3;
    const std::size_t rest = bytes.size() - full;
    std::string out;
    // The size must be exact, since the loop below writes through a raw pointer. Five bytes leave
    // a rest of 2: 4 + 4 = 8 characters padded, 4 + 3 = 7 unpadded.
    out.resize(full / 3 * 4 + (rest == 0 ? 0 : padded ? 4 : rest + 1));
    const auto* in = reinterpret_cast<const unsigned char*>(bytes.data());
    char* o = out.data();
    for (std::size_t i = 0; i < full; i += 3) {
        // "Man" is 0x4D616E, which splits into 19, 22, 5 and 46: "TWFu".
        std::uint32_t v = (std::uint32_t{in[i]} << 16) | (std::uint32_t{in[i + 1]} << 8) | in[i + 2];
        *o++ = alphabet[(v >> 18) & 63];
        *o++ = alphabet[(v >> 12) & 63];
        *o++ = alphabet[(v >> 6) & 63];
        *o++ = alphabet[v & 63];
    }
    if (rest > 0) {
        // Absent bytes count as zero bits, which the decoder insists on. "M" gives 19 and 16, so
        // "TQ==" padded and "TQ" unpadded.
        std::uint32_t v = std::uint32_t{in[full]} << 16;
        if (rest == 2) v |= std::uint32_t{in[full + 1]} << 8;
        *o++ = alphabet[(v >> 18) & 63];
        *o++ = alphabet[(v >> 12) & 63];
        if (rest == 2) *o++ = alphabet[(v >> 6) & 63];
        if (padded) {
            if (rest == 1) *o++ = '=';
            *o++ = '=';
        }
    }
    return out;
}

}  // namespace

std::string base64_encode(std::string_view bytes) { return encode(bytes, standard_alphabet, true); }

std::optional<std::string> base64_decode(std::string_view text) {
    // Built at compile time; -1 marks bytes outside the alphabet. "=" is one of them, so a
    // misplaced pad fails the lookup below.
    static constexpr auto table = [] {
        std::array<int, 256> t{};
        t.fill(-1);
        for (std::size_t i = 0; i < standard_alphabet.size(); ++i) {
            t[static_cast<unsigned char>(standard_alphabet[i])] = static_cast<int>(i);
        }
        return t;
    }();
    if (text.size() % 4 != 0) return std::nullopt;
    std::string out;
    out.reserve(text.size() / 4 * 3);
    for (std::size_t i = 0; i < text.size(); i += 4) {
        int values[4];
        int padding = 0;
        for (int j = 0; j < 4; ++j) {
            char c = text[i + static_cast<std::size_t>(j)];
            // Padding counts only in the last two places of the last group. "TQ==" passes; in
            // "TQ=x" the "x" meets a padding of 1 and is refused.
            if (c == '=' && i + 4 == text.size() && j >= 2) {
                values[j] = 0;
                ++padding;
            } else {
                if (padding > 0) return std::nullopt;  // data after padding
                values[j] = table[static_cast<unsigned char>(c)];
                if (values[j] < 0) return std::nullopt;
            }
        }
        unsigned triple = (static_cast<unsigned>(values[0]) << 18) | (static_cast<unsigned>(values[1]) << 12) |
                          (static_cast<unsigned>(values[2]) << 6) | static_cast<unsigned>(values[3]);
        out += static_cast<char>((triple >> 16) & 0xFF);
        // Each pad takes one byte off the group's three: "TQ==" yields one byte, "TWE=" two.
        if (padding < 2) out += static_cast<char>((triple >> 8) & 0xFF);
        if (padding < 1) out += static_cast<char>(triple & 0xFF);
        // Non-zero bits hidden under the padding make the input non-canonical.
        if ((padding == 1 && (values[2] & 0x3)) || (padding == 2 && (values[1] & 0xF))) return std::nullopt;
    }
    return out;
}

std::string base64url_encode_unpadded(std::string_view bytes) { return encode(bytes, url_alphabet, false); }

}  // namespace brimlet
