#pragma once

#include <cstddef>
#include <string_view>

namespace brimlet {

// Decodes the UTF-8 sequence at text[pos]; sets length to the bytes it spans (1 for an invalid byte,
// which decodes as U+FFFD).
char32_t utf8_decode_at(std::string_view text, std::size_t pos, std::size_t& length);

enum class Utf8Status { Valid, Invalid, Incomplete };
struct Utf8Step {
    Utf8Status status;
    std::size_t length;  // Valid: the sequence; Invalid: the bytes that one U+FFFD replaces; Incomplete: all
};

// Reads the sequence at the start of `bytes` as the WHATWG UTF-8 decoder does (maximal subparts). Inline: the
// response decoder calls it for every non-ASCII character.
inline Utf8Step utf8_step(std::string_view bytes) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
    const unsigned c = byte(0);
    if (c < 0x80) return {Utf8Status::Valid, 1};
    std::size_t need = 0;
    unsigned lo = 0x80;
    unsigned hi = 0xBF;
    if (c >= 0xC2 && c <= 0xDF) {
        need = 1;
    } else if (c >= 0xE0 && c <= 0xEF) {
        need = 2;
        if (c == 0xE0) lo = 0xA0;
        if (c == 0xED) hi = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        need = 3;
        if (c == 0xF0) lo = 0x90;
        if (c == 0xF4) hi = 0x8F;
    } else {
        return {Utf8Status::Invalid, 1};
    }
    for (std::size_t k = 1; k <= need; ++k) {
        if (k >= bytes.size()) return {Utf8Status::Incomplete, bytes.size()};
        const unsigned b = byte(k);
        if (b < lo || b > hi) return {Utf8Status::Invalid, k};
        lo = 0x80;
        hi = 0xBF;
    }
    return {Utf8Status::Valid, need + 1};
}

// Unicode White_Space.
bool is_unicode_space(char32_t c);

// The text with Unicode white space removed at its start.
std::string_view trim_unicode_space_start(std::string_view text);

// The text with Unicode white space removed at both ends.
std::string_view trim_unicode_space(std::string_view text);

// The largest prefix length <= limit that does not split a UTF-8 sequence.
std::size_t utf8_floor_boundary(std::string_view text, std::size_t limit);

}  // namespace brimlet
