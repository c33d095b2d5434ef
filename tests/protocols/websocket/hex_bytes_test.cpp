/*
 * Checks both directions between hex text and bytes. parse_hex_bytes returns the bytes or the
 * token it refuses, and two formatters write bytes as text: spaced upper-case pairs for sent data,
 * an unbroken lower-case run with a length cap for received data.
 */
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "protocols/websocket/hex_bytes.hpp"

namespace brimlet {
namespace {

using Bytes = std::vector<std::uint8_t>;

TEST(HexBytes, ParseReadsPairsAndPrefixesAndRefusesTheRest) {
    struct Case {
        std::string text;
        Bytes bytes;
    };
    // Whitespace splits the text into tokens. A lone digit is a whole byte, so "0x7" gives 07 and
    // "4" gives 04, and a leading plus is ignored. Text without tokens is valid and gives no
    // bytes.
    const std::vector<Case> read = {
        {"48656c6c6f", {0x48, 0x65, 0x6C, 0x6C, 0x6F}},  // the placeholder's own form
        {"0x48 0x65", {0x48, 0x65}},
        {"0X4865 0x7", {0x48, 0x65, 0x07}},
        {"48 65 6c 6c 6f", {0x48, 0x65, 0x6C, 0x6C, 0x6F}},
        {"+a 00ff", {0x0A, 0x00, 0xFF}},
        {"0041", {0x00, 0x41}},
        {"4 +7f", {0x04, 0x7F}},
        {"   ", {}},
        {"", {}},
        {"\t01\n02\r\n03  ", {0x01, 0x02, 0x03}},
        {"0A\u30000B\u00A00C\u20290D", {0x0A, 0x0B, 0x0C, 0x0D}},  // ideographic, no-break and paragraph spaces
    };
    for (const auto& c : read) {
        auto bytes = parse_hex_bytes(c.text);
        ASSERT_TRUE(bytes) << c.text << " refused " << bytes.error().token;
        EXPECT_EQ(*bytes, c.bytes) << c.text;
    }
    // The first token that describes no bytes is named; nothing of the input is read then.
    const std::vector<std::pair<std::string, std::string>> refused = {
        {"41 4g 42", "4g"}, {"0x41 41 g 100", "g"}, {"100", "100"}, {"zz", "zz"}, {"+", "+"}, {"0x", "0x"},
        {"-1", "-1"},       {"+ - ++1", "+"},       {"ff\u00e9 ee", "ff\u00e9"},   {"12 345", "345"}, {"0x+1", "0x+1"},
    };
    for (const auto& [text, token] : refused) {
        auto bytes = parse_hex_bytes(text);
        ASSERT_FALSE(bytes) << text;
        EXPECT_EQ(bytes.error().token, token) << text;
    }
}

TEST(HexBytes, SentAndReceivedForms) {
    EXPECT_EQ(sent_binary_text({0x00, 0x0A, 0xFF}), "00 0A FF");
    EXPECT_EQ(sent_binary_text(*parse_hex_bytes("48 65 6c 6c 6f")), "48 65 6C 6C 6F");
    EXPECT_EQ(sent_binary_text(*parse_hex_bytes("+a ff")), "0A FF");
    EXPECT_EQ(sent_binary_text({}), "");

    EXPECT_EQ(received_binary_text(""), "");
    // The explicit length keeps the leading zero byte, at which a plain C string would end.
    EXPECT_EQ(received_binary_text(std::string("\x00\xde\xad", 3)), "00dead");
    std::string ab_pairs;
    for (int i = 0; i < 32; ++i) ab_pairs += "ab";
    // 32 bytes are still shown in full. The 33rd is not shown itself; it only adds the dots and
    // the total.
    const std::string thirty_two(32, '\xab');
    EXPECT_EQ(received_binary_text(thirty_two), ab_pairs);
    EXPECT_EQ(received_binary_text(thirty_two + "\x01"), ab_pairs + "... (33 bytes)");
}

}  // namespace
}  // namespace brimlet
