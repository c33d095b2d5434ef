/*
 * Converts between byte offsets and UTF-16 positions by walking the text a character at a time,
 * sizing each from its lead byte alone. Two loops do the work, one stopping at a count of units
 * and the other at a byte offset. Nothing is kept between calls, so a conversion costs time in
 * proportion to the text it walks.
 */
#include "gui/kit/text_offsets.hpp"

#include <algorithm>

namespace brimlet::gui {

namespace {

// Bytes and UTF-16 units of the character whose lead byte is `lead`; invalid bytes count as one unit each.
struct CharacterSize {
    std::size_t bytes;
    std::size_t units;
};

// Lead byte 0xE2 masked with 0xF0 gives 0xE0, so three bytes and one unit; 0xF0 gives four bytes
// and a surrogate pair. A stray continuation byte falls through to the last line.
CharacterSize character_size(unsigned char lead) {
    if (lead < 0x80) return {1, 1};
    if ((lead & 0xE0) == 0xC0) return {2, 1};
    if ((lead & 0xF0) == 0xE0) return {3, 1};
    if ((lead & 0xF8) == 0xF0) return {4, 2};
    return {1, 1};
}

bool is_continuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

}  // namespace

bool is_ascii(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// Start on a character's first byte, or its remaining bytes count as one unit each. For "a", a
// four-byte character and "b", a count of 2 from 0 returns 5.
std::size_t utf8_length_of(std::string_view text, std::size_t utf8_offset, std::size_t utf16_count) {
    std::size_t offset = std::min(utf8_offset, text.size());
    std::size_t units = 0;
    while (units < utf16_count && offset < text.size()) {
        CharacterSize size = character_size(static_cast<unsigned char>(text[offset]));
        // A character cut short by the end of the text must not carry the offset past it.
        offset = std::min(offset + size.bytes, text.size());
        units += size.units;
    }
    return offset - std::min(utf8_offset, text.size());
}

std::size_t utf8_offset_of(std::string_view text, std::size_t utf16_position) {
    return utf8_length_of(text, 0, utf16_position);
}

// An offset inside a character counts that character whole: offset 1 in a two-byte character gives
// 1.
std::size_t utf16_position_of(std::string_view text, std::size_t utf8_offset) {
    const std::size_t end = std::min(utf8_offset, text.size());
    std::size_t offset = 0;
    std::size_t units = 0;
    while (offset < end) {
        CharacterSize size = character_size(static_cast<unsigned char>(text[offset]));
        offset += size.bytes;
        units += size.units;
    }
    return units;
}

std::size_t utf16_length(std::string_view text) { return utf16_position_of(text, text.size()); }

std::size_t character_start_at_or_before(std::string_view text, std::size_t offset) {
    offset = std::min(offset, text.size());
    while (offset > 0 && offset < text.size() && is_continuation(static_cast<unsigned char>(text[offset]))) --offset;
    return offset;
}

}  // namespace brimlet::gui
