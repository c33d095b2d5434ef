#pragma once

#include <string_view>

namespace brimlet::http {

// RFC 9110 token: one or more of ALPHA, DIGIT and !#$%&'*+-.^_`|~ (methods and header names).
bool is_http_token(std::string_view text);

// A header value the client sends: tab, 0x20-0x7E or any byte from 0x80 (no CR, LF, NUL or other controls).
bool is_valid_header_value(std::string_view value);

// A header value readable as text: only tabs and 0x20-0x7E.
bool is_visible_ascii(std::string_view value);

}  // namespace brimlet::http
