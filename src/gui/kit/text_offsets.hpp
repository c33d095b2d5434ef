#pragma once

#include <cstddef>
#include <string_view>

namespace brimlet::gui {

// Offsets between the UTF-8 text the state keeps and the UTF-16 positions the Qt editors count.
// Both stop at the end of the text; a UTF-16 position inside a surrogate pair maps to the character's end.
std::size_t utf8_offset_of(std::string_view text, std::size_t utf16_position);
std::size_t utf16_position_of(std::string_view text, std::size_t utf8_offset);
// The UTF-16 length of `count` code units' worth of text starting at `utf8_offset`, as a byte count.
std::size_t utf8_length_of(std::string_view text, std::size_t utf8_offset, std::size_t utf16_count);
std::size_t utf16_length(std::string_view text);
bool is_ascii(std::string_view text);
// The largest offset not beyond `offset` that starts a character.
std::size_t character_start_at_or_before(std::string_view text, std::size_t offset);

}  // namespace brimlet::gui
