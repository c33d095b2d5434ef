#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace brimlet::http {

// A proxy address as libcurl takes it: parsed as an absolute URL, or, when that fails, again with "http://"
// put in front (so 127.0.0.1:8080 works). Nothing when it still does not parse, has no host, or names a
// scheme that is no proxy protocol. With `drop_userinfo`, user information in the URL is removed.
std::optional<std::string> proxy_address(std::string_view text, bool drop_userinfo);

}  // namespace brimlet::http
