#include <gtest/gtest.h>

#include <string>

#include "util/utf8.hpp"

namespace brimlet {
namespace {

using namespace std::string_literals;

const std::string replacement = "\xEF\xBF\xBD";

std::string encoded(char32_t c) {
    std::string out = "<";
    append_utf8(out, c);
    return out.substr(1);
}

TEST(Utf8, EncodesEveryLengthAtItsBounds) {
    struct Case {
        char32_t code_point;
        std::string bytes;
    };
    for (const Case& c : {Case{0x00, "\0"s}, Case{0x41, "A"}, Case{0x7F, "\x7F"}, Case{0x80, "\xC2\x80"},
                          Case{0xE9, "\xC3\xA9"}, Case{0x7FF, "\xDF\xBF"}, Case{0x800, "\xE0\xA0\x80"},
                          Case{0x20AC, "\xE2\x82\xAC"}, Case{0xD7FF, "\xED\x9F\xBF"}, Case{0xE000, "\xEE\x80\x80"},
                          Case{0xFFFF, "\xEF\xBF\xBF"}, Case{0x10000, "\xF0\x90\x80\x80"},
                          Case{0x1F600, "\xF0\x9F\x98\x80"}, Case{0x10FFFF, "\xF4\x8F\xBF\xBF"}}) {
        EXPECT_EQ(encoded(c.code_point), c.bytes) << std::hex << static_cast<std::uint32_t>(c.code_point);
    }
}

TEST(Utf8, SurrogatesAndValuesBeyondUnicodeBecomeTheReplacementCharacter) {
    for (char32_t c : {char32_t{0xD800}, char32_t{0xDBFF}, char32_t{0xDC00}, char32_t{0xDFFF}, char32_t{0x110000},
                       char32_t{0x1FFFFF}, char32_t{0xFFFFFFFF}}) {
        EXPECT_EQ(encoded(c), replacement) << std::hex << static_cast<std::uint32_t>(c);
    }
}

TEST(Utf8, EveryScalarValueRoundTripsThroughTheValidatorAndTheDecoder) {
    std::string out;
    for (char32_t c = 0; c <= 0x10FFFF; ++c) {
        if (c >= 0xD800 && c <= 0xDFFF) continue;
        out.clear();
        append_utf8(out, c);
        std::size_t length = 0;
        ASSERT_TRUE(is_valid_utf8(out)) << std::hex << static_cast<std::uint32_t>(c);
        ASSERT_EQ(utf8_decode_at(out, 0, length), c);
        ASSERT_EQ(length, out.size());
    }
}

TEST(Utf8, ValidatorAcceptsWellFormedText) {
    for (const std::string& text :
         {""s, "plain"s, "a\0b"s, "\xC3\xA9t\xC3\xA9"s, "\xE2\x82\xAC"s, "\xF0\x9F\x98\x80"s, "\xED\x9F\xBF"s,
          "\xEE\x80\x80"s, "\xF4\x8F\xBF\xBF"s, "eight ascii bytes then \xE2\x82\xAC and more ascii after it"s}) {
        EXPECT_TRUE(is_valid_utf8(text)) << text;
    }
}

TEST(Utf8, ValidatorRejectsMalformedText) {
    struct Case {
        const char* why;
        std::string text;
    };
    for (const Case& c : {
             Case{"overlong 2", "\xC0\x80"}, Case{"overlong 2", "\xC1\xBF"}, Case{"overlong 3", "\xE0\x9F\xBF"},
             Case{"overlong 4", "\xF0\x8F\xBF\xBF"}, Case{"surrogate", "\xED\xA0\x80"},
             Case{"surrogate", "\xED\xBF\xBF"}, Case{"above U+10FFFF", "\xF4\x90\x80\x80"},
             Case{"above U+10FFFF", "\xF5\x80\x80\x80"}, Case{"five bytes", "\xF8\x88\x80\x80\x80"},
             Case{"truncated 2", "\xC3"}, Case{"truncated 3", "\xE2\x82"}, Case{"truncated 4", "\xF0\x9F\x98"},
             Case{"truncated after ascii", "abcdefgh\xE2\x82"}, Case{"missing continuation", "\xC3" "A"},
             Case{"stray continuation", "\x80"}, Case{"stray continuation", "abcdefghij\xBFk"},
             Case{"never in UTF-8", "\xFF"}, Case{"never in UTF-8", "\xFE"}}) {
        EXPECT_FALSE(is_valid_utf8(c.text)) << c.why;
    }
}

}  // namespace
}  // namespace brimlet
