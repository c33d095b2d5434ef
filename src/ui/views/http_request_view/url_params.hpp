#pragma once

#include <string>
#include <string_view>

#include "util/url_encoding.hpp"

namespace brimlet {

struct HttpRequestView;

// The name/value pairs of the URL's own query when the text is an absolute URL whose query holds at least one
// pair; otherwise none. Exactly then the parameter rows mirror that query, so a build takes the query from the
// rows and not from the URL text.
NameValuePairs mirrored_query_pairs(std::string_view url);

// Sets the URL text and, when its query holds pairs, replaces the parameter rows by them (ids from 0).
// Every path that puts a URL into a tab goes through here, so the rows always mirror a typed query.
void set_url_and_mirror_query(HttpRequestView& tab, std::string url);

}  // namespace brimlet
