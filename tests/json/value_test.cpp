/*
 * Reads JSON texts into json::Value and checks the value through what it writes back. Most tests
 * parse a text, write it with append_value or value_to_pretty, and compare the result with a fixed
 * string. Two others use a stronger witness: random token sequences are judged by nlohmann's
 * accept, and each pretty prefix is compared with the whole pretty text. The remaining checks
 * cover error messages with their positions, the nesting limit and values built from
 * json::Content.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "json/json.hpp"
#include "json/value_codec.hpp"
#include "json/value.hpp"
#include "json/value_prefix.hpp"

namespace brimlet {
namespace {

// The compact form, written as the program writes a value into a response's text.
std::string compact(const json::Value& value) {
    std::string out;
    // An indent of -1 selects the form on one line, without spaces; the last argument is the
    // starting depth.
    json::append_value(out, value, -1, 0);
    return out;
}

// A failed read is reported with the reader's message and gives an empty string, so the calling
// loop goes on to its next row. ASSERT_TRUE can't be used here, because it returns nothing from a
// function that must return a string.
std::string normal(std::string_view text) {
    auto value = json::parse<json::Value>(text);
    EXPECT_TRUE(value) << text << ": " << (value ? "" : json::error_text(value.error()));
    return value ? compact(*value) : std::string();
}

TEST(JsonValue, IsHeldInNormalForm) {
    struct Case {
        std::string_view text;
        std::string_view compact;
    };
    // An integer keeps its digits even beyond 64 bits, while a fraction or an exponent makes the
    // number a double: 12345678901234567890123e0 comes back as 1.2345678901234568e22, and 1e2 as
    // 100.0. Minus zero is written -0.0, so its sign is kept.
    const Case cases[] = {
        {R"({"b": 1, "a": 2})", R"({"a":2,"b":1})"},
        {R"({"a": 1, "a": 2, "A": 0})", R"({"A":0,"a":2})"},  // the last of a repeated key, upper case first
        {"[1e2, 1.50, -0, 0.1, 2.5e-7]", "[100.0,1.5,-0.0,0.1,2.5e-7]"},
        {"18446744073709551615", "18446744073709551615"},
        {"-9223372036854775808", "-9223372036854775808"},
        {"123456789012345678901234567890", "123456789012345678901234567890"},
        {"-98765432109876543210", "-98765432109876543210"},
        {"[12345678901234567890123e0]", "[1.2345678901234568e22]"},
        {" \"tab\\t \\u00e9 \\u0001\" ", R"("tab\t é \u0001")"},
        {"[true, false, null, {}, []]", "[true,false,null,{},[]]"},
    };
    for (const Case& c : cases) EXPECT_EQ(normal(c.text), c.compact) << c.text;
}

// Members come out sorted by key, so "z", first in the text, is written last. Empty arrays and
// objects stay on one line.
TEST(JsonValue, PrettyFormIndentsByTwoWithoutATrailingLineBreak) {
    auto value = json::parse<json::Value>(R"({"z":[1,{"y":null}],"e":{},"a":[]})");
    ASSERT_TRUE(value);
    EXPECT_EQ(json::value_to_pretty(*value),
              "{\n  \"a\": [],\n  \"e\": {},\n  \"z\": [\n    1,\n    {\n      \"y\": null\n    }\n  ]\n}");
}

TEST(JsonValue, FailuresCarryTheReadersMessageAndPosition) {
    struct Case {
        std::string_view text;
        std::string_view message;
    };
    // Lines count from 1, and the column is that of the last character looked at: in {"a": } the
    // closing brace is the seventh. Empty input has looked at nothing and gives column 0.
    const Case cases[] = {
        {"", "EOF while parsing a value at line 1 column 0"},
        {"{\"a\": }", "expected value at line 1 column 7"},
        {"[1,]", "trailing comma at line 1 column 4"},
        {"{\"a\":1}\n{}", "trailing characters at line 2 column 1"},
        {"{'a':1}", "key must be a string at line 1 column 2"},
        {"1e999", "number out of range at line 1 column 5"},
    };
    for (const Case& c : cases) {
        auto value = json::parse<json::Value>(c.text);
        ASSERT_FALSE(value) << c.text;
        EXPECT_EQ(json::error_text(value.error()), c.message) << c.text;
    }
    // The limit lies between 127 nested arrays, which are read, and 128, which are refused.
    std::string deep(128, '[');
    auto value = json::parse<json::Value>(deep + std::string(128, ']'));
    ASSERT_FALSE(value);
    EXPECT_TRUE(value.error().message == "recursion limit exceeded");
    EXPECT_TRUE(json::parse<json::Value>(std::string(127, '[') + std::string(127, ']')));
}

TEST(JsonValue, ReadsFromHeldContentToo) {
    auto content = json::parse<json::Content>(R"({"b":[1,-2,1.5],"a":"x"})");
    ASSERT_TRUE(content);
    EXPECT_EQ(compact(json::value_from_content(*content)), R"({"a":"x","b":[1,-2,1.5]})");
}

// Random token sequences: a Value reads exactly what a conforming parser accepts, and its compact form reads back
// to the same value.
TEST(JsonValue, ReadsExactlyValidJsonAndRoundTrips) {
    // Some tokens are broken on purpose: 01, a lone minus and a lone quote, which can also pair
    // with a later one and turn the tokens between them into string content.
    static const std::vector<std::string> tokens = {
        "{", "}", "[", "]", ",", ":", "\"a\"", "\"b\"", "0", "-1", "1.5", "1e2", "123456789012345678901234",
        "true", "null", " ", "\"", "01", "-", "\"\\ud83d\\ude00\"", "\"\\u0001\""};
    std::mt19937 random(2024);
    int accepted = 0;
    for (int round = 0; round < 20000; ++round) {
        std::string text;
        // One to ten tokens, so the nesting stays far below the reader's limit and can't cause a
        // difference from nlohmann's parser.
        const int count = 1 + static_cast<int>(random() % 10);
        for (int i = 0; i < count; ++i) text += tokens[random() % tokens.size()];
        auto read = json::parse<json::Value>(text);
        ASSERT_EQ(static_cast<bool>(read), nlohmann::json::accept(text)) << text;
        if (!read) continue;
        ++accepted;
        auto again = json::parse<json::Value>(compact(*read));
        ASSERT_TRUE(again) << text;
        EXPECT_EQ(*again, *read) << text;
        EXPECT_EQ(json::parse<json::Value>(json::value_to_pretty(*read)).value(), *read) << text;
    }
    // Guards against a token mix so broken that the round trip is hardly ever reached.
    EXPECT_GT(accepted, 500);
}

TEST(JsonValue, APrettyPrefixIsTheBeginningOfThePrettyText) {
    auto value = json::parse<json::Value>(R"({"a": [1, {"b": "x\u00e9", "c": []}, null], "d": {}, "e": [[true]]})");
    ASSERT_TRUE(value);
    const std::string whole = json::value_to_pretty(*value);
    // A prefix may run past the bound but must not fall short of it, unless the whole text is
    // shorter. The two sizes beyond the end check that case.
    for (std::size_t bytes = 0; bytes <= whole.size() + 2; ++bytes) {
        const std::string start = json::value_to_pretty_prefix(*value, bytes);
        EXPECT_TRUE(whole.starts_with(start)) << bytes << ": " << start;
        EXPECT_GE(start.size(), std::min(bytes, whole.size())) << bytes;
    }
    EXPECT_EQ(json::value_to_pretty_prefix(*value, whole.size()), whole);

    // A large array stops being written just past the bound.
    json::Value large{json::Value::Array(200'000, json::Value{json::Value::Integer{"12345"}})};
    // Each element takes nine bytes with its line break, indent and comma, so the whole text is
    // about 1.8 million bytes. The upper bound below allows less than 100 bytes of overshoot,
    // which a prefix ending at an element boundary meets.
    const std::string start = json::value_to_pretty_prefix(large, 1000);
    EXPECT_GE(start.size(), 1000u);
    EXPECT_LT(start.size(), 1100u);
    EXPECT_TRUE(json::value_to_pretty(large).starts_with(start));
}

}  // namespace
}  // namespace brimlet
