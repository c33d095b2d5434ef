#include <gtest/gtest.h>

#include "data/http_method.hpp"
#include "data/http_request.hpp"

namespace brimlet {
namespace {

TEST(HttpMethod, ParsesNamedMethodsInAnyCase) {
    for (const char* text : {"get", "Get", "GET"}) {
        EXPECT_EQ(parse_http_method(text), (HttpMethod{HttpMethodKind::GET, {}})) << text;
    }
    EXPECT_EQ(parse_http_method("options").kind, HttpMethodKind::OPTIONS);
}

TEST(HttpMethod, OtherTextsBecomeUpperCasedCustom) {
    struct Case {
        const char* input;
        const char* text;
    };
    for (const Case& c : {Case{"purge", "PURGE"}, Case{"", ""}, Case{"straße", "STRASSE"}}) {
        HttpMethod method = parse_http_method(c.input);
        EXPECT_EQ(method.kind, HttpMethodKind::Custom) << c.input;
        EXPECT_EQ(http_method_to_string(method), c.text);
    }
}

TEST(ContentTypeHeaders, PicksContentTypeNamesInAnyAsciiCase) {
    HeaderList headers{{"Content-Type", "a"}, {"Accept", "b"}, {"CONTENT-TYPE", "c"}, {"content-types", "d"}};
    HeaderList expected{{"Content-Type", "a"}, {"CONTENT-TYPE", "c"}};
    EXPECT_EQ(content_type_headers(headers), expected);
}

}  // namespace
}  // namespace brimlet
