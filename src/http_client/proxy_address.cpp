/*
 * Checks a proxy address and rewrites it as a URL by parsing it, testing host, port and scheme in
 * turn, then copying the result into an owning URL.
 */
#include "http_client/proxy_address.hpp"

#include <algorithm>
#include <array>

#include <boost/url/parse.hpp>
#include <boost/url/url.hpp>

#include "util/ascii.hpp"

namespace brimlet::http {

std::optional<std::string> proxy_address(std::string_view text, bool drop_userinfo) {
    auto parsed = boost::urls::parse_uri(text);
    // Declared outside the branch because the parsed view points into it until the copy below.
    std::string prefixed;
    if (!parsed) {
        prefixed = "http://" + std::string(text);
        parsed = boost::urls::parse_uri(prefixed);
        if (!parsed) return std::nullopt;
    }
    if (!parsed->has_authority() || parsed->encoded_host().empty()) return std::nullopt;
    if (parsed->has_port() && !parsed->port().empty() && parsed->port_number() == 0) return std::nullopt;
    static constexpr std::array<std::string_view, 6> schemes = {"http", "https", "socks4", "socks4a", "socks5",
                                                                "socks5h"};
    // Schemes compare in lower case, but the returned address keeps its own spelling.
    std::string scheme = ascii_to_lower(parsed->scheme());
    if (std::find(schemes.begin(), schemes.end(), scheme) == schemes.end()) return std::nullopt;
    boost::urls::url address(*parsed);
    if (drop_userinfo) address.remove_userinfo();
    return std::string(address.buffer());
}

}  // namespace brimlet::http
