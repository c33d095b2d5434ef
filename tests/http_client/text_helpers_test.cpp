// Pure helpers of the request engine: form bodies, durations, header pairs, Digest, file names, URLs.
#include <gtest/gtest.h>

#include <chrono>

#include "http_client/digest_auth.hpp"
#include "http_client/duration_text.hpp"
#include "http_client/header_checks.hpp"
#include "http_client/multipart_body.hpp"
#include "http_client/proxy_address.hpp"
#include "http_client/response_headers.hpp"
#include "http_client/url_tools.hpp"

namespace brimlet {
namespace {

using namespace std::chrono_literals;

// Pins the exact results of functions that turn text or values into other text. No test here opens
// a connection, and the one result that depends on time gets its clock value as an argument, so
// every run gives the same answer. Most tests walk a table of inputs with their expected output,
// and the loop after it makes the calls. Failures are checked too, by comparing the error where
// its wording or kind matters and otherwise by the mere absence of a value.
TEST(DurationText, UsesTheLargestUnitWithoutTrailingZeros) {
    struct Case {
        std::chrono::nanoseconds duration;
        std::string expected;
    };
    // The unit is the largest one the duration reaches: 1001 us is more than a millisecond and
    // becomes 1.001ms, while 250 ms stays below a second and keeps its unit. Zero is written in
    // nanoseconds.
    const std::vector<Case> cases = {
        {1500ms, "1.5s"},        {250ms, "250ms"},          {1234567ns, "1.234567ms"}, {2s, "2s"},
        {1001us, "1.001ms"},     {999ns, "999ns"},          {0ns, "0ns"},              {1500ns, "1.5\u00b5s"},
        {61s + 5ms, "61.005s"},  {1000000001ns, "1.000000001s"},
    };
    for (const auto& c : cases) EXPECT_EQ(http::duration_text(c.duration), c.expected);
}

TEST(ResponseHeaderPairs, KeepsFirstPlaceOfARepeatedName) {
    ResponseHeaderMap map;
    map.append("Set-Cookie", "a=1");
    map.append("Content-Type", "text/plain");
    map.append("set-cookie", "b=2");
    map.append("X-Latin", "caf\xE9");
    map.append("X-Tab", "a\tb");
    // Names come out in lower case, and the second cookie moves up beside the first, ahead of the
    // content type that was appended before it. The value with the lone byte 0xE9 becomes empty,
    // but its pair stays in the list; a tab passes unchanged.
    HeaderList expected = {
        {"set-cookie", "a=1"}, {"set-cookie", "b=2"}, {"content-type", "text/plain"}, {"x-latin", ""}, {"x-tab", "a\tb"}};
    EXPECT_EQ(take_response_header_pairs(ResponseHeaderMap(map)), expected);
}

TEST(HeaderChecks, TokensAndValues) {
    EXPECT_TRUE(http::is_http_token("GET"));
    EXPECT_TRUE(http::is_http_token("X-Custom_1!#$%&'*+.^`|~"));
    EXPECT_FALSE(http::is_http_token(""));
    EXPECT_FALSE(http::is_http_token("GET X"));
    EXPECT_FALSE(http::is_http_token("Name:"));
    EXPECT_FALSE(http::is_http_token("caf\xC3\xA9"));
    // A value may hold tabs and bytes above 0x7F and may be empty, unlike a token. Line breaks,
    // NUL, other control characters and 0x7F are refused; a CR LF inside a value would begin a new
    // header line.
    EXPECT_TRUE(http::is_valid_header_value("with\ttab and \xC3\xA9"));
    EXPECT_TRUE(http::is_valid_header_value(""));
    EXPECT_FALSE(http::is_valid_header_value("a\r\nX-Injected: 1"));
    // The length is given because the literal would otherwise end at the NUL and leave "a", which
    // is a valid value.
    EXPECT_FALSE(http::is_valid_header_value(std::string("a\0b", 3)));
    EXPECT_FALSE(http::is_valid_header_value("bell\x07"));
    EXPECT_FALSE(http::is_valid_header_value("del\x7F"));
}

TEST(DigestChallenge, ParsesAsCommaSeparatedPairs) {
    // The scheme must be spelled exactly "Digest" and be followed by parameters, and a challenge
    // with bytes outside ASCII does not count.
    ASSERT_TRUE(http::is_digest_challenge("Digest realm=\"api\""));
    EXPECT_FALSE(http::is_digest_challenge("digest realm=\"api\""));
    EXPECT_FALSE(http::is_digest_challenge("Basic realm=\"api\""));
    EXPECT_FALSE(http::is_digest_challenge("Digest"));
    EXPECT_FALSE(http::is_digest_challenge("Digest realm=\"caf\xC3\xA9\""));

    auto params = http::parse_digest_challenge(
        "Digest realm=\"api\", nonce=\"xyz\", opaque=\"opq\", qop=\"auth,auth-int\", algorithm=MD5");
    EXPECT_EQ(params.at("realm"), "api");
    EXPECT_EQ(params.at("nonce"), "xyz");
    EXPECT_EQ(params.at("opaque"), "opq");
    EXPECT_EQ(params.at("qop"), "auth");  // the comma inside the quotes splits too
    EXPECT_EQ(params.at("algorithm"), "MD5");

    // The split at the comma leaves the piece b" without an equals sign, and it is dropped, so two
    // entries remain. Only the first equals sign separates name from value, which keeps n==x=
    // whole.
    auto comma_realm = http::parse_digest_challenge("Digest realm=\"a, b\", nonce=n==x=");
    EXPECT_EQ(comma_realm.at("realm"), "a");
    EXPECT_EQ(comma_realm.at("nonce"), "n==x=");
    EXPECT_EQ(comma_realm.size(), 2u);

    // Names are compared with their case, so Realm and realm are two entries; for the same
    // spelling the last value wins.
    auto repeated = http::parse_digest_challenge("Digest Realm=one, realm=two, realm=three");
    EXPECT_EQ(repeated.at("realm"), "three");
    EXPECT_EQ(repeated.at("Realm"), "one");
}

TEST(DigestAuthorization, ComputesTheMd5Answer) {
    EXPECT_EQ(http::md5_hex(""), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(http::md5_hex("The quick brown fox jumps over the lazy dog"), "9e107d9d372bb6826bd81d3542a419d6");

    http::DigestChallenge challenge = {
        {"realm", "testrealm@host.com"}, {"nonce", "dcd98b7102dd2f0e8b11d0f600bfb0c093"}, {"opaque", "opq"}};
    // The cnonce is the time since 1970 in nanoseconds, written in hex, so this instant must give
    // abcdef. The cast fits the value to the clock's own tick; a clock coarser than nanoseconds
    // would round it down and change both the cnonce and the response hash.
    auto now = std::chrono::system_clock::time_point(std::chrono::duration_cast<std::chrono::system_clock::duration>(
        std::chrono::nanoseconds(0xabcdef)));
    // The uri field is the path with its query, without scheme and host. The answer carries
    // qop=auth and a count of 1 although this challenge has no qop.
    auto value = http::digest_authorization("Mufasa", "Circle Of Life", parse_http_method("GET"),
                                            "http://host.com/dir/index.html?a=1", challenge, now);
    ASSERT_TRUE(value);
    EXPECT_EQ(*value,
              "Digest username=\"Mufasa\", realm=\"testrealm@host.com\", nonce=\"dcd98b7102dd2f0e8b11d0f600bfb0c093\", "
              "uri=\"/dir/index.html?a=1\", response=\"4da851694a1600aa56c2ea5124efddbe\", qop=auth, nc=00000001, "
              "cnonce=\"abcdef\", opaque=\"opq\"");

    // Without opaque in the challenge the field must be absent from the answer, not present and
    // empty.
    challenge.erase("opaque");
    auto post = http::digest_authorization("Mufasa", "Circle Of Life", parse_http_method("POST"),
                                           "http://host.com/dir/index.html", challenge, now);
    ASSERT_TRUE(post);
    EXPECT_NE(post->find("uri=\"/dir/index.html\", response=\"93aa312bec7a3cf0552ff8b3762c1b77\""), std::string::npos);
    EXPECT_EQ(post->find("opaque"), std::string::npos);

    // Realm and nonce are both required: the first call lacks the nonce and the second the realm,
    // and neither gives a header.
    EXPECT_FALSE(http::digest_authorization("u", "p", parse_http_method("GET"), "http://h/",
                                            {{"realm", "r"}, {"qop", "auth"}}, now));
    EXPECT_FALSE(http::digest_authorization("u", "p", parse_http_method("GET"), "http://h/", {{"nonce", "n"}}, now));
    // Before 1970 the cnonce is "0".
    auto before_epoch = std::chrono::system_clock::time_point(-std::chrono::seconds(5));
    // The URL has no path at all, and the uri field must still be "/".
    auto old = http::digest_authorization("u", "p", parse_http_method("GET"), "http://h", {{"realm", "r"}, {"nonce", "n"}},
                                          before_epoch);
    ASSERT_TRUE(old);
    EXPECT_NE(old->find("uri=\"/\""), std::string::npos);
    EXPECT_NE(old->find("cnonce=\"0\""), std::string::npos);
}

TEST(MultipartFileName, LastComponentOrFile) {
    struct Case {
        std::string path;
        std::string expected;
    };
    // A trailing slash or a final "." is passed over, so a/b/. gives b, but a final ".." names no
    // file and gives the fallback. So does a name that is not valid UTF-8, such as the one with
    // the byte 0xFF, while the accented name is kept as it is.
    const std::vector<Case> cases = {
        {"/home/me/report.pdf", "report.pdf"}, {"report.pdf", "report.pdf"}, {"dir/sub/", "sub"},
        {"/", "file"},                         {"", "file"},                 {"a/..", "file"},
        {"a/b/.", "b"},                        {".", "file"},                {"dir/caf\xC3\xA9.txt", "caf\xC3\xA9.txt"},
        {"dir/bad\xFF.bin", "file"},
    };
    for (const auto& c : cases) EXPECT_EQ(http::multipart_file_name(c.path), c.expected) << c.path;
}

TEST(RedirectTarget, ResolvesReferencesAgainstTheCurrentUrl) {
    struct Case {
        std::string current;
        std::string location;
        std::string expected;
    };
    // A relative path replaces the part after the last slash: next against /a/b gives /a/next, and
    // ../up climbs from /a/ to the root and gives /up. A reference of only a query keeps the path,
    // and one that begins with // keeps only the scheme.
    const std::vector<Case> cases = {
        {"http://h:1/a/b", "/next", "http://h:1/next"},
        {"http://h:1/a/b", "next", "http://h:1/a/next"},
        {"http://h:1/a/b?q=1", "?q=2", "http://h:1/a/b?q=2"},
        {"http://h:1/a/b", "../up", "http://h:1/up"},
        {"http://h:1/a/b", "//other:2/x", "http://other:2/x"},
        {"https://h/a", "http://elsewhere/p", "http://elsewhere/p"},
        {"http://h/a", "httpbin/x", "httpbin/x"},  // begins with "http": taken unchanged
        {"http://h/a", "/with space", "http://h/with%20space"},
    };
    for (const auto& c : cases) {
        auto target = http::redirect_target(c.current, c.location);
        ASSERT_TRUE(target) << c.location << ": " << app_error_display(target.error());
        EXPECT_EQ(*target, c.expected);
    }
    // 99999 is above 65535, the highest port, and the error must keep that kind instead of
    // becoming a general one.
    auto bad_port = http::redirect_target("http://h/a", "//h:99999/x");
    ASSERT_FALSE(bad_port);
    EXPECT_EQ(bad_port.error(), (AppError{app_error::UrlParseError{UrlParseErrorKind::InvalidPort}}));
    EXPECT_FALSE(http::redirect_target("not a url", "/x"));
}

// A missing port stands for the scheme's default, 80 or 443, and the case of the host does not
// matter. A URL that cannot be parsed shares no origin with the other, so the answer is false and
// not an error.
TEST(SameOrigin, ComparesSchemeHostAndPort) {
    EXPECT_TRUE(http::same_origin("http://h/a", "http://h:80/b"));
    EXPECT_TRUE(http::same_origin("https://H/a", "https://h:443/"));
    EXPECT_FALSE(http::same_origin("http://h/a", "https://h/a"));
    EXPECT_FALSE(http::same_origin("http://h:1/", "http://h:2/"));
    EXPECT_FALSE(http::same_origin("http://a/", "http://b/"));
    EXPECT_FALSE(http::same_origin("http://h/", "::"));
}

// Only the pieces of that name and value are left out, or have their value hidden for the log.
TEST(QueryPair, RemovedOrHiddenOnlyWithThatNameAndValue) {
    struct Case {
        const char* url;
        const char* left;
        const char* hidden;
    };
    // Names and values are compared after percent-decoding, but what stays is left as written, so
    // %6B keeps its spelling beside the hidden value. v%20w decodes to "v w" and is no match for
    // v. The question mark goes with the last pair, and the fragment is not searched.
    const Case cases[] = {
        {"http://h/p?k=v", "http://h/p", "http://h/p?k=[REDACTED]"},
        {"http://h/p?a=1&k=v&b=2#k=v", "http://h/p?a=1&b=2#k=v", "http://h/p?a=1&k=[REDACTED]&b=2#k=v"},
        {"http://h/p?k=v%20w&k=v&k=x", "http://h/p?k=v%20w&k=x", "http://h/p?k=v%20w&k=[REDACTED]&k=x"},
        {"http://h/p?%6B=%76", "http://h/p", "http://h/p?%6B=[REDACTED]"},  // spelled otherwise, the same pair
        {"http://h/p?k=other", "http://h/p?k=other", "http://h/p?k=other"},
        {"http://h/p#k=v", "http://h/p#k=v", "http://h/p#k=v"},
        {"http://h/p", "http://h/p", "http://h/p"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(http::without_query_pair(c.url, "k", "v"), c.left) << c.url;
        EXPECT_EQ(http::with_query_value_hidden(c.url, "k", "v"), c.hidden) << c.url;
    }
    // The name and value to look for are given decoded. The query is split before decoding, so %26
    // does not cut the value in two, and the bare x, which has no equals sign, survives.
    EXPECT_EQ(http::without_query_pair("http://h/?api%20key=a%26b&x", "api key", "a&b"), "http://h/?x");
}

TEST(SendableUrl, AcceptsHttpAndHttpsOnly) {
    EXPECT_EQ(*http::sendable_url("  http://h/a b?x=\"y\"  "), "http://h/a%20b?x=%22y%22");
    // The literal is split because a hex escape takes every hex digit that follows it, and the c
    // of "cher" would be read as part of \xBC.
    EXPECT_EQ(*http::sendable_url("https://b\xC3\xBC" "cher.example/x"), "https://xn--bcher-kva.example/x");
    // The message names the URL when it could be parsed but has the wrong scheme or no host. Text
    // that does not parse, such as one with port 70000, gives the bare message.
    EXPECT_EQ(http::sendable_url("ftp://h/file").error(), from_http_client({"builder error for url (ftp://h/file)"}));
    EXPECT_EQ(http::sendable_url("file:///etc/passwd").error(),
              from_http_client({"builder error for url (file:///etc/passwd)"}));
    EXPECT_EQ(http::sendable_url("no scheme").error(), from_http_client({"builder error"}));
    EXPECT_EQ(http::sendable_url("http://h:70000/").error(), from_http_client({"builder error"}));
    EXPECT_EQ(*http::sendable_url("HTTP://h:8080/p?q=1#f"), "HTTP://h:8080/p?q=1#f");
    // %zz is not a valid escape, so its percent sign is itself encoded as %25; a second # inside
    // the fragment becomes %23 in the same way.
    EXPECT_EQ(*http::sendable_url("http://h/%zz"), "http://h/%25zz");
    EXPECT_EQ(*http::sendable_url("http://h/a#b#c"), "http://h/a#b%23c");
    EXPECT_EQ(http::sendable_url("http:///path").error(), from_http_client({"builder error for url (http:///path)"}));
}

TEST(ProxyAddress, PutsHttpBeforeAnAddressWithoutScheme) {
    EXPECT_EQ(http::proxy_address("127.0.0.1:8888", false), "http://127.0.0.1:8888");
    EXPECT_EQ(http::proxy_address("http://proxy:3128", false), "http://proxy:3128");
    EXPECT_EQ(http::proxy_address("socks5://proxy:1080", false), "socks5://proxy:1080");
    EXPECT_EQ(http::proxy_address("http://u:p@proxy:3128", false), "http://u:p@proxy:3128");
    // With the flag set the user info is cut from the address, so the credentials do not appear in
    // the result; without it, as in the line before, they stay.
    EXPECT_EQ(http::proxy_address("http://u:p@proxy:3128", true), "http://proxy:3128");
    EXPECT_FALSE(http::proxy_address("localhost:8080", false));  // scheme "localhost", no host
    EXPECT_FALSE(http::proxy_address("http://", false));
    EXPECT_FALSE(http::proxy_address("not a proxy", false));
    EXPECT_FALSE(http::proxy_address("ftp://proxy:21", false));
}

}  // namespace
}  // namespace brimlet
