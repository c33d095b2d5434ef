#include <gtest/gtest.h>

#include "support/peak_memory.hpp"
#include "ui/views/common/response_display.hpp"
#include "ui/views/common/response_search.hpp"
#include "util/base64.hpp"

namespace brimlet {
namespace {

HttpResponse response_with(std::string content_type, std::string body, BodyEncoding encoding = BodyEncoding::Text) {
    HttpResponse response;
    if (!content_type.empty()) response.headers.emplace_back("Content-Type", std::move(content_type));
    response.size = body.size();
    response.body = std::move(body);
    response.body_encoding = encoding;
    return response;
}

// A JSON text of exactly `size` bytes.
std::string json_of_size(std::size_t size) {
    std::string body = "{\"a\":\"";
    body += std::string(size - body.size() - 2, 'x');
    return body + "\"}";
}

TEST(ResponseDisplay, JsonIsPrettyPrintedBelowTheLimit) {
    EXPECT_EQ(prepare_response_display(response_with("application/json", "{\"b\":1,\"a\":[true,{}]}")).text,
              "{\n  \"a\": [\n    true,\n    {}\n  ],\n  \"b\": 1\n}");
    std::string under = json_of_size(49'999);
    std::string at = json_of_size(50'000);
    EXPECT_NE(prepare_response_display(response_with("application/json", under)).text, under);
    EXPECT_EQ(prepare_response_display(response_with("application/json", at)).text, at);
    EXPECT_EQ(prepare_response_display(response_with("application/json; charset=utf-8", "{bad")).text, "{bad");
}

// A small answer nested deeply: its pretty form would grow with the square of the depth (over a gigabyte here), of
// which the viewer shows the beginning; preparing the display costs that beginning.
TEST(ResponseDisplay, ADeeplyNestedJsonAnswerCostsWhatIsShown) {
    constexpr std::size_t depth = 24'000;
    const HttpResponse nested =
        response_with("application/json", std::string(depth, '[') + std::string(depth, ']'));
    ASSERT_LT(nested.body.size(), json_pretty_print_limit);
    std::string lines;
    for (std::size_t level = 0; lines.size() < display_text_limit; ++level) {
        if (level > 0) lines += '\n';
        lines += std::string(2 * level, ' ') + '[';
    }

    test::PeakMemory peak;
    const ResponseDisplay display = prepare_response_display(nested);
    EXPECT_LT(peak.added_bytes(), 128u << 20);
    EXPECT_TRUE(display.cut);
    EXPECT_EQ(display.text, lines.substr(0, display_text_limit) + "\n\n--- Response truncated (48000 bytes total) ---");
}

// The copy of a cut answer is its whole pretty form, unless that would be huge: a deep nesting's is the body as it
// came, at the cost of the body.
TEST(ResponseDisplay, TheWholeTextOfADeepNestingIsItsBody) {
    constexpr std::size_t depth = 24'000;
    const std::string body = std::string(depth, '[') + std::string(depth, ']');
    test::PeakMemory peak;
    EXPECT_EQ(whole_response_text(response_with("application/json", body)), body);
    EXPECT_LT(peak.added_bytes(), 128u << 20);
    EXPECT_EQ(whole_response_text(response_with("application/json", R"({"b":1,"a":[2]})")),
              "{\n  \"a\": [\n    2\n  ],\n  \"b\": 1\n}");
}

TEST(ResponseDisplay, ContentTypeAndImages) {
    EXPECT_EQ(prepare_response_display(response_with("", "x")).content_type, "unknown");
    ResponseDisplay svg = prepare_response_display(response_with("image/svg+xml", "<svg/>"));
    EXPECT_EQ(svg.text, "<svg/>");
    EXPECT_FALSE(svg.image);
    // The notice counts the picture's bytes.
    ResponseDisplay png = prepare_response_display(response_with("image/png", "\x89PNG\r\n\x1a\n", BodyEncoding::Base64));
    EXPECT_EQ(png.text, "[Image: 8 bytes, base64 decoded for preview]");
    EXPECT_TRUE(png.image);
    // Other bytes show as their Base64 text.
    ResponseDisplay zip = prepare_response_display(response_with("application/zip", "PK\x03\x04", BodyEncoding::Base64));
    EXPECT_EQ(zip.text, "UEsDBA==");
    EXPECT_FALSE(zip.image);
}

TEST(ResponseDisplay, LongTextsAreCutWithANotice) {
    std::string exact(200'000, 'a');
    EXPECT_EQ(prepare_response_display(response_with("text/plain", exact)).text, exact);
    HttpResponse long_response = response_with("text/plain", std::string(300'000, 'a'));
    EXPECT_EQ(prepare_response_display(long_response).text,
              exact + "\n\n--- Response truncated (300000 bytes total) ---");
    // The cut counts characters, so a multi-byte character is never split.
    const std::string before_cut(199'999, 'a');
    HttpResponse wide = response_with("text/plain", before_cut + "\u00e9\u00e9" + std::string(10, 'b'));
    std::string shown = prepare_response_display(wide).text;
    EXPECT_EQ(shown.substr(0, 200'001), before_cut + "\u00e9");
}

TEST(ResponseDisplay, LongBinaryBodiesShowTheStartOfTheirBase64Text) {
    const HttpResponse bytes = response_with("application/octet-stream", std::string(200'000, '\xFB'), BodyEncoding::Base64);
    const std::string whole = base64_encode(bytes.body);
    ResponseDisplay display = prepare_response_display(bytes);
    EXPECT_TRUE(display.cut);
    EXPECT_EQ(display.text, whole.substr(0, 200'000) + "\n\n--- Response truncated (200000 bytes total) ---");
    EXPECT_EQ(whole_response_text(bytes), whole);
}

TEST(ResponseSearch, OverlappingCaseInsensitiveMatches) {
    EXPECT_EQ(find_search_matches("aaaa", "aa"), (std::vector<std::size_t>{0, 1, 2}));
    EXPECT_EQ(find_search_matches("Hello HELLO", "hello"), (std::vector<std::size_t>{0, 6}));
    EXPECT_TRUE(find_search_matches("abc", "").empty());
    // Positions are offsets into the original text, also after characters whose lower case is longer.
    EXPECT_EQ(find_search_matches("\u0130x \u00c9t\u00e9", "\u00e9"), (std::vector<std::size_t>{4, 7}));
}

}  // namespace
}  // namespace brimlet
