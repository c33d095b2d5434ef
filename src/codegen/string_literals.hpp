#pragma once

#include <string>
#include <string_view>

namespace brimlet {

// One word for a POSIX shell: single-quoted, each ' written as '\''.
std::string shell_quote(std::string_view text);

// One word for a POSIX shell: as written when it holds only characters the shell takes literally, else quoted.
std::string shell_word(std::string_view text);

// Double-quoted string literals with every character that would end or change the literal escaped.
std::string python_string_literal(std::string_view text);
std::string javascript_string_literal(std::string_view text);
std::string rust_string_literal(std::string_view text);

}  // namespace brimlet
