/*
 * Finds case-insensitive matches by lower-casing both texts and searching the results byte by
 * byte. Lower-casing can change a character's byte length, so an offset in the lowered text is
 * translated back through a per-byte table before it is returned.
 */
#include "ui/views/common/response_search.hpp"

#include <string>

#include "util/unicode_case.hpp"
#include "util/utf8.hpp"

namespace brimlet {

namespace {

// The lower-cased text, with, for each of its bytes, the offset of the original character it came from.
struct Lowered {
    std::string text;
    // Same length as `text`, so an offset found there can index it directly.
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
        append_unicode_lower(lowered.text, c);
        // One entry per byte written. A Kelvin sign (three bytes) followed by "x" lowers to "kx"
        // with origins 0 and 3.
        lowered.origin.insert(lowered.origin.end(), lowered.text.size() - before, pos);
        // The loop advances only by this length, so the decoder must report at least one byte.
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
        // Steps over one lowered character, not the whole match: "aa" in "aaa" is found at 0 and
        // 1.
        start = found + length;
    }
    return matches;
}

}  // namespace brimlet
