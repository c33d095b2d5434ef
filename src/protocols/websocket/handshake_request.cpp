/*
 * Builds a WebSocket opening request from a typed URL, header pairs and an optional sub-protocol
 * text, and computes the handshake's key and expected answer. build_handshake_request checks the
 * headers and the sub-protocol first, then passes the cleaned URL to parse_absolute_uri, which
 * splits it and hands host and port to parse_host_port. Errors travel up as plain texts, so the
 * order of the checks decides which one is reported. No state is kept between calls, and
 * new_handshake_key and handshake_accept are not called while the request is built.
 */
#include "protocols/websocket/handshake_request.hpp"

#include <array>

#include <fmt/format.h>
#include <openssl/rand.h>
#include <openssl/sha.h>

#include "http_client/header_checks.hpp"
#include "http_client/url_tools.hpp"
#include "util/ascii.hpp"
#include "util/base64.hpp"
#include "util/hex_digit.hpp"

namespace brimlet {

namespace {

// Both limits count bytes and are inclusive: a URL of 65534 bytes passes, one of 65535 is "uri too
// long".
constexpr std::size_t kMaxUriLength = 65534;
constexpr std::size_t kMaxSchemeLength = 64;

bool is_alpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_scheme_char(char c) { return is_alpha(c) || is_digit(c) || c == '+' || c == '-' || c == '.'; }
bool is_unreserved(char c) { return is_alpha(c) || is_digit(c) || c == '-' || c == '.' || c == '_' || c == '~'; }
bool is_sub_delim(char c) {
    return c == '!' || c == '$' || c == '&' || c == '\'' || c == '(' || c == ')' || c == '*' || c == '+' ||
           c == ',' || c == ';' || c == '=';
}
// Tells only which characters may occur; where "@", ":" and the brackets may stand is checked
// later, by parse_absolute_uri and parse_host_port.
bool is_authority_char(char c) {
    return is_unreserved(c) || is_sub_delim(c) || c == ':' || c == '@' || c == '[' || c == ']' || c == '%';
}
// Path, query and fragment: RFC 3986 plus the characters browsers leave as typed there.
bool is_path_char(char c) {
    // "#" is allowed because the tail is checked in one piece, before the fragment is cut off.
    return is_unreserved(c) || is_sub_delim(c) || c == ':' || c == '@' || c == '/' || c == '?' || c == '#' ||
           c == '%' || c == '"' || c == '{' || c == '}' || c == '|' || c == '^' || c == '`';
}

// The request target as it goes on the wire: what RFC 3986 does not allow in a path or query (the characters
// accepted above as typed, a "%" that starts no escape) percent-encoded, as the HTTP engine sends it.
std::string sendable_target(std::string_view target) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(target.size());
    for (std::size_t i = 0; i < target.size(); ++i) {
        const char c = target[i];
        bool keep = is_unreserved(c) || is_sub_delim(c) || c == ':' || c == '@' || c == '/' || c == '?';
        // An escape needs two hex digits after the percent sign: "%20" stays, while "%zz" becomes
        // "%25zz" and a final "%4" becomes "%254".
        if (c == '%') keep = i + 2 < target.size() && is_hex_digit(target[i + 1]) && is_hex_digit(target[i + 2]);
        if (keep) {
            out += c;
        } else {
            // Goes through unsigned char because a plain char may be negative and would then index
            // outside the table. Example: "{" is 0x7B and is written "%7B".
            const auto byte = static_cast<unsigned char>(c);
            out += '%';
            out += hex[byte >> 4];
            out += hex[byte & 0x0F];
        }
    }
    return out;
}

struct ParsedUri {
    std::string scheme;
    std::string authority;
    std::string host;
    std::optional<std::uint16_t> port;
    std::string target;
};

// No text means no port, so "host:" reads like "host"; digits give the number, leading zeros
// allowed; anything else is an error.
std::expected<std::optional<std::uint16_t>, std::string> parse_port(std::string_view text) {
    if (text.empty()) return std::nullopt;
    unsigned long value = 0;
    for (char c : text) {
        if (!is_digit(c)) return std::unexpected("invalid port");
        value = value * 10 + static_cast<unsigned long>(c - '0');
        // Tested after each digit, so a long row of digits ends here before value can overflow:
        // "65536" fails at its last digit, where 6553 * 10 + 6 passes the limit.
        if (value > 65535) return std::unexpected("invalid port");
    }
    return static_cast<std::uint16_t>(value);
}

// host[:port] or [v6]:port, user information already removed.
std::expected<void, std::string> parse_host_port(std::string_view text, ParsedUri& uri) {
    std::string_view host = text;
    std::string_view port;
    // Brackets are handled apart because an IPv6 address has colons of its own: "[::1]:8080" gives
    // host "::1" and port "8080". After the closing bracket only a colon or the end may follow.
    if (text.starts_with('[')) {
        const auto close = text.find(']');
        if (close == std::string_view::npos) return std::unexpected("invalid authority");
        host = text.substr(1, close - 1);
        std::string_view rest = text.substr(close + 1);
        if (!rest.empty()) {
            if (rest.front() != ':') return std::unexpected("invalid authority");
            port = rest.substr(1);
        }
        if (host.find_first_of("[]") != std::string_view::npos) return std::unexpected("invalid authority");
    } else {
        if (text.find_first_of("[]") != std::string_view::npos) return std::unexpected("invalid authority");
        const auto colon = text.find(':');
        if (colon != std::string_view::npos) {
            host = text.substr(0, colon);
            port = text.substr(colon + 1);
            // A second colon would leave the split unclear, so an IPv6 address without brackets is
            // refused here.
            if (port.find(':') != std::string_view::npos) return std::unexpected("invalid authority");
        }
    }
    auto parsed_port = parse_port(port);
    if (!parsed_port) return std::unexpected(parsed_port.error());
    uri.host = std::string(host);
    uri.port = *parsed_port;
    return {};
}

std::expected<ParsedUri, std::string> parse_absolute_uri(std::string_view url) {
    if (url.empty()) return std::unexpected("empty string");
    if (url.size() > kMaxUriLength) return std::unexpected("uri too long");
    std::size_t scheme_end = 0;
    while (scheme_end < url.size() && is_scheme_char(url[scheme_end])) ++scheme_end;
    // The scan stops at the first character no scheme can hold: "localhost:8080/x" stops at the
    // colon, finds no "://" there and ends as "scheme missing".
    if (url.substr(scheme_end).starts_with("://")) {
        if (scheme_end > kMaxSchemeLength) return std::unexpected("scheme too long");
        if (scheme_end == 0 || !is_alpha(url[0])) return std::unexpected("invalid scheme");
    } else {
        // A forbidden character outranks the missing scheme: "a<b" is reported as "invalid uri
        // character".
        for (char c : url) {
            if (!is_path_char(c) && !is_authority_char(c)) return std::unexpected("invalid uri character");
        }
        return std::unexpected("scheme missing");
    }
    ParsedUri uri;
    uri.scheme = std::string(url.substr(0, scheme_end));
    std::string_view rest = url.substr(scheme_end + 3);
    const std::size_t authority_end = std::min(rest.find_first_of("/?#"), rest.size());
    const std::string_view authority = rest.substr(0, authority_end);
    for (char c : authority) {
        if (!is_authority_char(c)) return std::unexpected("invalid uri character");
    }
    std::string_view path_and_more = rest.substr(authority_end);
    for (char c : path_and_more) {
        if (!is_path_char(c)) return std::unexpected("invalid uri character");
    }
    if (authority.empty()) return std::unexpected("authority missing");
    // User information is dropped here and does not reach the result: "me:pw@h:80" leaves "h:80".
    // A second "@" makes the authority invalid.
    const auto at = authority.rfind('@');
    const std::string_view host_port = at == std::string_view::npos ? authority : authority.substr(at + 1);
    if (at != std::string_view::npos && authority.substr(0, at).find('@') != std::string_view::npos) {
        return std::unexpected("invalid authority");
    }
    if (auto parsed = parse_host_port(host_port, uri); !parsed) return std::unexpected(parsed.error());
    uri.authority = std::string(host_port);
    // The fragment never goes out.
    path_and_more = path_and_more.substr(0, std::min(path_and_more.find('#'), path_and_more.size()));
    // The target must begin with a slash, so "?x=1" becomes "/?x=1" and an empty path becomes "/".
    uri.target = sendable_target(path_and_more.starts_with('/') ? std::string(path_and_more)
                                                                : "/" + std::string(path_and_more));
    return uri;
}

std::vector<std::string> offered_subprotocols(std::string_view text) {
    std::vector<std::string> names;
    const auto trim = [](std::string_view piece) {
        while (!piece.empty() && (piece.front() == ' ' || piece.front() == '\t')) piece.remove_prefix(1);
        while (!piece.empty() && (piece.back() == ' ' || piece.back() == '\t')) piece.remove_suffix(1);
        return std::string(piece);
    };
    std::size_t start = 0;
    for (;;) {
        const auto comma = text.find(',', start);
        // Empty pieces are kept: "a, b" gives "a" and "b", while "a,,b" gives three names with an
        // empty one in the middle.
        names.push_back(trim(text.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start)));
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }
    return names;
}

