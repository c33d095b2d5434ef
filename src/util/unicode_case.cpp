#include "util/unicode_case.hpp"

#include <unicode/uchar.h>
#include <unicode/ustring.h>

#include "util/utf8.hpp"

namespace brimlet {

void append_unicode_lower(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
        return;
    }
    UChar source[2];
    int32_t source_length = 0;
    U16_APPEND_UNSAFE(source, source_length, static_cast<UChar32>(c));
    UChar lowered[8];
    UErrorCode status = U_ZERO_ERROR;
    int32_t length = u_strToLower(lowered, 8, source, source_length, "", &status);
    if (U_FAILURE(status)) {
        append_utf8(out, c);
        return;
    }
    for (int32_t i = 0; i < length;) {
        UChar32 code_point;
        U16_NEXT(lowered, i, length, code_point);
        append_utf8(out, static_cast<char32_t>(code_point));
    }
}

std::string unicode_lower(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    std::size_t pos = 0;
    while (pos < text.size()) {
        const auto byte = static_cast<unsigned char>(text[pos]);
        if (byte < 0x80) {
            out += static_cast<char>(byte >= 'A' && byte <= 'Z' ? byte + 32 : byte);
            ++pos;
            continue;
        }
        std::size_t length = 0;
        append_unicode_lower(out, utf8_decode_at(text, pos, length));
        pos += length;
    }
    return out;
}

}  // namespace brimlet
