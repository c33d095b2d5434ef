/*
 * Compares the JSON reader with nlohmann's own parser on random token sequences, then checks
 * truncated input and the handling of order, large numbers and duplicate keys. Values are read
 * into ordered_json, so that member order can be observed.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "json/json.hpp"

namespace brimlet {
namespace {

using Any = nlohmann::ordered_json;

// Random token sequences: the reader must accept exactly what a conforming parser accepts.
TEST(JsonReaderFuzz, AcceptsExactlyValidJson) {
    // Mixes whole tokens with broken ones, such as an unfinished number or half a surrogate pair,
    // so that both outcomes occur.
    static const std::vector<std::string> tokens = {
        "{", "}", "[", "]", ",", ":", "\"a\"", "\"\\u00e9\\n\"", "0", "-1", "1.5", "true", "false", "null",
        " ", "\"", "\\", "01", "1.", "-", "\"\\ud83d\\ude00\"", "\"\\ud83d\"", "tru", "\t\n"};
    std::mt19937 random(12345);
    int accepted = 0;
    for (int round = 0; round < 20000; ++round) {
        std::string text;
        const int count = 1 + static_cast<int>(random() % 12);
        for (int i = 0; i < count; ++i) text += tokens[random() % tokens.size()];
        // Serves as the reference verdict for the same text.
        const bool valid = nlohmann::json::accept(text);
        json::Expected<Any> read;
        ASSERT_NO_THROW(read = json::parse<Any>(text)) << text;
        EXPECT_EQ(static_cast<bool>(read), valid) << text << (read ? "" : " -> " + json::error_text(read.error()));
        if (read) {
            ++accepted;
            EXPECT_EQ(*read, Any::parse(text)) << text;
        } else {
            EXPECT_GE(read.error().line, 1u) << text;
        }
    }
    // Fails if too few sequences were valid to make the value comparison meaningful.
    EXPECT_GT(accepted, 500);
}

TEST(JsonReaderFuzz, TruncatedValuesFail) {
    const std::string text = R"({"a":[1,-2,3.5e1,true,false,null,"x\u00e9\n",{"b":{}}],"c":[]})";
    // Excludes the full length, which is valid and checked after the loop.
    for (std::size_t length = 0; length < text.size(); ++length) {
        auto read = json::parse<Any>(text.substr(0, length));
        ASSERT_FALSE(read) << text.substr(0, length);
        EXPECT_GE(read.error().line, 1u);
    }
    EXPECT_TRUE(json::parse<Any>(text));
}

TEST(JsonReaderFuzz, ValuesKeepOrderNumbersAndLastDuplicate) {
    auto read = json::parse<Any>(R"({"z":1,"a":-1,"m":1.5,"z":18446744073709551615})");
    ASSERT_TRUE(read);
    // The repeated z keeps its first place but takes the last value, 2^64 - 1, which must survive
    // as an unsigned integer without rounding.
    EXPECT_EQ(json::dump_compact(*read), R"({"z":18446744073709551615,"a":-1,"m":1.5})");
    auto plain = json::parse<nlohmann::json>(R"({"z":1,"a":2})");
    ASSERT_TRUE(plain);
    EXPECT_EQ((*plain)["z"], 1);
}

}  // namespace
}  // namespace brimlet
