/*
 * Byte-by-byte checks that stop at the first byte outside the permitted set. An empty text is no
 * token but passes both value checks, as there is no byte to refuse.
 */
#include "http_client/header_checks.hpp"

namespace brimlet::http {

namespace {
bool is_tchar(unsigned char c) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
    switch (c) {
        case '!': case '#': case '$': case '%': case '&': case '\'': case '*': case '+':
        case '-': case '.': case '^': case '_': case '`': case '|': case '~':
            return true;
        default:
            return false;
    }
}
}  // namespace

bool is_http_token(std::string_view text) {
    if (text.empty()) return false;
    for (char c : text) {
        // The cast matters where char is signed: a byte from 0x80 would otherwise be negative and
        // fail the range comparisons in the value checks.
        if (!is_tchar(static_cast<unsigned char>(c))) return false;
    }
    return true;
}

bool is_valid_header_value(std::string_view value) {
    for (char ch : value) {
        auto c = static_cast<unsigned char>(ch);
        if (c == '\t' || (c >= 0x20 && c != 0x7F)) continue;
        return false;
    }
    return true;
}

bool is_visible_ascii(std::string_view value) {
    for (char ch : value) {
        auto c = static_cast<unsigned char>(ch);
        // Stricter than is_valid_header_value at the top end: the bytes C3 A9 pass there and are
        // refused here.
        if (c == '\t' || (c >= 0x20 && c <= 0x7E)) continue;
        return false;
    }
    return true;
}

}  // namespace brimlet::http
