#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "storage/records.hpp"

namespace brimlet {

// The .env text of an environment: "# Environment: {name}", "BASE_URL={endpoint}" when it has one, an empty
// line, then "{name}={value}" per variable, each line ended by "\n". Names and values are written as they are,
// without quotes or escapes.
std::string env_file_text(const EnvironmentRecord& environment);

// Whether a value reads back from the .env text as itself: not one with blanks at its ends or a line break.
bool env_value_reads_back(std::string_view value);

// Whether a variable name reads back from the .env text as itself: not one with blanks at its ends, a leading "#",
// an "=", a line break, or a leading "export " (which the reader takes for the shell's keyword).
bool env_key_reads_back(std::string_view key);

// The (key, value) pairs of a .env file in file order; bytes that are not UTF-8 give none, a leading byte-order
// mark is no part of the text. Lines are trimmed; empty lines, "#" lines and lines without "=" are skipped; an
// "export " before the key is dropped. Key and value are split at the first "=" and trimmed; the value is kept as
// written, quotes included, without escapes or expansion.
std::vector<std::pair<std::string, std::string>> parse_env_text(std::string_view bytes);

}  // namespace brimlet
