#pragma once

// The password of a URL's user information ("scheme://user:password@host"), found in the text as typed: nothing is
// decoded or checked, so a URL that holds placeholders reads the same.

#include <string>
#include <string_view>

namespace brimlet {

// The password, empty when the URL has none.
std::string_view url_password(std::string_view url);

// The URL with its password left out and the colon kept ("user:@host"), so that it still says one was there; a URL
// without a password comes back unchanged.
std::string without_url_password(std::string_view url);

// Whether the URL's user information ends in a colon with nothing after it: a password was left out.
bool url_password_left_out(std::string_view url);

// The URL with `password` in the place of its password (after the user's colon); unchanged without user information
// that has a colon.
std::string with_url_password(std::string_view url, std::string_view password);

}  // namespace brimlet
