#include "util/unicode_case.hpp"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/ustring.h>
#include <unicode/unistr.h>

#include "util/ascii.hpp"
#include "util/text_search.hpp"
#include "util/utf8.hpp"

namespace brimlet {

std::string unicode_lower(std::string_view text) {
    bool ascii = true;
    for (char c : text) ascii = ascii && static_cast<unsigned char>(c) < 0x80;
    if (ascii) return ascii_to_lower(text);
    icu::UnicodeString unicode =
        icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
    unicode.toLower(icu::Locale::getRoot());
    std::string out;
    unicode.toUTF8String(out);
    return out;
}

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

std::string unicode_upper(std::string_view text) {
    icu::UnicodeString unicode =
        icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
    unicode.toUpper(icu::Locale::getRoot());
    std::string out;
    unicode.toUTF8String(out);
    return out;
}

namespace {

// Eight bytes at a time: a search looks through megabytes of stored text for every keystroke.
bool is_ascii(std::string_view text) {
    constexpr std::uint64_t high_bits = 0x8080808080808080ULL;
    const char* data = text.data();
    std::size_t i = 0;
    for (; i + 32 <= text.size(); i += 32) {
        std::uint64_t words[4];
        std::memcpy(words, data + i, sizeof words);
        if ((words[0] | words[1] | words[2] | words[3]) & high_bits) return false;
    }
    for (; i < text.size(); ++i) {
        if (static_cast<unsigned char>(data[i]) >= 0x80) return false;
    }
    return true;
}

// Two characters lower to ASCII letters: KELVIN SIGN to "k" and LATIN CAPITAL I WITH DOT to "i" with a combining
// dot; a text holding either takes the full path.
bool lowers_into_ascii(std::string_view text) {
    return text.find("\xE2\x84\xAA") != std::string_view::npos || text.find("\xC4\xB0") != std::string_view::npos;
}

}  // namespace

bool lower_contains(std::string_view text, std::string_view needle_lower) {
    if (is_ascii(needle_lower) && !lowers_into_ascii(text)) {
        return find_text_ascii_folded(text, needle_lower) != std::string_view::npos;
    }
    // ASCII text lowers to ASCII text, which holds no other character.
    if (is_ascii(text)) return false;
    return find_text(unicode_lower(text), needle_lower) != std::string_view::npos;
}

}  // namespace brimlet
