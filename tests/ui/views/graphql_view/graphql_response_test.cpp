/*
 * Checks the path of a GraphQL response body from JSON text to a parsed response and on to the
 * text put on screen, the whole text for copying and the compact history form. Bodies are written
 * inline or built by a helper, parsed, then compared with exact strings, so key order, spacing and
 * blank lines are part of what is pinned down. The cutting tests compare the shown text with the
 * whole text cut separately, so both routes have to agree. The tests share no state.
 */
#include <gtest/gtest.h>

#include <string>

#include <fmt/format.h>

#include "ui/views/common/response_display.hpp"
#include "ui/views/graphql_view/graphql_display_text.hpp"
#include "ui/views/graphql_view/graphql_response.hpp"

namespace brimlet {
namespace {

// A body that fails to parse is reported with its text and the parser's message, but the check is
// not fatal: the caller goes on with an empty response, so later expectations in the same test may
// fail as well.
GraphQLResponse read(std::string_view body) {
    auto response = parse_graphql_response(body);
    EXPECT_TRUE(response) << body << ": " << (response ? "" : json::error_text(response.error()));
    return response ? *response : GraphQLResponse{};
}

TEST(GraphQLResponseReading, TakesDataAndErrorsAsTheyCome) {
    // The keys arrive as b, a and d, c but are printed as a, b and c, d: objects are shown with
    // sorted keys at every depth.
    GraphQLResponse only_data = read(R"({"data":{"b":1,"a":{"d":[true],"c":null}}})");
    EXPECT_TRUE(only_data.errors.empty());
    EXPECT_EQ(graphql_response_text(only_data),
              "{\n  \"a\": {\n    \"c\": null,\n    \"d\": [\n      true\n    ]\n  },\n  \"b\": 1\n}");

    // A null data counts as no data, and the unknown keys "other" and "x" are passed over. The
    // path mixes names and list positions, which the text joins with dots as a.0.b.
    GraphQLResponse full = read(R"( {"errors":[{"message":"Boom","locations":[{"line":1,"column":2},
        {"line":3,"column":4}],"path":["a",0,"b"],"extensions":{"code":"BOOM"},"other":1}],"data":null,"x":[]} )");
    EXPECT_FALSE(full.data);
    ASSERT_EQ(full.errors.size(), 1u);
    EXPECT_EQ(full.errors[0].path,
              (std::vector<GraphQLPathSegment>{path_segment::Key{"a"}, path_segment::Index{0}, path_segment::Key{"b"}}));
    EXPECT_EQ(graphql_response_text(full),
              R"(Error 1: Boom at line 1 col 2, line 3 col 4 (path: a.0.b) (extensions: {"code":"BOOM"}))");

    // 4294967295 is the largest value of an unsigned 32-bit integer and is still taken as a path
    // index; the next number up is among the refused bodies below. Errors are printed before the
    // data, with a blank line between them.
    GraphQLResponse both = read(R"({"data":{"x":1},"errors":[{"message":"one"},{"message":"two","path":[4294967295]}]})");
    EXPECT_EQ(graphql_response_text(both), "Error 1: one\nError 2: two (path: 4294967295)\n\n{\n  \"x\": 1\n}");

    EXPECT_EQ(graphql_response_text(read("{}")), "Empty response");
    EXPECT_EQ(graphql_response_text(read(R"({"errors":[]})")), "Empty response");
}

TEST(GraphQLResponseReading, RefusesBodiesOfAnotherShape) {
    // Some of these sit right beside an accepted form: null is refused for errors though data may
    // be null, a location needs its column as well as its line, a key may not appear twice, and
    // nothing but whitespace may follow the first JSON value.
    const std::string_view unreadable[] = {
        "",
        "   ",
        "<html>502</html>",
        R"({"errors":null})",
        R"({"errors":[{"locations":[]}]})",
        R"({"errors":[{"message":"m","path":[-1]}]})",
        R"({"errors":[{"message":"m","path":[1.5]}]})",
        R"({"errors":[{"message":"m","path":[4294967296]}]})",
        R"({"errors":[{"message":"m","path":[true]}]})",
        R"({"data":1,"data":2})",
        R"({"errors":[{"message":"m","locations":[{"line":1}]}]})",
        R"({"data":{}} {})",
    };
    for (std::string_view body : unreadable) EXPECT_FALSE(parse_graphql_response(body)) << body;
}

TEST(GraphQLResponseReading, HistoryFormListsEveryKeyCompactly) {
    // The 30-digit number fits no 64-bit integer and would lose digits as a double, so finding it
    // unchanged in the output shows that numbers are carried as written.
    GraphQLResponse response = read(
        R"({"data":{"z":"é\n","a":123456789012345678901234567890},"errors":[{"message":"q\"","path":["a",1]},)"
        R"({"message":"m","locations":[{"line":2,"column":3}],"extensions":{"b":[],"a":{}}}]})");
    EXPECT_EQ(graphql_response_json(response),
              R"({"data":{"a":123456789012345678901234567890,"z":"é\n"},"errors":[)"
              R"({"message":"q\"","locations":[],"path":["a",1],"extensions":null},)"
              R"({"message":"m","locations":[{"line":2,"column":3}],"path":[],"extensions":{"a":{},"b":[]}}]})");
    EXPECT_EQ(graphql_response_json(GraphQLResponse{}), R"({"data":null,"errors":[]})");
}

