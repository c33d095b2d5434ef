#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace brimlet {

// Splits one command line into the words bash would pass to the program, without expanding anything:
// single quotes, double quotes (a backslash there escapes only $ ` " \ and the line break), $'...' with its
// C escapes, backslash escapes, and backslash-newline continuations wherever they stand. Quotes that hold
// nothing still make a word. The command ends where bash would end it: at an unquoted line break, ";",
// "&" or "|"; a "#" that starts a word starts a comment; a redirection and its target are not words.
// Beyond bash, a carriage return (a line copied with CR LF) and the Unicode spaces of a pasted web page
// separate words too. An unterminated quote runs to the end of the text. Linear in the length of the text.
std::vector<std::string> split_command_line(std::string_view text);

}  // namespace brimlet
