#pragma once

#include <cstddef>
#include <string_view>

namespace brimlet {

// Decodes the UTF-8 sequence at text[pos]; sets length to the bytes it spans (1 for an invalid byte,
// which decodes as U+FFFD).
char32_t utf8_decode_at(std::string_view text, std::size_t pos, std::size_t& length);

// Unicode White_Space.
bool is_unicode_space(char32_t c);

// The text with Unicode white space removed at both ends.
std::string_view trim_unicode_space(std::string_view text);

// The largest prefix length <= limit that does not split a UTF-8 sequence.
std::size_t utf8_floor_boundary(std::string_view text, std::size_t limit);

}  // namespace brimlet
