#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "ui/views/common/pretty_json.hpp"

namespace brimlet {
namespace {

std::string dumped(std::string_view text) {
    return nlohmann::json::parse(text).dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
}

// nlohmann's own pretty dump, and every beginning of it: keys sorted and a key given twice shown once, numbers and
// escapes as it writes them, empty containers on one line.
TEST(PrettyJson, IsNlohmannsPrettyDumpAndEachBeginningOfIt) {
    const char* const texts[] = {
        "{}",
        "[]",
        "\"text\"",
        "-12",
        " true ",
        "null",
        R"({"b": 1, "a": [true, {}, [], null], "c": {"z": "", "y": [[1]]}})",
        R"({"dup": 1, "dup": 2, "k\"e\\y": "v\u0001\n\t/\u00e9\ud83d\ude00"})",
        R"([1.0, 1e20, -0.0, 1.5e-7, 100000000000000000000, 18446744073709551615, -9223372036854775808, 0.1])",
        "[[[[{\"a\": [[{}]]}]]]]",
    };
    for (const char* text : texts) {
        const std::string whole = dumped(text);
        EXPECT_EQ(pretty_json(text), whole) << text;
        for (std::size_t bytes = 0; bytes <= whole.size() + 2; ++bytes) {
            EXPECT_EQ(pretty_json_prefix(text, bytes), whole.substr(0, bytes)) << text << " at " << bytes;
        }
    }
}

TEST(PrettyJson, NoJsonGivesNothing) {
    for (const char* text : {"", "{", "[1,]", "nul", "{\"a\" 1}", "[1] 2", "\"\xFF\""}) {
        EXPECT_EQ(pretty_json(text), std::nullopt) << text;
        EXPECT_EQ(pretty_json_prefix(text, 10), std::nullopt) << text;
    }
}

// Each level's line is two spaces deeper: 24,000 levels would write more than a gigabyte, of which a beginning is
// written alone.
TEST(PrettyJson, ADeepNestingWritesOnlyTheBeginningAskedFor) {
    constexpr std::size_t depth = 24'000;
    const std::string text = std::string(depth, '[') + std::string(depth, ']');
    std::string expected;
    for (std::size_t level = 0; expected.size() < 300'000; ++level) {
        if (level > 0) expected += '\n';
        expected += std::string(2 * level, ' ') + '[';
    }
    EXPECT_EQ(pretty_json_prefix(text, 300'000), expected.substr(0, 300'000));
    // The end of a shallow nesting closes every level on its own line.
    EXPECT_EQ(pretty_json("[[[]]]"), "[\n  [\n    []\n  ]\n]");
}

}  // namespace
}  // namespace brimlet
