/*
 * Checks that method parsing matches case exactly and keeps unknown texts as written, while
 * `standard_method_in_upper_case` and `content_type_headers` ignore ASCII case.
 */
#include <gtest/gtest.h>

#include "data/http_method.hpp"
#include "data/http_request.hpp"

namespace brimlet {
namespace {

// Methods are case-sensitive (RFC 9110): the standard ones are their upper-case names.
TEST(HttpMethod, NamedMethodsAreTheirUpperCaseNames) {
    EXPECT_EQ(parse_http_method("GET"), (HttpMethod{HttpMethodKind::GET, {}}));
    EXPECT_EQ(parse_http_method("OPTIONS").kind, HttpMethodKind::OPTIONS);
    EXPECT_EQ(parse_http_method("CONNECT").kind, HttpMethodKind::CONNECT);
}

TEST(HttpMethod, EveryOtherTextIsACustomMethodAsWritten) {
    for (const char* text : {"get", "Get", "post", "purge", "PURGE", "", "straße"}) {
        HttpMethod method = parse_http_method(text);
        EXPECT_EQ(method.kind, HttpMethodKind::Custom) << text;
        EXPECT_EQ(http_method_to_string(method), text);
    }
}

TEST(HttpMethod, StandardNamesInAnyCaseBecomeTheirUpperCaseNames) {
    // The whole text has to be a standard name: `get ` with a blank and `gEt` with a line break
    // stay as they are, and so does purge, which is not among the standard names.
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"delete", "DELETE"}, {"Get", "GET"},     {"CONNECT", "CONNECT"}, {"trace", "TRACE"}, {"purge", "purge"},
        {"PURGE", "PURGE"},   {"get ", "get "},   {"", ""},               {"gEt\n", "gEt\n"}};
    for (const auto& [text, expected] : cases) EXPECT_EQ(standard_method_in_upper_case(text), expected) << text;
}

TEST(ContentTypeHeaders, PicksContentTypeNamesInAnyAsciiCase) {
    // Both spellings come back in list order with their names unchanged; `content-types` shows
    // that a longer name does not match.
    HeaderList headers{{"Content-Type", "a"}, {"Accept", "b"}, {"CONTENT-TYPE", "c"}, {"content-types", "d"}};
    HeaderList expected{{"Content-Type", "a"}, {"CONTENT-TYPE", "c"}};
    EXPECT_EQ(content_type_headers(headers), expected);
}

}  // namespace
}  // namespace brimlet
