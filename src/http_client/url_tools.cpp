/*
 * Prepares typed URLs for sending, compares them, edits their queries and resolves redirects.
 * clean_url splits the text into scheme, authority and rest, converts only the host and
 * percent-encodes only the rest; the validating, comparing and redirect functions parse that
 * cleaned text with Boost.URL. The parsed results are views into the cleaned string, so that
 * string must stay alive and unchanged while they are used. The query functions share one rewriter
 * that works on the raw text, without cleaning or parsing it.
 */
#include "http_client/url_tools.hpp"

#include <algorithm>
#include <array>
#include <memory>
#include <optional>
#include <vector>

#include <boost/url/parse.hpp>
#include <boost/url/url.hpp>
#include <fmt/format.h>
#include <unicode/uidna.h>

#include "util/ascii.hpp"
#include "util/hex_digit.hpp"
#include "util/url_encoding.hpp"

namespace brimlet::http {

namespace {

// Lets a unique_ptr own the ICU handle, so each return path of ascii_host closes it.
struct IdnaCloser {
    void operator()(UIDNA* idna) const { uidna_close(idna); }
};

// Bytes a URL may hold as they are after its host (RFC 3986 query characters, "#" and "%").
bool allowed_in_url(unsigned char c) { return is_query_char(c) || c == '#' || c == '%'; }

// Escapes already present are kept, so encoding a second time changes nothing. A multi-byte
// character gets one escape per byte: "é" becomes "%C3%A9".
std::string percent_encode_rest(std::string_view text) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    bool in_fragment = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Unsigned, so that `c >> 4` below gives an index from 0 to 15; a negative char would
        // reach outside the table.
        auto c = static_cast<unsigned char>(text[i]);
        bool keep = allowed_in_url(c);
        // The first "#" opens the fragment and stays; a later one is data and is encoded, so
        // "#a#b" becomes "#a%23b".
        if (c == '#') {
            keep = !in_fragment;
            in_fragment = true;
        }
        // A "%" stays only in front of two hex digits: "%20" is kept, while "100%" becomes
        // "100%25". The bound is tested first, so the two lookups stay inside the text.
        if (c == '%') keep = i + 2 < text.size() && is_hex_digit(text[i + 1]) && is_hex_digit(text[i + 2]);
        if (keep) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 0x0F];
        }
    }
    return out;
}

// An ASCII host, the empty one included, comes back as written, with its case. Only other hosts go
// through ICU; nullopt means that ICU refused the name or that its ASCII form does not fit the
// buffer.
std::optional<std::string> ascii_host(std::string_view host) {
    bool ascii = true;
    for (char c : host) ascii = ascii && static_cast<unsigned char>(c) < 0x80;
    if (ascii) return std::string(host);
    UErrorCode error = U_ZERO_ERROR;
    std::unique_ptr<UIDNA, IdnaCloser> idna(
        uidna_openUTS46(UIDNA_NONTRANSITIONAL_TO_ASCII | UIDNA_CHECK_BIDI, &error));
    if (U_FAILURE(error)) return std::nullopt;
    std::array<char, 512> out{};
    UIDNAInfo info = UIDNA_INFO_INITIALIZER;
    int32_t length = uidna_nameToASCII_UTF8(idna.get(), host.data(), static_cast<int32_t>(host.size()), out.data(),
                                            static_cast<int32_t>(out.size()), &info, &error);
    // ICU reports a malformed name in info.errors while `error` still says success, so both have
    // to be tested.
    if (U_FAILURE(error) || info.errors != 0) return std::nullopt;
    return std::string(out.data(), static_cast<std::size_t>(length));
}

std::uint16_t effective_port(const boost::urls::url_view& url) {
    if (url.has_port()) return url.port_number();
    std::string scheme = ascii_to_lower(url.scheme());
    if (scheme == "http" || scheme == "ws") return 80;
    if (scheme == "https" || scheme == "wss") return 443;
    return 0;
}

