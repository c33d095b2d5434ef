#include "util/base64.hpp"

#include <array>

namespace brimlet {

std::optional<std::string> base64_decode(std::string_view text) {
    static constexpr auto table = [] {
        std::array<int, 256> t{};
        t.fill(-1);
        constexpr std::string_view alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
        for (std::size_t i = 0; i < alphabet.size(); ++i) t[static_cast<unsigned char>(alphabet[i])] = static_cast<int>(i);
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
        if (padding < 2) out += static_cast<char>((triple >> 8) & 0xFF);
        if (padding < 1) out += static_cast<char>(triple & 0xFF);
        // Non-zero bits hidden under the padding make the input non-canonical.
        if ((padding == 1 && (values[2] & 0x3)) || (padding == 2 && (values[1] & 0xF))) return std::nullopt;
    }
    return out;
}

std::string base64url_encode_unpadded(std::string_view bytes) {
    static constexpr std::string_view alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
    std::string out;
    out.reserve((bytes.size() * 4 + 2) / 3);
    std::size_t i = 0;
    auto byte = [&](std::size_t at) { return static_cast<unsigned>(static_cast<unsigned char>(bytes[at])); };
    for (; i + 3 <= bytes.size(); i += 3) {
        unsigned triple = (byte(i) << 16) | (byte(i + 1) << 8) | byte(i + 2);
        for (int shift = 18; shift >= 0; shift -= 6) out += alphabet[(triple >> shift) & 0x3F];
    }
    std::size_t rest = bytes.size() - i;
    if (rest == 1) {
        unsigned triple = byte(i) << 16;
        out += alphabet[(triple >> 18) & 0x3F];
        out += alphabet[(triple >> 12) & 0x3F];
    } else if (rest == 2) {
        unsigned triple = (byte(i) << 16) | (byte(i + 1) << 8);
        out += alphabet[(triple >> 18) & 0x3F];
        out += alphabet[(triple >> 12) & 0x3F];
        out += alphabet[(triple >> 6) & 0x3F];
    }
    return out;
}

}  // namespace brimlet
