#pragma once

#include <string>
#include <string_view>

namespace brimlet {

// Appends the full Unicode lower-case mapping of `c` (one character may become several).
void append_unicode_lower(std::string& out, char32_t c);

// The text with every character mapped to its full lower case; invalid UTF-8 reads as U+FFFD.
std::string unicode_lower(std::string_view text);

}  // namespace brimlet
