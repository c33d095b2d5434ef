#include "ui/views/common/response_search.hpp"

#include <string>

#include <unicode/uchar.h>
#include <unicode/ustring.h>

#include "util/utf8.hpp"

namespace brimlet {

namespace {

// Full lower-casing of one character (one may become several).
void append_lower(std::string& out, char32_t c) {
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

// The lower-cased text, with, for each of its bytes, the offset of the original character it came from.
struct Lowered {
    std::string text;
    std::vector<std::size_t> origin;
};

Lowered lower_with_origins(std::string_view text) {
    Lowered lowered;
    lowered.text.reserve(text.size());
    lowered.origin.reserve(text.size());
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t length = 0;
        char32_t c = utf8_decode_at(text, pos, length);
        std::size_t before = lowered.text.size();
        append_lower(lowered.text, c);
        lowered.origin.insert(lowered.origin.end(), lowered.text.size() - before, pos);
        pos += length;
    }
    return lowered;
}

}  // namespace

std::vector<std::size_t> find_search_matches(std::string_view text, std::string_view needle) {
    std::vector<std::size_t> matches;
    if (needle.empty()) return matches;
    Lowered haystack = lower_with_origins(text);
    std::string lowered_needle = lower_with_origins(needle).text;
    std::size_t start = 0;
    while (start <= haystack.text.size()) {
        std::size_t found = haystack.text.find(lowered_needle, start);
        if (found == std::string::npos) break;
        matches.push_back(haystack.origin[found]);
        std::size_t length = 0;
        utf8_decode_at(haystack.text, found, length);
        start = found + length;
    }
    return matches;
}

}  // namespace brimlet