// A port written in an authority that no parser accepts: not digits, or above 65535.
bool has_bad_port(std::string_view reference) {
    std::size_t start = reference.find("//");
    if (start == std::string_view::npos) return false;
    std::string_view authority = reference.substr(start + 2);
    authority = authority.substr(0, authority.find_first_of("/?#"));
    // User information may hold a colon of its own: in "u:p@h" the "p" is no port.
    std::size_t at = authority.rfind('@');
    if (at != std::string_view::npos) authority.remove_prefix(at + 1);
    // A colon before the "]" belongs to an IPv6 address, so "[::1]" has no port and "[::1]:80" has
    // one.
    std::size_t bracket = authority.rfind(']');
    std::size_t colon = authority.rfind(':');
    if (colon == std::string_view::npos || (bracket != std::string_view::npos && colon < bracket)) return false;
    std::string_view port = authority.substr(colon + 1);
    // Limiting the length first keeps the sum below at 99999 or less, so it cannot overflow. An
    // empty port, as in "h:", skips the loop and is accepted with value 0.
    if (port.size() > 5) return !port.empty();
    unsigned value = 0;
    for (char c : port) {
        if (c < '0' || c > '9') return true;
        value = value * 10 + static_cast<unsigned>(c - '0');
    }
    return value > 65535;
}

// The port is tested first, so that a wrong port gets its own error kind instead of the parser's
// general message.
AppError parse_failure(std::string_view reference, const boost::system::error_code& error) {
    if (has_bad_port(reference)) return AppError{app_error::UrlParseError{UrlParseErrorKind::InvalidPort}};
    return parse_error(error.message());
}

AppError builder_error(std::string text) { return from_http_client(HttpClientError{std::move(text)}); }

// A URL that needs no cleaning: http(s)://, a host, then only bytes a URL may hold.
bool plain_http_url(std::string_view url) {
    std::size_t rest = 0;
    if (url.size() > 7 && ascii_iequals(url.substr(0, 7), "http://")) {
        rest = 7;
    } else if (url.size() > 8 && ascii_iequals(url.substr(0, 8), "https://")) {
        rest = 8;
    } else {
        return false;
    }
    const char first = url[rest];
    // An authority that starts with one of these has an empty host, empty user information or an
    // IPv6 literal, and is left to the full parse in sendable_url.
    if (first == '/' || first == '?' || first == '#' || first == '@' || first == ':' || first == '[') return false;
    bool in_fragment = false;
    for (std::size_t i = rest; i < url.size(); ++i) {
        auto c = static_cast<unsigned char>(url[i]);
        if (c == '%' && !(i + 2 < url.size() && is_hex_digit(url[i + 1]) && is_hex_digit(url[i + 2]))) return false;
        if (c == '#') {
            if (in_fragment) return false;
            in_fragment = true;
        }
        if (!allowed_in_url(c)) return false;
    }
    return !has_bad_port(url);
}

}  // namespace

std::string clean_url(std::string_view url) {
    std::string text = strip_url_blanks(url);
    std::size_t scheme_end = text.find("://");
    // Without "://" there is no host to convert; a relative redirect location takes this way, so
    // "/next page" becomes "/next%20page".
    if (scheme_end == std::string::npos) return percent_encode_rest(text);
    std::size_t authority_start = scheme_end + 3;
    std::size_t authority_end = text.find_first_of("/?#", authority_start);
    if (authority_end == std::string::npos) authority_end = text.size();
    std::string authority = text.substr(authority_start, authority_end - authority_start);
    // Only the host of an authority may need IDNA; user information and port stay as written.
    std::size_t at = authority.rfind('@');
    std::size_t host_start = at == std::string::npos ? 0 : at + 1;
    std::size_t host_end = authority.size();
    // In a bracketed IPv6 host the first colon is part of the address, so the search for a port is
    // skipped and the rest of the authority is handed on as one piece.
    if (host_start < authority.size() && authority[host_start] != '[') {
        std::size_t colon = authority.find(':', host_start);
        if (colon != std::string::npos) host_end = colon;
    }
    // When the conversion fails the host stays as typed, and its non-ASCII bytes make the callers'
    // parse fail.
    if (auto host = ascii_host(std::string_view(authority).substr(host_start, host_end - host_start))) {
        authority = authority.substr(0, host_start) + *host + authority.substr(host_end);
    }
    return text.substr(0, authority_start) + authority + percent_encode_rest(std::string_view(text).substr(authority_end));
}

bool parses_as_url(std::string_view url) {
    std::string cleaned = clean_url(url);
    return boost::urls::parse_uri(cleaned) && !has_bad_port(cleaned);
}

Result<std::string> sendable_url(std::string_view url) {
    if (plain_http_url(url)) return std::string(url);
    std::string cleaned = clean_url(url);
    auto parsed = boost::urls::parse_uri(cleaned);
    if (!parsed || has_bad_port(cleaned)) return fail(builder_error("builder error"));
    std::string scheme = ascii_to_lower(parsed->scheme());
    if ((scheme != "http" && scheme != "https") || !parsed->has_authority() || parsed->encoded_host().empty()) {
        return fail(builder_error(fmt::format("builder error for url ({})", url)));
    }
    return cleaned;
}

