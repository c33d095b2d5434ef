#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "storage/records.hpp"

namespace brimlet {

// The .env text of an environment: "# Environment: {name}", "BASE_URL={endpoint}" when it has one, an empty
// line, then "{name}={value}" per variable, each line ended by "\n". A value that would not read back as itself
// unquoted (line breaks, "#", quotes, blanks at its ends) is written in quotes: single ones when it holds none,
// else double ones with \n escapes when it holds no backslash, else backticks, else double quotes with \\, \",
// \n and \r escapes.
std::string env_file_text(const EnvironmentRecord& environment);

// Whether a variable name reads back from the .env text as itself: not one with blanks at its ends, a leading "#",
// an "=", a line break, or a leading "export " (which the reader takes for the shell's keyword).
bool env_key_reads_back(std::string_view key);

// The (key, value) pairs of a .env file in file order; bytes that are not UTF-8 give none, a leading byte-order
// mark is no part of the text. Lines are trimmed;
// empty lines, "#" lines and lines without "=" are skipped; an "export " before the key is dropped. A value in
// matching quotes (which may span lines) loses them, and in double quotes its escapes are undone; any other
// value is kept as written.
std::vector<std::pair<std::string, std::string>> parse_env_text(std::string_view bytes);

}  // namespace brimlet
