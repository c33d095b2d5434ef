/*
 * Takes URL texts apart into PostmanUrl records and puts them together again. Parsing first cuts
 * off the fragment and query, then works through the remaining head from left to right: scheme,
 * authority with port and host, path. Empty parts of host and path are kept, so joining them
 * restores the same separators. The parsed record also keeps the full text in raw, which
 * postman_url_text prefers over the parts.
 */
#include "import/postman_url.hpp"

#include "util/url_encoding.hpp"

namespace brimlet {

namespace {

bool is_scheme(std::string_view text) {
    if (text.empty()) return false;
    for (char c : text) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '+' ||
                        c == '-' || c == '.';
        if (!ok) return false;
    }
    return true;
}

// Empty parts are kept: "a//b" gives a, an empty part and b, and an empty text gives one empty
// part. For the last part, substr clamps the oversized length to the end of the text.
std::vector<std::string> split(std::string_view text, char separator) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = text.find(separator, start);
        parts.emplace_back(text.substr(start, end - start));
        if (end == std::string_view::npos) return parts;
        start = end + 1;
    }
}

std::string joined(const std::vector<std::string>& parts, char separator) {
    std::string out;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i > 0) out += separator;
        out += parts[i];
    }
    return out;
}

}  // namespace

PostmanUrlPieces split_postman_url(std::string_view url) {
    PostmanUrlPieces pieces;
    // The fragment goes first, because a "?" after the "#" belongs to it: "a#b?c" has the fragment
    // "b?c" and no query.
    const std::size_t hash = url.find('#');
    if (hash != std::string_view::npos) {
        pieces.fragment = std::string(url.substr(hash + 1));
        pieces.has_fragment = true;
        url = url.substr(0, hash);
    }
    const std::size_t question = url.find('?');
    if (question != std::string_view::npos) {
        pieces.query = std::string(url.substr(question + 1));
        pieces.has_query = true;
        url = url.substr(0, question);
    }
    pieces.head = std::string(url);
    return pieces;
}

std::string postman_url_text(const PostmanUrl& url) {
    if (url.raw) return *url.raw;
    std::string text;
    if (url.protocol) text += *url.protocol + "://";
    if (url.host) text += joined(*url.host, '.');
    if (url.port) text += ":" + *url.port;
    // A path that is present but empty still adds the slash.
    if (url.path) text += "/" + joined(*url.path, '/');
    if (url.hash) text += "#" + *url.hash;
    return text;
}

std::string postman_query_text(const std::vector<PostmanQueryParam>& query) {
    std::string text;
    for (const PostmanQueryParam& param : query) {
        // Skipped before the separator is added, so a disabled parameter leaves no stray "&".
        if (is_disabled(param.disabled)) continue;
        if (!text.empty()) text += '&';
        text += param.key + "=" + param.value;
    }
    return text;
}

PostmanUrl postman_url_from_raw(std::string raw) {
    PostmanUrl url;
    const PostmanUrlPieces pieces = split_postman_url(raw);
    std::string_view rest = pieces.head;
    if (const std::size_t scheme_end = rest.find("://");
        scheme_end != std::string_view::npos && is_scheme(rest.substr(0, scheme_end))) {
        url.protocol = std::string(rest.substr(0, scheme_end));
        rest.remove_prefix(scheme_end + 3);
    }
    // Without a slash this is npos, and the authority is then everything that is left.
    const std::size_t slash = rest.find('/');
    std::string_view authority = rest.substr(0, slash);
    // A port follows the last ":" of the host, or the "]" of an IPv6 address.
    const std::size_t bracket = authority.rfind(']');
    const std::size_t colon = authority.rfind(':');
    // In "[::1]:8080" the last colon, at 5, lies behind the bracket at 4 and starts the port. In
    // "[::1]" it lies at 2, inside the address, so there is no port.
    if (colon != std::string_view::npos && (bracket == std::string_view::npos || colon > bracket)) {
        url.port = std::string(authority.substr(colon + 1));
        authority = authority.substr(0, colon);
    }
    if (!authority.empty()) {
        url.host = authority.starts_with('[') ? std::vector<std::string>{std::string(authority)} : split(authority, '.');
    }
    // "host/" gives a path of one empty segment, "host" gives no path.
    if (slash != std::string_view::npos) url.path = split(rest.substr(slash + 1), '/');
    if (pieces.has_query) {
        std::vector<PostmanQueryParam> query;
        for (const std::string& piece : split(pieces.query, '&')) {
            // Empty pieces, as in "a=1&&b=2", make no parameter; if none is left, the query stays
            // unset.
            if (piece.empty()) continue;
            const std::size_t equals = piece.find('=');
            PostmanQueryParam param;
            // Only the first "=" divides: "a=b=c" has the key a and the value "b=c". Without one,
            // the whole piece is the key.
            param.key = piece.substr(0, equals);
            if (equals != std::string::npos) param.value = piece.substr(equals + 1);
            query.push_back(std::move(param));
        }
        if (!query.empty()) url.query = std::move(query);
    }
    if (pieces.has_fragment) url.hash = pieces.fragment;
    // Moved last, after the parsing that needed it; the views above point into pieces.head, not
    // into raw.
    url.raw = std::move(raw);
    return url;
}

std::string encode_keeping_placeholders(std::string_view text) {
    return encode_outside_placeholders(text, percent_encode_component);
}

}  // namespace brimlet
