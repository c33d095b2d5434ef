// The beginning of a JSON text's pretty form, read in one pass: the same text as nlohmann's parser and dump_pretty
// give, for every prefix length, and none for what they refuse.

#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "json/json.hpp"
#include "json/text_pretty_prefix.hpp"

namespace brimlet::json {
namespace {

// What the whole value written out and cut gives, or none.
std::optional<std::string> reference(const std::string& text, std::size_t bytes) {
    auto parsed = nlohmann::ordered_json::parse(text, nullptr, false);
    if (parsed.is_discarded()) return std::nullopt;
    return dump_pretty(parsed).substr(0, bytes);
}

void expect_like_reference(const std::string& text) {
    const auto whole = reference(text, std::string::npos);
    const std::size_t size = whole ? whole->size() : 0;
    for (std::size_t bytes : {std::size_t{0}, std::size_t{1}, std::size_t{7}, size / 2, size, size + 1, std::string::npos}) {
        EXPECT_EQ(text_to_pretty_prefix(text, bytes), reference(text, bytes)) << "text: " << text << " bytes: " << bytes;
    }
}

TEST(TextPrettyPrefix, ReadsAndWritesAsTheParserAndDumpPretty) {
    const std::vector<std::string> texts = {
        R"({"a":1})",
        R"( {"a" : [1, 2.5, -0, -0.0, 1e2, 1E-2, 18446744073709551615, 18446744073709551616, -9223372036854775809]} )",
        R"([[], {}, [ ], { }, [[[]]], {"x": {"y": {}}}])",
        R"("a\"b\\c\/d\b\f\n\r\t\u0000\u001f\u00e9\ud83d\ude00é")",
        R"(true)", R"(false)", R"(null)", R"(0)", R"(-12)", R"(3.25)", R"(1e-400)", R"(-1e-400)", R"(1.5e308)",
        "\xEF\xBB\xBF{\"bom\":true}",
        std::string("{\"a\":1}\0garbage", 15),
        std::string("[1, \0", 5),
        std::string("\0{}", 3),
        // Refused.
        "", " ", "{", "}", "[1,]", "[1 2]", "{\"a\" 1}", "{\"a\":}", "{1:2}", "01", "1.", ".5", "1e", "-", "+1",
        "tru", "nul", "True", "1e400", "-1e400", "[1e999]", std::string(400, '9'), "\"\\x\"", "\"\\u12\"",
        "\"\\ud83d\"", "\"\\ude00\"", "\"\\ud83d\\u0041\"", "\"a\tb\"", "\"\xC3\"", "\"\xED\xA0\x80\"", "\"\xF4\x90\x80\x80\"",
        "\xEF\xBB{}", "{} {}", "[1]]", "\"abc", "hello", "{\"a\":1,}",
    };
    for (const std::string& text : texts) expect_like_reference(text);
}

TEST(TextPrettyPrefix, AKeyGivenTwiceShowsBothMembers) {
    EXPECT_EQ(text_to_pretty_prefix(R"({"a":1,"a":2})", 100), "{\n  \"a\": 1,\n  \"a\": 2\n}");
}

TEST(TextPrettyPrefix, NestingHasNoLimit) {
    constexpr std::size_t depth = 300000;
    const std::string text = std::string(depth, '[') + std::string(depth, ']');
    const auto start = text_to_pretty_prefix(text, 12);
    ASSERT_TRUE(start);
    EXPECT_EQ(*start, "[\n  [\n    [\n");
    EXPECT_FALSE(text_to_pretty_prefix(text + "]", 12));
}

// Texts made at random from the pieces of JSON, many of them broken: every one is read as the parser reads it.
TEST(TextPrettyPrefix, RandomTextsMatchTheParser) {
    const std::vector<std::string> pieces = {
        "{", "}", "[", "]", ",", ":", " ", "\n", "\"k\"", "\"é\\n\"", "\"\\u00e9\"", "1", "-2.5", "3e2", "0", "true",
        "null", "false", "\"\"", "{}", "[]", "\"a\":", "1,", "\"\\ud83d\\ude00\"", "x",
    };
    std::mt19937 random(42);
    std::uniform_int_distribution<std::size_t> pick(0, pieces.size() - 1);
    std::uniform_int_distribution<int> length(1, 12);
    int valid = 0;
    for (int i = 0; i < 20000; ++i) {
        std::string text;
        for (int n = length(random); n > 0; --n) text += pieces[pick(random)];
        if (reference(text, 0)) ++valid;
        expect_like_reference(text);
        if (HasFailure()) return;
    }
    EXPECT_GT(valid, 100);  // the mix holds values, not only broken texts
}

}  // namespace
}  // namespace brimlet::json
