#include "util/url_encoding.hpp"

#include <algorithm>
#include <optional>

#include "util/hex_digit.hpp"
#include "util/utf8.hpp"

namespace brimlet {

namespace {
bool is_unreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_' || c == '~';
}

}  // namespace

std::string percent_decode(std::string_view text) {
    std::string bytes;
    bytes.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size() && hex_digit_value(text[i + 1]) >= 0 &&
            hex_digit_value(text[i + 2]) >= 0) {
            bytes += static_cast<char>(hex_digit_value(text[i + 1]) * 16 + hex_digit_value(text[i + 2]));
            i += 2;
        } else {
            bytes += text[i];
        }
    }
    return bytes;
}

namespace {

// The byte of the escape that ends at `end` ("%XX" just before it), if one does.
std::optional<unsigned char> escape_before(std::string_view text, std::size_t end) {
    if (end < 3 || text[end - 3] != '%' || !is_hex_digit(text[end - 2]) || !is_hex_digit(text[end - 1])) {
        return std::nullopt;
    }
    return static_cast<unsigned char>(hex_digit_value(text[end - 2]) * 16 + hex_digit_value(text[end - 1]));
}

bool is_escape_at(std::string_view text, std::size_t at) {
    return at + 2 < text.size() && text[at] == '%' && is_hex_digit(text[at + 1]) && is_hex_digit(text[at + 2]);
}

}  // namespace

std::size_t url_floor_boundary(std::string_view url, std::size_t limit) {
    std::size_t cut = utf8_floor_boundary(url, limit);
    if (cut == url.size()) return cut;
    // Inside an escape: before its "%".
    if (cut >= 1 && is_escape_at(url, cut - 1)) {
        cut -= 1;
    } else if (cut >= 2 && is_escape_at(url, cut - 2)) {
        cut -= 2;
    }
    // Escaped continuation bytes, then the escaped lead byte they follow: a character that is not complete goes.
    std::size_t start = cut;
    std::size_t continuations = 0;
    while (auto byte = escape_before(url, start)) {
        if ((*byte & 0xC0) != 0x80) break;
        ++continuations;
        start -= 3;
    }
    const auto lead = escape_before(url, start);
    if (!lead || (*lead & 0xC0) != 0xC0) return cut;
    const std::size_t length = (*lead & 0xE0) == 0xC0 ? 2 : (*lead & 0xF0) == 0xE0 ? 3 : 4;
    if (continuations + 1 < length) return start - 3;
    return cut;
}

std::string form_decode_component(std::string_view text) {
    std::string spaced(text);
    std::replace(spaced.begin(), spaced.end(), '+', ' ');
    return utf8_lossy(percent_decode(spaced));
}

namespace {

void append_escape(std::string& out, unsigned char byte) {
    static constexpr char digits[] = "0123456789ABCDEF";
    out += '%';
    out += digits[byte >> 4];
    out += digits[byte & 0xF];
}

}  // namespace

std::string percent_encode_component(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        auto byte = static_cast<unsigned char>(c);
        if (is_unreserved(byte)) {
            out += c;
        } else {
            append_escape(out, byte);
        }
    }
    return out;
}

bool is_query_char(unsigned char c) {
    return is_unreserved(c) || std::string_view("!$&'()*+,;=:@/?").find(static_cast<char>(c)) != std::string_view::npos;
}

std::string percent_encode_query_text(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        auto byte = static_cast<unsigned char>(text[i]);
        if (is_query_char(byte) || is_escape_at(text, i)) {
            out += text[i];
        } else {
            append_escape(out, byte);
        }
    }
    return out;
}

std::string encode_outside_placeholders(std::string_view text, std::string (*encode)(std::string_view)) {
    std::string out;
    while (!text.empty()) {
        const std::size_t open = text.find("{{");
        const std::size_t close = open == std::string_view::npos ? open : text.find("}}", open + 2);
        if (close == std::string_view::npos) {
            out += encode(text);
            break;
        }
        out += encode(text.substr(0, open));
        out += text.substr(open, close + 2 - open);
        text.remove_prefix(close + 2);
    }
    return out;
}

std::string utf8_lossy(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    std::size_t pos = 0;
    while (pos < bytes.size()) {
        std::size_t length = 0;
        char32_t c = utf8_decode_at(bytes, pos, length);
        if (c == U'\uFFFD' && bytes.substr(pos, length) != "\xEF\xBF\xBD") out += "\xEF\xBF\xBD";
        else out += bytes.substr(pos, length);
        pos += length;
    }
    return out;
}