// A field the request cannot hold, found before any network work rather than when the request is written.
std::optional<std::string> field_size_problem(std::string_view name, std::string_view value) {
    // The name is checked first because the message about the value quotes it, which keeps that
    // message bounded.
    if (name.size() > ws_max_field_bytes) {
        return fmt::format("field name too large ({} bytes; a field holds at most {})", name.size(), ws_max_field_bytes);
    }
    if (value.size() > ws_max_field_bytes) {
        return fmt::format("field value too large: {} holds {} bytes, a field at most {}", name, value.size(),
                           ws_max_field_bytes);
    }
    return std::nullopt;
}

}  // namespace

bool is_sendable_header_value(std::string_view value) { return http::is_visible_ascii(value); }

std::optional<std::string> new_handshake_key() {
    std::array<unsigned char, 16> bytes{};
    // RAND_bytes returns 1 only on success; there is no other source to fall back on, so the
    // caller must handle the empty result.
    if (RAND_bytes(bytes.data(), static_cast<int>(bytes.size())) != 1) return std::nullopt;
    return base64_encode(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

std::string handshake_accept(std::string_view key) {
    // The key is joined as its Base64 text, not decoded, to the fixed GUID of RFC 6455. The raw 20
    // digest bytes are then encoded, not their hex form.
    const std::string joined = std::string(key) + "258EAFA5-E914-47DA-95CA-C5AB0DC85B11";
    std::array<unsigned char, SHA_DIGEST_LENGTH> digest{};
    SHA1(reinterpret_cast<const unsigned char*>(joined.data()), joined.size(), digest.data());
    return base64_encode(std::string_view(reinterpret_cast<const char*>(digest.data()), digest.size()));
}

std::expected<WsHandshakeRequest, std::string> build_handshake_request(std::string_view url,
                                                                       const NameValuePairs& headers,
                                                                       const std::optional<std::string>& subprotocol) {
    WsHandshakeRequest request;
    for (const auto& [name, value] : headers) {
        if (!http::is_http_token(name)) return std::unexpected("invalid HTTP header name");
        if (!http::is_valid_header_value(value)) return std::unexpected("failed to parse header value");
        if (auto problem = field_size_problem(name, value)) return std::unexpected(std::move(*problem));
        request.headers.emplace_back(name, value);
    }
    // An empty text counts as no offer: no field is added and subprotocols stays empty.
    if (subprotocol && !subprotocol->empty()) {
        if (!http::is_valid_header_value(*subprotocol)) return std::unexpected("failed to parse header value");
        if (auto problem = field_size_problem("Sec-WebSocket-Protocol", *subprotocol)) {
            return std::unexpected(std::move(*problem));
        }
        request.headers.emplace_back("Sec-WebSocket-Protocol", *subprotocol);
        request.subprotocols = offered_subprotocols(*subprotocol);
    }
    // Written as the HTTP engine writes a typed URL: blanks, characters beyond ASCII and brackets are sent encoded.
    auto uri = parse_absolute_uri(http::clean_url(url));
    if (!uri) return std::unexpected(uri.error());
    request.scheme = std::move(uri->scheme);
    request.authority = std::move(uri->authority);
    request.host = std::move(uri->host);
    request.port = uri->port;
    request.target = std::move(uri->target);
    return request;
}

}  // namespace brimlet
