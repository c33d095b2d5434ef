#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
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

// Appends the UTF-8 form of `c`. A surrogate or a value above U+10FFFF has none and becomes U+FFFD. Inline:
// the JSON reader and the response decoder call it for every escaped or converted character.
inline void append_utf8(std::string& out, char32_t c) {
    const auto put = [&out](char32_t bits) { out.push_back(static_cast<char>(bits)); };
    if (c < 0x80) {
        put(c);
        return;
    }
    if (c < 0x800) {
        put(0xC0 | (c >> 6));
    } else {
        if ((c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) c = 0xFFFD;
        if (c < 0x10000) {
            put(0xE0 | (c >> 12));
        } else {
            put(0xF0 | (c >> 18));
            put(0x80 | ((c >> 12) & 0x3F));
        }
        put(0x80 | ((c >> 6) & 0x3F));
    }
    put(0x80 | (c & 0x3F));
}

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF, no sequence cut short. Inline: the JSON
// reader checks every string it reads, most of them short.
inline bool is_valid_utf8(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        // Eight ASCII bytes at a time: most text checked here is ASCII.
        if (text.size() - i >= 8) {
            std::uint64_t word;
            std::memcpy(&word, text.data() + i, sizeof word);
            if ((word & 0x8080808080808080ULL) == 0) {
                i += 8;
                continue;
            }
        }
        if (static_cast<unsigned char>(text[i]) < 0x80) {
            ++i;
            continue;
        }
        const Utf8Step step = utf8_step(text.substr(i));
        if (step.status != Utf8Status::Valid) return false;
        i += step.length;
    }
    return true;
}

// Unicode White_Space.
bool is_unicode_space(char32_t c);

// The text with Unicode white space removed at its start.
std::string_view trim_unicode_space_start(std::string_view text);

// The text with Unicode white space removed at both ends.
std::string_view trim_unicode_space(std::string_view text);

// The largest prefix length <= limit that does not split a UTF-8 sequence.
std::size_t utf8_floor_boundary(std::string_view text, std::size_t limit);

// Bytes taken by the first `count` characters of UTF-8 text (the whole text when it has fewer).
std::size_t utf8_prefix_bytes(std::string_view text, std::size_t count);

}  // namespace brimlet
