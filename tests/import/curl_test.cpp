/*
 * Command lines are given as text to parse_curl_command, and the fields of the resulting
 * CurlCommand are compared with what curl would make of the same words. Nothing is run or sent,
 * and files named in the commands are not created: they are expected back as names.
 * split_command_line, the step that cuts text into shell words, is also tested on its own, so a
 * failure there points to quoting and not to options. The later tests cover option rules, form
 * parts and very long input.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "import/curl.hpp"

namespace brimlet {
namespace {

using Pairs = std::vector<std::pair<std::string, std::string>>;

// A failed parse is recorded and an empty command returned, so the caller's comparisons go on and
// fail in turn instead of reading a result that isn't there.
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
    // Headers keep the order and the letter case of the command line. --compressed adds the
    // Accept-Encoding entry at the end.
    EXPECT_EQ(command.headers, (Pairs{{"accept", "application/json"},
                                      {"accept-language", "en-GB,en;q=0.9"},
                                      {"authorization", "Bearer abc.def"},
                                      {"user-agent", "Mozilla/5.0 (X11; Linux x86_64)"},
                                      {"Accept-Encoding", "gzip, deflate"}}));
}

TEST(CurlReader, ContinuationsReadLikeOneLine) {
    CurlCommand joined = parsed("curl -X POST https://h/x -d 'a=1'");
    CurlCommand continued = parsed("curl -X POST \\\n https://h/x \\\n -d 'a=1'");
    // Compares the whole commands, so a difference in a field not named here would show too.
    EXPECT_EQ(joined, continued);
}

TEST(CurlReader, DataRawJsonBasicAuthInsecure) {
    CurlCommand command = parsed(
        R"(curl --data-raw '{"name":"it''s","n":1}' -u alice:s3:cret -k -H "Content-Type: application/json" http://127.0.0.1:8080/users)");
    EXPECT_EQ(command.method, "POST");
    // The two quotes in it''s close one quoted stretch and open the next, as in a shell, so
    // nothing stands between "it" and "s".
    EXPECT_EQ(command.body, R"({"name":"its","n":1})");
    EXPECT_EQ(command.user, "alice");
    // Only the first colon divides the name from the password: "alice:s3:cret" gives "alice" and
    // "s3:cret".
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
    // Data or a form field turns GET into POST, but -X wins whether it stands before or after
    // them, and its word keeps its case ("put"). -G without data stays GET.
    for (const Case& c : {Case{"curl -d 'a=1' http://h/", "POST"}, Case{"curl -X PUT -d 'a=1' http://h/", "PUT"},
                          Case{"curl -d 'a=1' -X PATCH http://h/", "PATCH"}, Case{"curl -X put http://h/", "put"},
                          Case{"curl -G http://h/", "GET"}, Case{"curl -F 'f=@photo.png' http://h/", "POST"},
                          Case{"curl -XPOST http://h/", "POST"}}) {
        EXPECT_EQ(parsed(c.line).method, c.method) << c.line;
    }
}

TEST(CurlReader, FormFieldsAndCredentials) {
    CurlCommand command = parsed("curl -F 'file=@photo.png' -F 'novalue' -F 'note= a b ' -u alice http://h/up");
    // curl drops the blanks around a -F value that is not in double quotes.
    EXPECT_EQ(command.form_fields, (Pairs{{"file", "@photo.png"}, {"note", "a b"}}));
    // A user without a colon gives no credentials, since curl would prompt for the password.
    // "alice:" does count, with an empty password.
    EXPECT_FALSE(command.user);
    CurlCommand empty_password = parsed("curl -u 'alice:' http://h/");
    EXPECT_EQ(empty_password.user, "alice");
    EXPECT_EQ(empty_password.password, "");
}

TEST(CurlReader, AcceptEncodingKeepsOnlyTheExplicitHeader) {
    Pairs expected{{"Accept-Encoding", "br"}};
    // An explicit header wins over the one --compressed would add, in either order, and the list
    // must not hold both.
    EXPECT_EQ(parsed("curl --compressed -H 'Accept-Encoding: br' http://h/").headers, expected);
    EXPECT_EQ(parsed("curl -H 'Accept-Encoding: br' --compressed http://h/").headers, expected);
    // The name is compared as a whole and without regard to case, so one extra letter makes it
    // another header.
    EXPECT_FALSE(is_not_accept_encoding("ACCEPT-encoding"));
    EXPECT_TRUE(is_not_accept_encoding("accept-encodings"));
}

TEST(CurlReader, UrlTokens) {
    // With several URLs the last one is kept.
    EXPECT_EQ(parsed("curl http://a/1 http://b/2").url, "http://b/2");
    // -o takes its value: the path never becomes the URL.
    EXPECT_EQ(parsed("curl http://a/1 -o out/file.json").url, "http://a/1");
    EXPECT_EQ(parsed("  \t curl http://a/1  \n").url, "http://a/1");
    EXPECT_EQ(parsed("curl\thttp://a/1").url, "http://a/1");  // "curl" then stays an ignored word
}

TEST(CurlReader, NoUrlIsAParseError) {
    // A bare word such as "hello" is not taken for a URL, though "localhost" is in a later test.
    // An option that lacks its value, as in "curl -H", ends in the same error.
    for (const char* line : {"curl -X POST -H 'a: b' hello", "", "curl", "curl -H"}) {
        auto result = parse_curl_command(line);
        ASSERT_FALSE(result.has_value()) << line;
        EXPECT_EQ(app_error_display(result.error()), "Parse error: No URL found in curl command");
    }
}

TEST(CurlReader, UnterminatedQuoteRunsToTheEnd) {
    EXPECT_EQ(parsed("curl 'http://h/a b").url, "http://h/a b");
    // Empty quotes make empty words, and a backslash at the very end stays, as in bash.
    EXPECT_EQ(split_command_line("a '' \"\" b\\"), (std::vector<std::string>{"a", "", "", "b\\"}));
}


using Words = std::vector<std::string>;

TEST(ShellWords, ReadLikeBash) {
    struct Case {
        std::string text;
        Words words;
    };
    // Some rows worth tracing: \x41, \x4a and \101 are A, J and A, and \cA is the byte 1. In
    // $'a\0b'c the NUL ends the quoted stretch, so b is lost but the c behind the quote stays:
    // "ac". An unknown escape such as \q keeps its backslash. In "2>" the digit belongs to the
    // redirection, while in "x2>f" it is part of the word x2, which therefore remains. A no-break
    // space separates words too.
    std::vector<Case> cases{
        // Continuations vanish wherever they stand, joining what touches them.
        {"a \\\n  b", {"a", "b"}},
        {"a\\\nb", {"ab"}},
        {"'x'\\\n-H", {"x-H"}},
        {"a \\\n\\\n  b", {"a", "b"}},
        {"a \\\r\n b", {"a", "b"}},
        // In double quotes a backslash escapes only $ ` " \ and the line break.
        {R"("a\"b\\c\$d\`e\nf\'g")", {R"(a"b\c$d`e\nf\'g)"}},
        {"\"a\\\nb\"", {"ab"}},
        {R"('a\nb' c\ d \x)", {R"(a\nb)", "c d", "x"}},
        // $'...' and its escapes.
        {R"($'it\'s \\ \"q\" \n\t|\x41\x4a\101\u00e9\U0001F600\cA\e|')",
         {"it's \\ \"q\" \n\t|AJA\xC3\xA9\xF0\x9F\x98\x80\x01\x1B|"}},
        {R"($'a\0b'c)", {"ac"}},
        {R"($'\q')", {R"(\q)"}},
        {R"($"x y")", {"x y"}},
        {"'' \"\" $''", {"", "", ""}},
        // The command ends where bash ends it; comments and redirections are not words.
        {"a b # c d", {"a", "b"}},
        {"a#b", {"a#b"}},
        {"a b; c", {"a", "b"}},
        {"a | jq .", {"a"}},
        {"a && b", {"a"}},
        {"a\nb", {"a"}},
        {"a >out.json b", {"a", "b"}},
        {"a 2>/dev/null b", {"a", "b"}},
        {"a 2>&1 b", {"a", "b"}},
        {"a &> log b", {"a", "b"}},
        {"a x2>f b", {"a", "x2", "b"}},
        {"a '>' \">\" b", {"a", ">", ">", "b"}},
        {"a\xC2\xA0" "b", {"a", "b"}},
        {"'unterminated", {"unterminated"}},
    };
    for (const auto& c : cases) EXPECT_EQ(split_command_line(c.text), c.words) << c.text;
}

TEST(CurlReader, OptionsKeepTheirValues) {
    struct Case {
        std::string line;
        std::string method;
        std::string url;
        // No value means that no body was given in the text; an empty string is a body, as with -d
        // ''.
        std::optional<std::string> body;
    };
    // Short options may be bundled, and the last of a bundle takes its value from the next word:
    // in -sSLX PUT the method is PUT. A value that starts with a dash is still a value, as after
    // --url. An unknown option takes none, so the word behind it can be the URL.
    std::vector<Case> cases{
        {"curl -o out/x.json http://h/a", "GET", "http://h/a", std::nullopt},
        {"curl http://h/a -o out/x.json", "GET", "http://h/a", std::nullopt},
        {"curl --connect-timeout 5 --retry 3 -w '%{http_code}' http://h/a -D /tmp/h -x http://proxy:8080", "GET",
         "http://h/a", std::nullopt},
        {"curl -XDELETE http://h/a", "DELETE", "http://h/a", std::nullopt},
        {"curl -d@body.json http://h/a", "POST", "http://h/a", std::nullopt},
        {"curl -dx=1 http://h/a", "POST", "http://h/a", "x=1"},
        {"curl --data=x http://h/a", "POST", "http://h/a", "x"},
        {"curl -sSLX PUT http://h/a", "PUT", "http://h/a", std::nullopt},
        {"curl -sd 'a b' http://h/a", "POST", "http://h/a", "a b"},
        {"curl --data-r x http://h/a", "POST", "http://h/a", "x"},              // a prefix of one option
        {"curl --requ PATCH http://h/a", "GET", "http://h/a", std::nullopt},   // of two: curl refuses it
        {"curl -d '' http://h/a", "POST", "http://h/a", ""},
        {"curl --url http://h/a", "GET", "http://h/a", std::nullopt},
        {"curl --url -weird.example/x", "GET", "http://-weird.example/x", std::nullopt},
        {"curl --unknown-thing http://h/a", "GET", "http://h/a", std::nullopt},
    };
    for (const auto& c : cases) {
        CurlCommand command = parsed(c.line);
        EXPECT_EQ(command.method, c.method) << c.line;
        EXPECT_EQ(command.url, c.url) << c.line;
        EXPECT_EQ(command.body, c.body) << c.line;
    }
    // A body read from a file leaves the body text unset and is kept as a name with a flag. The
    // flag is true for -d, where curl drops the file's line breaks, and false for --data-binary,
    // which sends it unchanged.
    EXPECT_EQ(parsed("curl -d@body.json http://h/").body_file, (CurlBodyFile{"body.json", true}));
    EXPECT_EQ(parsed("curl --data-binary @b.bin http://h/").body_file, (CurlBodyFile{"b.bin", false}));
    // Tells a method asked for with -X from one that follows from the data, even where both are
    // POST.
    EXPECT_TRUE(parsed("curl -XPOST http://h/").method_set);
    EXPECT_FALSE(parsed("curl -d x http://h/").method_set);
}

TEST(CurlReader, RequestShapingOptions) {
    struct Case {
        std::string line;
        std::string method;
        std::string url;
        std::optional<std::string> body;
        Pairs headers;
    };
    // The type that data options imply. A Content-Type given with -H replaces it, whatever its
    // case, and "Content-Type:" without a value leaves the request with none.
    const std::string form = "application/x-www-form-urlencoded";
    std::vector<Case> cases{
        {"curl -d a=1 -d b=2 --data-raw @c --data-binary 'd e' --data-ascii f http://h/", "POST", "http://h/",
         "a=1&b=2&@c&d e&f", {{"Content-Type", form}}},
        {"curl --data-urlencode 'a b=c d&\xC3\xA9' --data-urlencode '=x y' --data-urlencode 'n=v/~*' --data-urlencode plain "
         "http://h/",
         "POST", "http://h/", "a b=c+d%26%C3%A9&x+y&n=v%2F~%2A&plain", {{"Content-Type", form}}},
        {"curl -G -d a=1 -d b=2 'http://h/p?x=1#f'", "GET", "http://h/p?x=1&a=1&b=2#f", std::nullopt, {}},
        {"curl -G -X POST -d a=1 http://h/p", "POST", "http://h/p?a=1", std::nullopt, {}},
        {"curl -I -G -d a=1 http://h/p", "HEAD", "http://h/p?a=1", std::nullopt, {}},
        {"curl --json '{\"a\":1}' --json '{\"b\":2}' http://h/", "POST", "http://h/", "{\"a\":1}{\"b\":2}",
         {{"Accept", "application/json"}, {"Content-Type", "application/json"}}},
        {"curl --json '{}' -H 'Accept: text/x' http://h/", "POST", "http://h/", "{}",
         {{"Accept", "text/x"}, {"Content-Type", "application/json"}}},
        {"curl -d x -H 'content-type: text/plain' http://h/", "POST", "http://h/", "x", {{"content-type", "text/plain"}}},
        {"curl -d x -H 'Content-Type:' http://h/", "POST", "http://h/", "x", {}},
        {"curl --head http://h/", "HEAD", "http://h/", std::nullopt, {}},
        {"curl -T up.txt http://h/dir/", "PUT", "http://h/dir/up.txt", std::nullopt, {}},
        {"curl -T up.txt http://h", "PUT", "http://h/up.txt", std::nullopt, {}},
        {"curl -A 'Agent/1' -e 'http://r/;auto' -b 'a=1' -b 'b=2' -b cookies.txt --oauth2-bearer T http://h/", "GET",
         "http://h/", std::nullopt,
         {{"Authorization", "Bearer T"}, {"User-Agent", "Agent/1"}, {"Referer", "http://r/"}, {"Cookie", "a=1;b=2"}}},
        {"curl -A x -H 'User-Agent: y' -b a=1 -H 'Cookie: z=9' http://h/", "GET", "http://h/", std::nullopt,
         {{"User-Agent", "y"}, {"Cookie", "z=9"}}},
        {"curl -H 'X-Empty;' -H 'X-Gone:' -H 'X-Spaces:   ' -H 'X-Semi; ' -H 'nothing' -H 'A:b' http://h/", "GET",
         "http://h/", std::nullopt, {{"X-Empty", ""}, {"A", "b"}}},
        {"curl example.com/x", "GET", "http://example.com/x", std::nullopt, {}},
        {"curl localhost:8080", "GET", "http://localhost:8080", std::nullopt, {}},
        {"curl localhost", "GET", "http://localhost", std::nullopt, {}},
        {"curl HTTPS://h/x", "GET", "HTTPS://h/x", std::nullopt, {}},
    };
    for (const auto& c : cases) {
        CurlCommand command = parsed(c.line);
        EXPECT_EQ(command.method, c.method) << c.line;
        EXPECT_EQ(command.url, c.url) << c.line;
        // Pieces of data are joined with "&", but --json pieces follow each other directly.
        // --data-urlencode encodes only what follows the first "=": 'a b=c d&...' keeps the name
        // "a b" and starts its value with c+d%26, while '=x y' gives x+y without the sign.
        EXPECT_EQ(command.body, c.body) << c.line;
        // -H wins over -A, -b and the defaults of --json. "X-Empty;" sends an empty value, whereas
        // a colon with nothing or only blanks behind it sends no header. A -b word without "="
        // names a cookie file and stays out of the Cookie header.
        EXPECT_EQ(command.headers, c.headers) << c.line;
    }
    CurlCommand removed = parsed("curl -H 'User-Agent:' -A '' -H 'accept:' http://h/");
    // Removed names are listed apart from the headers, in the order and spelling given. User-Agent
    // appears once, although both -H and the empty -A concern it.
    EXPECT_EQ(removed.removed_headers, (std::vector<std::string>{"User-Agent", "accept"}));
    EXPECT_TRUE(removed.headers.empty());
    CurlCommand upload = parsed("curl -T 'my file.bin' http://h/");
    EXPECT_EQ(upload.body_file, (CurlBodyFile{"my file.bin", false}));
    CurlCommand digest = parsed("curl --digest -u a:b http://h/");
    EXPECT_TRUE(digest.digest);
    CurlCommand own_authorization = parsed("curl -u a:b -H 'Authorization: X' http://h/");
    // An Authorization header of one's own makes the -u credentials void, so they can't produce a
    // second one.
    EXPECT_FALSE(own_authorization.user);
    EXPECT_EQ(own_authorization.headers, (Pairs{{"Authorization", "X"}}));
}

TEST(CurlReader, FormValuesReadAsCurlReadsThem) {
    CurlCommand command = parsed(
        "curl -F 'a=1;type=text/x' -F 'b=\"q;u\\\"o=te\";filename=x' -F 'f=@up.txt;filename=\"n;a\\\"m\";type=a/b' "
        "-F 'g=<up.txt' --form-string 'h=@x;type=y' -F 'e=' -F 'i=@\"my;file\"' -F 'j=x;unknown=1' http://h/");
    // Outside quotes a semicolon ends the value and starts an attribute; inside double quotes it
    // belongs to the value, and \" stands for a quote. --form-string reads nothing into its text,
    // so h keeps "@x;type=y". The "@" and "<" marks stay in the values, and an unknown attribute
    // is dropped.
    EXPECT_EQ(command.form_fields, (Pairs{{"a", "1"}, {"b", "q;u\"o=te"}, {"f", "@up.txt"}, {"g", "<up.txt"},
                                          {"h", "@x;type=y"}, {"e", ""}, {"i", "@my;file"}, {"j", "x"}}));
    using K = CurlFormKind;
    // Runs parallel to form_fields: entry i describes field i by kind, content type and file name.
    // The fifth entry, for h, is plain text despite its "@", because it came from --form-string.
    std::vector<CurlFormPart> parts{{K::Text, "text/x", std::nullopt}, {K::Text, std::nullopt, "x"},
                                    {K::File, "a/b", "n;a\"m"},          {K::TextFromFile, std::nullopt, std::nullopt},
                                    {K::Text, std::nullopt, std::nullopt}, {K::Text, std::nullopt, std::nullopt},
                                    {K::File, std::nullopt, std::nullopt}, {K::Text, std::nullopt, std::nullopt}};
    EXPECT_EQ(command.form_parts, parts);
    EXPECT_EQ(command.method, "POST");
}

// Thousands of options in hundreds of thousands of characters: read at once (a reader slower than linear would
// take far longer than the test's time limit).
TEST(CurlReader, LongCommandLinesAreReadInLinearTime) {
    std::string line = "curl 'http://h/x'";
    for (std::size_t i = 0; i < 4000; ++i) {
        line += " \\\n  -H 'Accept-Encoding: br' -H $'X-N: v\\'" + std::to_string(i) + "' -d a=" + std::to_string(i) +
                " --compressed -b k=v --data-urlencode 'q=a b' -o out/" + std::to_string(i);
    }
    // Guards the test itself: with a shorter line, slow reading could go unnoticed.
    ASSERT_GT(line.size(), 300'000u);
    CurlCommand command = parsed(line);
    EXPECT_EQ(command.url, "http://h/x");
    EXPECT_EQ(command.headers.size(), 4000u + 3u);  // X-N each time, one Accept-Encoding, Cookie, Content-Type
    EXPECT_EQ(std::count_if(command.headers.begin(), command.headers.end(),
                            [](const auto& h) { return h.first == "Accept-Encoding"; }),
              1);
    // Accept-Encoding comes first in the text, yet X-N leads the list, so the one entry kept is
    // not at the place of its first mention. The \' inside $'...' becomes the quote in v'0.
    EXPECT_EQ(command.headers.front(), (std::pair<std::string, std::string>{"X-N", "v'0"}));
    // Each round adds two pieces, one from -d and one from --data-urlencode: 8000 pieces have 7999
    // signs between them.
    EXPECT_EQ(std::count(command.body->begin(), command.body->end(), '&'), 2 * 4000 - 1);
}

// Long values whose every character is encoded: 300,000 spaces each become "+" at once.
TEST(CurlReader, LongEncodedValuesAreReadInLinearTime) {
    const std::string spaces(300'000, ' ');
    // Three paths are stretched: a value behind a name, a value without "=", which is encoded
    // whole, and --url-query, which goes to the URL and leaves the body alone.
    CurlCommand command = parsed("curl http://h/ --data-urlencode 'q=" + spaces + "' --data-urlencode '" + spaces +
                                 "x' --url-query 'k=" + spaces + "'");
    EXPECT_EQ(*command.body, "q=" + std::string(300'000, '+') + "&" + std::string(300'000, '+') + "x");
    EXPECT_EQ(command.url, "http://h/?k=" + std::string(300'000, '+'));
    // Blanks at the ends count, each becomes its own "+", and a percent sign is encoded again: %20
    // turns into %2520.
    EXPECT_EQ(parsed("curl http://h/ --data-urlencode ' a  b%20 '").body, "+a++b%2520+");
}

}  // namespace
}  // namespace brimlet
