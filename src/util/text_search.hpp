#pragma once

// Looking for one text in another in time linear in both, whatever they hold: a plain scan, std::string::find
// among them, compares up to the needle's length at every place of a repetitive text.

#include <cstddef>
#include <string_view>

namespace brimlet {

// Where `needle` first occurs in `text`, or npos.
std::size_t find_text(std::string_view text, std::string_view needle);

// The same with the ASCII letters of `text` lowered first; `needle_lower` is lower-cased already.
std::size_t find_text_ascii_folded(std::string_view text, std::string_view needle_lower);

}  // namespace brimlet
