#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace brimlet {

using NameValuePairs = std::vector<std::pair<std::string, std::string>>;

// Every byte but ASCII letters, digits and -._~ as %XX with upper-case hex digits.
std::string percent_encode_component(std::string_view text);

// An RFC 3986 query character: unreserved, a sub-delim, ":", "@", "/" or "?".
bool is_query_char(unsigned char c);

// The text with every byte but query characters and %XX escapes written as %XX (upper-case hex): a typed query as
// it may go on the wire, what was legal left as typed.
std::string percent_encode_query_text(std::string_view text);

// `encode` applied to the text between its {{placeholders}}, which stay as written so that a send still finds them.
std::string encode_outside_placeholders(std::string_view text, std::string (*encode)(std::string_view));

// The URL Standard's application/x-www-form-urlencoded serializer: every byte but ASCII letters, digits and *-._
// as %XX (upper-case hex), a space as "+", pairs joined by "&" in order (empty names included).
std::string form_urlencoded_serialize(const NameValuePairs& pairs);

// The application/x-www-form-urlencoded parse: pieces split at "&", empty pieces skipped, name and value
// split at the first "=", "+" read as a space, percent escapes decoded, invalid UTF-8 replaced by U+FFFD.
NameValuePairs parse_form_urlencoded(std::string_view text);

// Percent escapes (%XX) decoded to their bytes; a "%" without two hex digits after it stays as it is.
std::string percent_decode(std::string_view text);

// The largest prefix length <= limit of a URL text that cuts no character: no UTF-8 sequence, no percent escape,
// and no run of escapes that spells one UTF-8 character (%C3%A9).
std::size_t url_floor_boundary(std::string_view url, std::size_t limit);

// One name or value of such a form: "+" read as a space, percent escapes decoded, invalid UTF-8 replaced.
std::string form_decode_component(std::string_view text);

// True when the text is an absolute URL: a scheme, then the rest (what a browser's address bar would take).
bool is_absolute_url(std::string_view text);

// What a URL parser reads of a typed or pasted text: controls and spaces at both ends dropped, tabs and line
// breaks inside removed.
std::string strip_url_blanks(std::string_view url);

// The text with every invalid UTF-8 sequence replaced by U+FFFD.
std::string utf8_lossy(std::string_view bytes);

}  // namespace brimlet