TEST(GraphQLResponseReading, HeadersLoseOnlyTheirContentType) {
    // The name is compared without regard to case but as a whole, so Content-Type-Options stays.
    // The two X-A entries keep their order and are not merged.
    HeaderList headers = {{"Content-Type", "application/json"}, {"X-A", "1"}, {"content-TYPE", "x"},
                          {"X-A", "2"}, {"Content-Type-Options", "nosniff"}};
    EXPECT_EQ(headers_without_content_type(headers),
              (HeaderList{{"X-A", "1"}, {"X-A", "2"}, {"Content-Type-Options", "nosniff"}}));
}

// {"data":{"items":[...]} with `count` items named `name`, then the errors given.
std::string body_of(std::size_t count, std::string_view name, std::string_view errors) {
    std::string body = R"({"data":{"items":[)";
    for (std::size_t i = 0; i < count; ++i) body += fmt::format(R"({}{{"id":{},"name":"{}"}})", i > 0 ? "," : "", i, name);
    // The first bracket and brace close items and data, the last brace closes the root. The errors
    // text therefore has to bring its own leading comma, or be empty.
    return body + "]}" + std::string(errors) + "}";
}

TEST(GraphQLResponseText, TheShownTextIsTheWholeTextCutForTheViewer) {
    struct Case {
        std::string name;
        std::string body;
    };
    const std::string errors = R"(,"errors":[{"message":"Boom","path":["items",0]}])";
    // In the four-byte case each character takes 12 bytes as an escape in the body but 4 bytes in
    // the parsed text, so body size and text size differ widely and a cut may fall inside a
    // character.
    const Case cases[] = {
        {"small, with errors", body_of(3, "a", errors)},
        {"just under the cut", body_of(4'000, "a", errors)},
        {"past the cut, errors cut away", body_of(8'000, "a", errors)},
        {"far past the cut", body_of(60'000, "item", "")},
        {"four-byte characters far past the cut", body_of(30'000, R"(\ud83d\ude00\ud83d\ude00\ud83d\ude00)", errors)},
        {"no data", R"({"errors":[{"message":"only"}]})"},
    };
    for (const Case& c : cases) {
        const GraphQLResponse response = read(c.body);
        const std::string whole = graphql_response_text(response);
        const GraphQLDisplayText shown = graphql_display_text(response, std::nullopt, c.body.size());
        EXPECT_EQ(shown.text, cut_display_text(whole, c.body.size())) << c.name;
        EXPECT_EQ(shown.cut, shown.text != whole) << c.name;
        EXPECT_EQ(graphql_whole_text(response, std::nullopt), whole) << c.name;
        // Errors are printed first, so the start of the first one has to survive any cut of the
        // data behind it.
        if (!response.errors.empty()) {
            EXPECT_TRUE(shown.text.starts_with("Error 1: ")) << c.name;
        }
    }
    // A stated size of 1 is far below the length of the text and still nothing is cut: the size
    // argument does not decide whether to cut.
    EXPECT_EQ(graphql_display_text(read(body_of(3, "a", errors)), std::nullopt, 1).text,
              graphql_response_text(read(body_of(3, "a", errors))));
}

TEST(GraphQLResponseText, ABodyTooLargeToReadShowsWhatWasReadAfterWhy) {
    const GraphQLResponse why = single_error_response("too large");
    // This JSON is broken off inside a string, as when reading stopped early, so it can only be
    // shown as raw text and not laid out with sorted keys. The stated total of 10485800 is what
    // the closing note reports, not the roughly 300,000 bytes held here.
    const std::string read_text = R"({"errors":[{"message":"Boom"}],"data":{"items":")" + std::string(300'000, 'x');
    const GraphQLDisplayText shown = graphql_display_text(why, read_text, 10'485'800);
    EXPECT_TRUE(shown.cut);
    EXPECT_TRUE(shown.text.starts_with("Error 1: too large\n\n{\"errors\":[{\"message\":\"Boom\"}]")) << shown.text.substr(0, 80);
    EXPECT_TRUE(shown.text.ends_with("x\n\n--- Response truncated (10485800 bytes total) ---"));
    EXPECT_EQ(graphql_whole_text(why, read_text), "Error 1: too large\n\n" + read_text);
    EXPECT_EQ(graphql_display_text(why, std::string("{}"), 2).text, "Error 1: too large\n\n{}");
}

}  // namespace
}  // namespace brimlet
