/*
 * Checks that `find_header` gives the value of the first header whose name matches without regard
 * to ASCII case, and nullptr when none does.
 */
#include <gtest/gtest.h>

#include "data/header_lookup.hpp"

namespace brimlet {
namespace {

TEST(HeaderLookup, FindsTheFirstHeaderOfANameInAnyAsciiCase) {
    const HeaderList headers{{"Accept", "a"}, {"content-TYPE", "first"}, {"Content-Type", "second"}, {"X-\xC3\x84", "u"}};
    ASSERT_NE(find_header(headers, "content-type"), nullptr);
    EXPECT_EQ(*find_header(headers, "Content-Type"), "first");
    EXPECT_EQ(*find_header(headers, "ACCEPT"), "a");
    EXPECT_EQ(find_header(headers, "Expect"), nullptr);
    EXPECT_EQ(find_header(headers, "content-typ"), nullptr);
    // Only ASCII letters fold: other bytes must match.
    EXPECT_NE(find_header(headers, "x-\xC3\x84"), nullptr);
    // C3 84 and C3 A4 are Ä and ä in UTF-8, a pair that differs only by case.
    EXPECT_EQ(find_header(headers, "x-\xC3\xA4"), nullptr);
    EXPECT_EQ(find_header({}, "accept"), nullptr);
}

}  // namespace
}  // namespace brimlet
