#include <gtest/gtest.h>

#include "import/curl.hpp"

namespace brimlet {
namespace {

using Pairs = std::vector<std::pair<std::string, std::string>>;

CurlCommand parsed(std::string_view text) {
    auto result = parse_curl_command(text);
    EXPECT_TRUE(result.has_value()) << text;
    return result.value_or(CurlCommand{});
}

TEST(CurlReader, CopyAsCurlFromABrowser) {
    CurlCommand command = parsed(
        "curl 'https://api.example.com/v1/items?page=2' \\\n"
        "  -H 'accept: application/json' \\\n"
        "  -H 'accept-language: en-GB,en;q=0.9' \\\n"
        "  -H 'authorization: Bearer abc.def' \\\n"
        "  -H 'user-agent: Mozilla/5.0 (X11; Linux x86_64)' \\\n"
        "  --compressed");
    EXPECT_EQ(command.method, "GET");
    EXPECT_EQ(command.url, "https://api.example.com/v1/items?page=2");
    EXPECT_EQ(command.headers, (Pairs{{"accept", "application/json"},
                                      {"accept-language", "en-GB,en;q=0.9"},
                                      {"authorization", "Bearer abc.def"},
                                      {"user-agent", "Mozilla/5.0 (X11; Linux x86_64)"},
                                      {"Accept-Encoding", "gzip, deflate"}}));
}

TEST(CurlReader, ContinuationsReadLikeOneLine) {
    CurlCommand joined = parsed("curl -X POST https://h/x -d 'a=1'");
    CurlCommand continued = parsed("curl -X POST \\\n https://h/x \\\n -d 'a=1'");
    EXPECT_EQ(joined, continued);
}

TEST(CurlReader, DataRawJsonBasicAuthInsecure) {
    CurlCommand command = parsed(
        R"(curl --data-raw '{"name":"it''s","n":1}' -u alice:s3:cret -k -H "Content-Type: application/json" http://127.0.0.1:8080/users)");
    EXPECT_EQ(command.method, "POST");
    EXPECT_EQ(command.body, R"({"name":"its","n":1})");
    EXPECT_EQ(command.user, "alice");
    EXPECT_EQ(command.password, "s3:cret");
    EXPECT_TRUE(command.insecure);
    EXPECT_EQ(command.headers, (Pairs{{"Content-Type", "application/json"}}));
}

TEST(CurlReader, MixedQuoting) {
    CurlCommand command = parsed(R"(curl -H 'X-Quote: say "hi"' -H "X-Esc: a \"b\" 'c'" h"ttp://"'h/p'ath)");
    EXPECT_EQ(command.headers, (Pairs{{"X-Quote", R"(say "hi")"}, {"X-Esc", R"(a "b" 'c')"}}));
    EXPECT_EQ(command.url, "http://h/path");
}

TEST(CurlReader, MethodRules) {
    struct Case {
        const char* line;
        const char* method;
    };
    for (const Case& c : {Case{"curl -d 'a=1' http://h/", "POST"}, Case{"curl -X PUT -d 'a=1' http://h/", "PUT"},
                          Case{"curl -d 'a=1' -X PATCH http://h/", "PATCH"}, Case{"curl -X put http://h/", "put"},
                          Case{"curl -G http://h/", "GET"}, Case{"curl -F 'f=@photo.png' http://h/", "POST"},
                          Case{"curl -XPOST http://h/", "GET"}}) {
        EXPECT_EQ(parsed(c.line).method, c.method) << c.line;
    }
}

TEST(CurlReader, FormFieldsAndCredentials) {
    CurlCommand command = parsed("curl -F 'file=@photo.png' -F 'novalue' -F 'note= a b ' -u alice http://h/up");
    EXPECT_EQ(command.form_fields, (Pairs{{"file", "@photo.png"}, {"note", " a b "}}));
    EXPECT_FALSE(command.user);
    CurlCommand empty_password = parsed("curl -u 'alice:' http://h/");
    EXPECT_EQ(empty_password.user, "alice");
    EXPECT_EQ(empty_password.password, "");
}

TEST(CurlReader, AcceptEncodingKeepsOnlyTheExplicitHeader) {
    Pairs expected{{"Accept-Encoding", "br"}};
    EXPECT_EQ(parsed("curl --compressed -H 'Accept-Encoding: br' http://h/").headers, expected);
    EXPECT_EQ(parsed("curl -H 'Accept-Encoding: br' --compressed http://h/").headers, expected);
    EXPECT_FALSE(is_not_accept_encoding("ACCEPT-encoding"));
    EXPECT_TRUE(is_not_accept_encoding("accept-encodings"));
}

TEST(CurlReader, UrlTokens) {
    EXPECT_EQ(parsed("curl http://a/1 http://b/2").url, "http://b/2");
    EXPECT_EQ(parsed("curl http://a/1 -o out/file.json").url, "out/file.json");
    EXPECT_EQ(parsed("  \t curl http://a/1  \n").url, "http://a/1");
    EXPECT_EQ(parsed("curl\thttp://a/1").url, "http://a/1");  // "curl" then stays an ignored word
}

TEST(CurlReader, NoUrlIsAParseError) {
    for (const char* line : {"curl -X POST -H 'a: b' hello", "", "curl", "curl -H"}) {
        auto result = parse_curl_command(line);
        ASSERT_FALSE(result.has_value()) << line;
        EXPECT_EQ(app_error_display(result.error()), "Parse error: No URL found in curl command");
    }
}

TEST(CurlReader, UnterminatedQuoteRunsToTheEnd) {
    EXPECT_EQ(parsed("curl 'http://h/a b").url, "http://h/a b");
    EXPECT_EQ(split_command_line("a '' \"\" b\\"), (std::vector<std::string>{"a", "b"}));
}

}  // namespace
}  // namespace brimlet