bool same_origin(std::string_view a, std::string_view b) {
    // Cleaning first makes an international host equal to its ASCII form. Both strings are named
    // variables because the parsed views point into them.
    std::string clean_a = clean_url(a);
    std::string clean_b = clean_url(b);
    auto url_a = boost::urls::parse_uri(clean_a);
    auto url_b = boost::urls::parse_uri(clean_b);
    if (!url_a || !url_b) return false;
    return ascii_to_lower(url_a->scheme()) == ascii_to_lower(url_b->scheme()) &&
           ascii_to_lower(url_a->encoded_host()) == ascii_to_lower(url_b->encoded_host()) &&
           effective_port(*url_a) == effective_port(*url_b);
}

namespace {

// The URL with each query piece whose name and value, form-decoded, are `name` and `value` left out, or with its
// value replaced by `hidden_value` when one is given; the other pieces keep their order and spelling.
std::string rewrite_query_pair(std::string_view url, std::string_view name, std::string_view value,
                               std::optional<std::string_view> hidden_value) {
    // Without a "#" this is the text's length, so the fragment appended at the end is empty. The
    // search for "?" stops here, since a "?" after the "#" belongs to the fragment.
    const std::size_t hash = std::min(url.find('#'), url.size());
    const std::size_t question = url.substr(0, hash).find('?');
    if (question == std::string_view::npos) return std::string(url);
    const std::string_view query = url.substr(question + 1, hash - question - 1);
    std::vector<std::string> kept;
    bool matched = false;
    // The "<=" also visits the empty piece after a trailing "&", so "a=1&" keeps its "&" when
    // another piece is rewritten.
    for (std::size_t start = 0; start <= query.size();) {
        const std::size_t end = std::min(query.find('&', start), query.size());
        const std::string_view piece = query.substr(start, end - start);
        const std::size_t equals = piece.find('=');
        // Decoded text is compared, but raw text is stored. A piece without "=" does not match,
        // even when `value` is empty.
        if (equals != std::string_view::npos && form_decode_component(piece.substr(0, equals)) == name &&
            form_decode_component(piece.substr(equals + 1)) == value) {
            matched = true;
            if (hidden_value) kept.push_back(std::string(piece.substr(0, equals + 1)) += *hidden_value);
        } else {
            kept.emplace_back(piece);
        }
        start = end + 1;
    }
    if (!matched) return std::string(url);
    std::string out(url.substr(0, question));
    // The separators are written anew, so when no piece is left the "?" goes as well: "/p?k=s#f"
    // without k=s is "/p#f".
    for (std::size_t i = 0; i < kept.size(); ++i) {
        out += i == 0 ? '?' : '&';
        out += kept[i];
    }
    out += url.substr(hash);
    return out;
}

}  // namespace

std::string without_query_pair(std::string_view url, std::string_view name, std::string_view value) {
    return rewrite_query_pair(url, name, value, std::nullopt);
}

std::string with_query_value_hidden(std::string_view url, std::string_view name, std::string_view value) {
    return rewrite_query_pair(url, name, value, hidden_query_value);
}

// An empty view is not nullopt: "/p?k=s" becomes "/p?k=" here, where without_query_pair gives
// "/p".
std::string with_query_value_left_out(std::string_view url, std::string_view name, std::string_view value) {
    return rewrite_query_pair(url, name, value, std::string_view());
}

Result<std::string> redirect_target(std::string_view current_url, std::string_view location) {
    if (location.starts_with("http")) return std::string(location);
    std::string base_text = clean_url(current_url);
    auto base = boost::urls::parse_uri(base_text);
    if (!base) return fail(parse_failure(base_text, base.error()));
    std::string reference_text = clean_url(location);
    auto reference = boost::urls::parse_uri_reference(reference_text);
    if (!reference) return fail(parse_failure(reference_text, reference.error()));
    // The URL grammar sets no upper limit on a port, so a reference such as "//h:70000/" needs
    // this test even after it has parsed.
    if (has_bad_port(reference_text)) return fail(AppError{app_error::UrlParseError{UrlParseErrorKind::InvalidPort}});
    boost::urls::url target;
    auto resolved = boost::urls::resolve(*base, *reference, target);
    if (!resolved) return fail(parse_error(resolved.error().message()));
    return std::string(target.buffer());
}

}  // namespace brimlet::http
