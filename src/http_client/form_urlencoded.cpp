/*
 * Builds a form body by percent-encoding keys and values straight into one growing string.
 */
#include "http_client/form_urlencoded.hpp"

#include <string_view>

namespace brimlet {

namespace {
void append_encoded(std::string& out, std::string_view text) {
    static constexpr char hex[] = "0123456789ABCDEF";
    for (char ch : text) {
        auto c = static_cast<unsigned char>(ch);
        bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                          c == '-' || c == '.' || c == '_' || c == '~';
        if (unreserved) {
            out += ch;
        } else {
            out += '%';
            // The high half of the byte picks the first digit, the low half the second: 0x2F gives
            // "%2F".
            out += hex[c >> 4];
            out += hex[c & 0x0F];
        }
    }
}
}  // namespace

std::string form_urlencoded_body(const std::vector<std::pair<std::string, std::string>>& rows) {
    std::string body;
    for (const auto& [key, value] : rows) {
        if (key.empty()) continue;
        // Tests the body, not the row index, so skipped rows leave no stray "&": rows ("", "x")
        // and ("a b", "1&2") give "a%20b=1%262".
        if (!body.empty()) body += '&';
        append_encoded(body, key);
        body += '=';
        append_encoded(body, value);
    }
    return body;
}

}  // namespace brimlet
