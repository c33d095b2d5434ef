#include "util/text_search.hpp"

#include <cstring>
#include <vector>

#include "util/ascii.hpp"

namespace brimlet {

namespace {

// Needles up to this long are looked for candidate by candidate, which is quicker on ordinary texts and still
// bounded by this many comparisons per byte of the text.
constexpr std::size_t short_needle = 32;

template <class Fold>
std::size_t find_short(std::string_view text, std::string_view needle, Fold fold) {
    const std::size_t end = text.size() - needle.size() + 1;  // candidate starts lie below
    const char first = needle.front();
    const char other_case = ascii_upper(first) != first ? ascii_upper(first) : first;
    const bool folds = fold('A') == 'a' && other_case != first;
    const char* data = text.data();
    // The next place of the first byte in each case, found again only once passed.
    auto next_of = [&](char c, std::size_t from) {
        const void* hit = from < end ? std::memchr(data + from, c, end - from) : nullptr;
        return hit ? static_cast<std::size_t>(static_cast<const char*>(hit) - data) : end;
    };
    std::size_t next_first = next_of(first, 0);
    std::size_t next_other = folds ? next_of(other_case, 0) : end;
    while (true) {
        const std::size_t i = std::min(next_first, next_other);
        if (i >= end) return std::string_view::npos;
        std::size_t k = 1;
        while (k < needle.size() && fold(data[i + k]) == needle[k]) ++k;
        if (k == needle.size()) return i;
        if (i == next_first) next_first = next_of(first, i + 1);
        if (i == next_other) next_other = next_of(other_case, i + 1);
    }
}

// Knuth, Morris and Pratt: each byte of the text is passed once, the needle falls back along its own borders.
template <class Fold>
std::size_t find_long(std::string_view text, std::string_view needle, Fold fold) {
    std::vector<std::size_t> border(needle.size(), 0);
    for (std::size_t i = 1, k = 0; i < needle.size(); ++i) {
        while (k > 0 && needle[i] != needle[k]) k = border[k - 1];
        if (needle[i] == needle[k]) ++k;
        border[i] = k;
    }
    for (std::size_t i = 0, k = 0; i < text.size(); ++i) {
        const char c = fold(text[i]);
        while (k > 0 && c != needle[k]) k = border[k - 1];
        if (c == needle[k]) ++k;
        if (k == needle.size()) return i + 1 - needle.size();
    }
    return std::string_view::npos;
}

template <class Fold>
std::size_t find(std::string_view text, std::string_view needle, Fold fold) {
    if (needle.empty()) return 0;
    if (needle.size() > text.size()) return std::string_view::npos;
    return needle.size() <= short_needle ? find_short(text, needle, fold) : find_long(text, needle, fold);
}

}  // namespace

std::size_t find_text(std::string_view text, std::string_view needle) {
    return find(text, needle, [](char c) { return c; });
}

std::size_t find_text_ascii_folded(std::string_view text, std::string_view needle_lower) {
    return find(text, needle_lower, [](char c) { return ascii_lower(c); });
}

}  // namespace brimlet
