#include "util/utf8.hpp"

namespace brimlet {

char32_t utf8_decode_at(std::string_view text, std::size_t pos, std::size_t& length) {
    auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    unsigned char lead = byte(pos);
    length = 1;
    if (lead < 0x80) return lead;
    std::size_t count = 0;
    char32_t value = 0;
    char32_t min = 0;
    if ((lead & 0xE0) == 0xC0) { count = 1; value = lead & 0x1F; min = 0x80; }
    else if ((lead & 0xF0) == 0xE0) { count = 2; value = lead & 0x0F; min = 0x800; }
    else if ((lead & 0xF8) == 0xF0) { count = 3; value = lead & 0x07; min = 0x10000; }
    else return U'\uFFFD';
    for (std::size_t i = 1; i <= count; ++i) {
        if (pos + i >= text.size() || (byte(pos + i) & 0xC0) != 0x80) return U'\uFFFD';
        value = (value << 6) | (byte(pos + i) & 0x3F);
    }
    if (value < min || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return U'\uFFFD';
    length = count + 1;
    return value;
}

bool is_unicode_space(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
           c == 0x3000;
}

std::string_view trim_unicode_space_start(std::string_view text) {
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t length = 0;
        if (!is_unicode_space(utf8_decode_at(text, start, length))) break;
        start += length;
    }
    return text.substr(start);
}

std::string_view trim_unicode_space(std::string_view text) {
    text = trim_unicode_space_start(text);
    std::size_t end = text.size();
    while (end > 0) {
        // Step back to the start of the last character.
        std::size_t begin = end - 1;
        while (begin > 0 && (static_cast<unsigned char>(text[begin]) & 0xC0) == 0x80) --begin;
        std::size_t length = 0;
        char32_t c = utf8_decode_at(text, begin, length);
        if (begin + length != end || !is_unicode_space(c)) break;
        end = begin;
    }
    return text.substr(0, end);
}

std::size_t utf8_floor_boundary(std::string_view text, std::size_t limit) {
    if (limit >= text.size()) return text.size();
    while (limit > 0 && (static_cast<unsigned char>(text[limit]) & 0xC0) == 0x80) --limit;
    return limit;
}

std::size_t utf8_prefix_bytes(std::string_view text, std::size_t count) {
    std::size_t seen = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const bool starts_character = (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80;
        if (starts_character && seen++ == count) return i;
    }
    return text.size();
}

}  // namespace brimlet
