#pragma once

#include <string>
#include <string_view>

namespace brimlet {

// Full Unicode lower-casing, independent of the user's locale; invalid UTF-8 is lowered as U+FFFD.
std::string unicode_lower(std::string_view text);

// Full Unicode upper-casing, independent of the user's locale.
std::string unicode_upper(std::string_view text);

// Whether `needle_lower` (already lower-cased) occurs in `text` once `text` is lower-cased. An ASCII needle is
// looked for without lower-casing the text as a whole (the fast path of long texts).
bool lower_contains(std::string_view text, std::string_view needle_lower);

// Appends the full Unicode lower-case mapping of `c` (one character may become several).
void append_unicode_lower(std::string& out, char32_t c);

}  // namespace brimlet
