#include <gtest/gtest.h>

#include "util/text_search.hpp"
#include "util/unicode_case.hpp"

namespace brimlet {
namespace {

TEST(UnicodeCase, LowerAndUpperAreFullAndLocaleFree) {
    EXPECT_EQ(unicode_lower("ABC \xc3\x89T\xc3\x89"), "abc \xc3\xa9t\xc3\xa9");
    EXPECT_EQ(unicode_upper("stra\xc3\x9f" "e"), "STRASSE");
    EXPECT_EQ(unicode_upper("csv"), "CSV");
}

TEST(UnicodeCase, LowerContainsMatchesWhatFullLowerCasingWouldFind) {
    struct Case {
        std::string text;
        std::string needle;
        bool found;
    };
    const Case cases[] = {
        {"GET https://Example.COM/path", "example.com", true},
        {"abc", "abcd", false},
        {"aaaaab", "aab", true},
        {"AaAaAb", "aab", true},
        {"no match here", "xyz", false},
        {"", "", true},
        {"anything", "", true},
        {"\xc3\x89T\xc3\x89", "\xc3\xa9t\xc3\xa9", true},     // non-ASCII needle: full path
        {"temp 5\xe2\x84\xaa", "5k", true},                    // KELVIN SIGN lowers to k
        {"x_y", "x%y", false},                                 // no wildcards here
        {"tail match AB", "ab", true},
    };
    for (const auto& c : cases) EXPECT_EQ(lower_contains(c.text, c.needle), c.found) << c.text << " / " << c.needle;
}

// A non-ASCII needle is found wherever its other case stands in a long ASCII text, word boundaries included.
TEST(UnicodeCase, ANonAsciiNeedleIsFoundAtEveryPlace) {
    for (std::size_t at : {0u, 7u, 8u, 31u, 32u, 33u, 63u, 100u}) {
        std::string text(100, 'a');
        text.insert(at, "\xc3\x89");  // É
        EXPECT_TRUE(lower_contains(text, "\xc3\xa9")) << at;
        EXPECT_FALSE(lower_contains(std::string(at + 40, 'e'), "\xc3\xa9")) << at;
    }
}

TEST(UnicodeCase, LongTextsWithManyNearMissesStayLinear) {
    std::string text(1 << 20, 'a');
    text += "ab";
    EXPECT_TRUE(lower_contains(text, "aab"));
    EXPECT_FALSE(lower_contains(std::string(1 << 20, 'A'), "ab"));
    // Long needles that almost match at every place.
    std::string needle(100'000, 'a');
    needle += 'b';
    std::string folded_match(1 << 20, 'A');
    folded_match += 'B';
    EXPECT_TRUE(lower_contains(folded_match, needle));
    EXPECT_FALSE(lower_contains(std::string(1 << 20, 'A'), needle));
    std::string unicode_text = "\xC3\x84";
    unicode_text.append(1 << 20, 'A');
    EXPECT_FALSE(lower_contains(unicode_text, "\xC3\xA4" + needle));
}

TEST(UnicodeCase, FindTextFindsTheFirstPlace) {
    struct Case {
        std::string_view text;
        std::string needle;
        std::size_t exact;
        std::size_t folded;
    };
    const std::size_t none = std::string_view::npos;
    const std::string long_needle = "abab" + std::string(40, 'x') + "ab";
    const std::string long_text = "xxABABab" + std::string(40, 'x') + "ab" + "abab" + std::string(40, 'x') + "ab";
    const Case cases[] = {
        {"", "", 0, 0},
        {"abc", "", 0, 0},
        {"", "a", none, none},
        {"xAbab", "ab", 3, 1},
        {"aaab", "aab", 1, 1},
        {long_text, long_needle, 50, 4},
        {std::string_view(long_text).substr(0, 40), long_needle, none, none},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(find_text(c.text, c.needle), c.exact) << c.text << " / " << c.needle;
        EXPECT_EQ(find_text_ascii_folded(c.text, c.needle), c.folded) << c.text << " / " << c.needle;
    }
}

}  // namespace
}  // namespace brimlet