NameValuePairs parse_form_urlencoded(std::string_view text) {
    NameValuePairs pairs;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('&', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view piece = text.substr(start, end - start);
        if (!piece.empty()) {
            std::size_t equals = piece.find('=');
            std::string_view name = piece.substr(0, equals);
            std::string_view value = equals == std::string_view::npos ? std::string_view() : piece.substr(equals + 1);
            pairs.emplace_back(form_decode_component(name), form_decode_component(value));
        }
        start = end + 1;
    }
    return pairs;
}

bool is_absolute_url(std::string_view text) {
    // scheme = ALPHA *( ALPHA / DIGIT / "+" / "-" / "." ), then ":"
    if (text.empty() || !((text[0] >= 'a' && text[0] <= 'z') || (text[0] >= 'A' && text[0] <= 'Z'))) return false;
    std::size_t i = 1;
    while (i < text.size() && ((text[i] >= 'a' && text[i] <= 'z') || (text[i] >= 'A' && text[i] <= 'Z') ||
                               (text[i] >= '0' && text[i] <= '9') || text[i] == '+' || text[i] == '-' || text[i] == '.')) {
        ++i;
    }
    if (i >= text.size() || text[i] != ':') return false;
    std::string_view scheme = text.substr(0, i);
    std::string_view rest = text.substr(i + 1);
    auto special = [&](std::string_view name) {
        if (scheme.size() != name.size()) return false;
        for (std::size_t k = 0; k < name.size(); ++k) {
            if ((scheme[k] | 0x20) != name[k]) return false;
        }
        return true;
    };
    if (special("http") || special("https") || special("ws") || special("wss") || special("ftp")) {
        // These need a host: skip slashes, then something before the path that is not empty.
        std::size_t host_start = rest.find_first_not_of("/\\");
        if (host_start == std::string_view::npos) return false;
        std::string_view authority = rest.substr(host_start);
        authority = authority.substr(0, authority.find_first_of("/\\?#"));
        std::size_t at = authority.rfind('@');
        if (at != std::string_view::npos) authority.remove_prefix(at + 1);
        std::string_view host = authority;
        if (!host.empty() && host.front() == '[') {
            std::size_t close = host.find(']');
            if (close == std::string_view::npos) return false;
            std::string_view after = host.substr(close + 1);
            if (!after.empty() && after.front() != ':') return false;
            host = host.substr(0, close + 1);
            authority = after;
        } else {
            std::size_t colon = host.find(':');
            authority = colon == std::string_view::npos ? std::string_view() : host.substr(colon);
            host = host.substr(0, colon);
        }
        if (host.empty()) return false;
        for (char c : host) {
            if (c == ' ' || c == '<' || c == '>' || c == '^' || c == '|') return false;
        }
        if (authority.size() > 1) {  // a port: digits only, at most 65535
            std::string_view port = authority.substr(1);
            if (port.size() > 5) return false;
            unsigned value = 0;
            for (char c : port) {
                if (c < '0' || c > '9') return false;
                value = value * 10 + static_cast<unsigned>(c - '0');
            }
            if (value > 65535) return false;
        }
    }
    return true;
}

std::string strip_url_blanks(std::string_view url) {
    auto c0_or_space = [](char c) { return static_cast<unsigned char>(c) <= 0x20; };
    while (!url.empty() && c0_or_space(url.front())) url.remove_prefix(1);
    while (!url.empty() && c0_or_space(url.back())) url.remove_suffix(1);
    std::string text;
    text.reserve(url.size());
    for (char c : url) {
        if (c != '\t' && c != '\n' && c != '\r') text += c;
    }
    return text;
}

std::string form_urlencoded_serialize(const NameValuePairs& pairs) {
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string out;
    auto append = [&out](std::string_view text) {
        for (char ch : text) {
            auto c = static_cast<unsigned char>(ch);
            bool kept = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '*' ||
                        c == '-' || c == '.' || c == '_';
            if (kept) {
                out += ch;
            } else if (c == ' ') {
                out += '+';
            } else {
                out += '%';
                out += digits[c >> 4];
                out += digits[c & 0x0F];
            }
        }
    };
    for (std::size_t i = 0; i < pairs.size(); ++i) {
        const auto& [name, value] = pairs[i];
        if (i > 0) out += '&';
        append(name);
        out += '=';
        append(value);
    }
    return out;
}

}  // namespace brimlet
