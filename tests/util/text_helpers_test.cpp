#include <gtest/gtest.h>

#include "util/base64.hpp"
#include "util/number_text.hpp"
#include "util/url_encoding.hpp"
#include "util/utf8.hpp"

namespace brimlet {
namespace {

TEST(NumberText, StrictUnsignedParsing) {
    struct Case {
        const char* text;
        std::optional<std::uint32_t> value;
    };
    for (const Case& c : {Case{"45", 45u}, Case{"+45", 45u}, Case{" 45", std::nullopt}, Case{"45s", std::nullopt},
                          Case{"-1", std::nullopt}, Case{"", std::nullopt}, Case{"+", std::nullopt},
                          Case{"4294967295", 4294967295u}, Case{"4294967296", std::nullopt}, Case{"1.5", std::nullopt}}) {
        EXPECT_EQ(parse_strict_unsigned<std::uint32_t>(c.text), c.value) << c.text;
    }
}

TEST(UrlEncoding, PercentEncodesAllButUnreserved) {
    EXPECT_EQ(percent_encode_component("a b&c=d~._-é"), "a%20b%26c%3Dd~._-%C3%A9");
    EXPECT_EQ(percent_encode_component("plain"), "plain");
}

TEST(UrlEncoding, AQueryKeepsWhatItMayHoldAsTyped) {
    EXPECT_EQ(percent_encode_query_text("to=http://x/y?z=1&q=a+b!$'()*,;@~"), "to=http://x/y?z=1&q=a+b!$'()*,;@~");
    EXPECT_EQ(percent_encode_query_text("a=%2F&b=50%&c={é} \"#"), "a=%2F&b=50%25&c=%7B%C3%A9%7D%20%22%23");
}

TEST(UrlEncoding, FormUrlencodedParse) {
    NameValuePairs expected{{"q", "a b!"}, {"empty", ""}, {"k", "v=w"}, {"bad", "\xEF\xBF\xBD"}, {"%zz", ""}};
    EXPECT_EQ(parse_form_urlencoded("q=a+b%21&&empty=&k=v=w&bad=%FF&%zz"), expected);
}

TEST(UrlEncoding, AbsoluteUrls) {
    for (const char* url : {"http://127.0.0.1:8080/x", "https://example.com", "mailto:a@b", "HTTP://h"}) {
        EXPECT_TRUE(is_absolute_url(url)) << url;
    }
    for (const char* url : {"example.com/x", "http://", "https://:80/", "http://h:99999/", "http://h:8x/", "://h", ""}) {
        EXPECT_FALSE(is_absolute_url(url)) << url;
    }
}

TEST(UrlEncoding, StripUrlBlanksKeepsWhatAParserReads) {
    EXPECT_EQ(strip_url_blanks(" \x01https://h/p?a=1\r\n"), "https://h/p?a=1");
    EXPECT_EQ(strip_url_blanks("https://h/\tp?a=\n1 2"), "https://h/p?a=1 2");
    EXPECT_EQ(strip_url_blanks(" \t\n"), "");
}

TEST(Base64, DecodesCanonicalInputOnly) {
    EXPECT_EQ(base64_decode("aGVsbG8="), std::optional<std::string>("hello"));
    EXPECT_EQ(base64_decode(""), std::optional<std::string>(""));
    for (const char* bad : {"aGVsbG8", "aGVsbG9=", "a===", "aG!s", "=AAA"}) {
        EXPECT_EQ(base64_decode(bad), std::nullopt) << bad;
    }
}

TEST(Utf8, TrimAndBoundaries) {
    EXPECT_EQ(trim_unicode_space("\u00a0\t x \u3000"), "x");
    std::string text = "ab\u00e9";  // é is two bytes at offset 2
    EXPECT_EQ(utf8_floor_boundary(text, 3), 2u);
    EXPECT_EQ(utf8_floor_boundary(text, 4), 4u);
}

}  // namespace
}  // namespace brimlet
