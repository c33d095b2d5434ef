#pragma once

// The opening handshake request of a WebSocket connection attempt, built before any network activity.

#include <cstddef>
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "util/url_encoding.hpp"

namespace brimlet {

struct WsHandshakeRequest {
    std::string scheme;                // as written
    std::string authority;             // host and port as written, without user information: the Host field
    std::string host;                  // for name resolution and TLS (IPv6 without brackets); may be empty
    std::optional<std::uint16_t> port; // absent: the scheme's default
    std::string target;                // path and query; "/" when the URL has no path
    NameValuePairs headers;            // the user's fields in order, then Sec-WebSocket-Protocol
    // The sub-protocol names offered (the text split at commas, blanks trimmed); empty when none was offered.
    std::vector<std::string> subprotocols;
};

// The most bytes a handshake field's name or value may hold (the request's representation keeps each in 16 bits).
inline constexpr std::size_t ws_max_field_bytes = 65533;

// Checks the header pairs in order (the first bad one ends the building: "invalid HTTP header name", "failed to
// parse header value", "field name too large ...", "field value too large ..."), then the sub-protocol value, then
// parses the URL, cleaned as the HTTP engine cleans a typed URL, as an absolute URI ("empty string", "invalid uri
// character", "invalid scheme", "scheme too long", "scheme missing", "authority missing", "invalid authority",
// "invalid port", "uri too long"). The error is that text alone.
std::expected<WsHandshakeRequest, std::string> build_handshake_request(std::string_view url,
                                                                       const NameValuePairs& headers,
                                                                       const std::optional<std::string>& subprotocol);

// The Sec-WebSocket-Key of one opening handshake: 16 fresh bytes from OpenSSL's generator, in Base64. None when
// the generator fails.
std::optional<std::string> new_handshake_key();

// The Sec-WebSocket-Accept a server must answer to `key` (RFC 6455 section 4.2.2).
std::string handshake_accept(std::string_view key);

// True when every byte is a tab or visible ASCII (0x20-0x7E): what a handshake field value may hold on the wire.
bool is_sendable_header_value(std::string_view value);

}  // namespace brimlet
