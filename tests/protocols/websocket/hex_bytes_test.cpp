#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "protocols/websocket/hex_bytes.hpp"

namespace brimlet {
namespace {

using Bytes = std::vector<std::uint8_t>;

TEST(HexBytes, ParseSkipsTokensThatDoNotRead) {
    struct Case {
        std::string text;
        Bytes bytes;
    };
    const std::vector<Case> cases = {
        {"0x41 41 g 100 +7f -1 4", {0x41, 0x7F, 0x04}},
        {"48 65 6c 6c 6f", {0x48, 0x65, 0x6C, 0x6C, 0x6F}},
        {"+a 00ff", {0x0A, 0xFF}},
        {"0041", {0x41}},
        {"   ", {}},
        {"zz", {}},
        {"", {}},
        {"+ - ++1 1+", {}},
        {"\t01\n02\r\n03  ", {0x01, 0x02, 0x03}},
        {"0A\u30000B\u00A00C\u20290D", {0x0A, 0x0B, 0x0C, 0x0D}},  // ideographic, no-break and paragraph spaces
        {"ff\u00e9 ee", {0xEE}},
    };
    for (const auto& c : cases) EXPECT_EQ(parse_hex_bytes(c.text), c.bytes) << c.text;
}

TEST(HexBytes, SentAndReceivedForms) {
    EXPECT_EQ(hex_byte_strings({0x00, 0x0A, 0xFF}), (std::vector<std::string>{"00", "0A", "FF"}));
    EXPECT_EQ(sent_binary_text(parse_hex_bytes("48 65 6c 6c 6f")), "48 65 6C 6C 6F");
    EXPECT_EQ(sent_binary_text(parse_hex_bytes("+a 00ff")), "0A FF");
    EXPECT_EQ(sent_binary_text({}), "");

    EXPECT_EQ(received_binary_text(""), "");
    EXPECT_EQ(received_binary_text(std::string("\x00\xde\xad", 3)), "00dead");
    std::string ab_pairs;
    for (int i = 0; i < 32; ++i) ab_pairs += "ab";
    const std::string thirty_two(32, '\xab');
    EXPECT_EQ(received_binary_text(thirty_two), ab_pairs);
    EXPECT_EQ(received_binary_text(thirty_two + "\x01"), ab_pairs + "... (33 bytes)");
}

}  // namespace
}  // namespace brimlet
