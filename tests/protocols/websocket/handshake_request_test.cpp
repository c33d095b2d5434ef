/*
 * Pins how build_handshake_request turns a URL, a header list and an optional sub-protocol text
 * into a request or an error text, and how the handshake key and its accept value are made. The
 * error tests go through build_error, which folds both outcomes into one string; the others read
 * the fields of the built request. The tests share no state and can run in any order.
 */
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "protocols/websocket/handshake_request.hpp"
#include "util/base64.hpp"

namespace brimlet {
namespace {

// Success comes back as "(built)", so one EXPECT_EQ can cover acceptance and refusal alike, and a
// mismatch prints the error text that was returned.
std::string build_error(std::string_view url, const NameValuePairs& headers = {},
                        const std::optional<std::string>& subprotocol = std::nullopt) {
    auto built = build_handshake_request(url, headers, subprotocol);
    return built ? std::string("(built)") : built.error();
}

TEST(HandshakeRequest, HeadersAreCheckedInOrderBeforeTheUrl) {
    // The valid first header does not hide the second: the empty name in the middle of the list
    // decides the result.
    EXPECT_EQ(build_error("ws://h/", {{"A", "1"}, {"", "x"}, {"C", "3"}}), "invalid HTTP header name");
    EXPECT_EQ(build_error("ws://h/", {{"Bad Name", "x"}}), "invalid HTTP header name");
    EXPECT_EQ(build_error("ws://h/", {{"X", "a\nb"}}), "failed to parse header value");
    // DEL (0x7F) lies above the printable characters but is a control character too, so it is
    // refused like the line feed.
    EXPECT_EQ(build_error("ws://h/", {{"X", "a\x7f"}}), "failed to parse header value");
    // Both inputs are bad here. Getting the header's error shows that the headers are checked
    // before the URL is parsed.
    EXPECT_EQ(build_error("not a url", {{"", "x"}}), "invalid HTTP header name");
    // The sub-protocol text travels as a header value, so it has to pass the same check; a line
    // break in it would otherwise end the field early.
    EXPECT_EQ(build_error("ws://h/", {}, "chat\r\n"), "failed to parse header value");
    // A tab passes, and so does a letter beyond ASCII (refused later, when the request is written).
    EXPECT_EQ(build_error("ws://h/", {{"X", "a\tb"}, {"Y", "caf\xc3\xa9"}}), "(built)");
    EXPECT_FALSE(is_sendable_header_value("caf\xc3\xa9"));
    // The tilde is 0x7E, the last printable ASCII character, right below the refused DEL.
    EXPECT_TRUE(is_sendable_header_value("a\tb ~"));
}

// A field of more bytes than the request can hold fails before any network work, naming the field and its size.
TEST(HandshakeRequest, FieldsTooLargeForTheRequestFailAtOnce) {
    // The limit is 65533 bytes, as the messages below spell out. One text sits exactly on it and
    // one a single byte beyond, so a bound that is off by one fails in either direction.
    const std::string most(ws_max_field_bytes, 'v');
    const std::string over(ws_max_field_bytes + 1, 'v');
    // Two values at the limit build together, so the limit holds per field and not for their sum.
    EXPECT_EQ(build_error("ws://h/", {{"X", most}}, most), "(built)");
    // A name at the limit still leaves room for a value: name and value are measured separately.
    EXPECT_EQ(build_error("ws://h/", {{std::string(ws_max_field_bytes, 'n'), "1"}}), "(built)");
    EXPECT_EQ(build_error("ws://h/", {{"X-Long", over}}),
              "field value too large: X-Long holds 65534 bytes, a field at most 65533");
    EXPECT_EQ(build_error("ws://h/", {}, over),
              "field value too large: Sec-WebSocket-Protocol holds 65534 bytes, a field at most 65533");
    // An oversized name is reported by its size alone, whereas an oversized value is reported
    // under its field's name.
    EXPECT_EQ(build_error("ws://h/", {{std::string(ws_max_field_bytes + 1, 'n'), "1"}}),
              "field name too large (65534 bytes; a field holds at most 65533)");
}

TEST(HandshakeRequest, UrlErrorsNameTheirKind) {
    struct Case {
        std::string url;
        std::string error;
    };
    // A blank inside the host is an error, while one inside the path gets encoded (see the target
    // table below). "localhost:8080/path" has a colon but no "://", so localhost is not taken for
    // a scheme. Port 99999 is numeric but above 65535. The last URL has 5 + 65535 = 65540 bytes.
    const std::vector<Case> cases = {
        {"", "empty string"},
        {" \t ", "empty string"},
        {"ws://a b/", "invalid uri character"},
        {"ws://h\\x/", "invalid uri character"},
        {"1ws://h/", "invalid scheme"},
        {"://h/", "invalid scheme"},
        {std::string(65, 'a') + "://h/", "scheme too long"},
        {"localhost:8080/path", "scheme missing"},
        {"/path", "scheme missing"},
        {"ws:///path", "authority missing"},
        {"ws://h:99999/", "invalid port"},
        {"ws://h:8a/", "invalid port"},
        {"ws://a@b@h/", "invalid authority"},
        {"ws://[::1/", "invalid authority"},
        {"ws://h:1:2/", "invalid authority"},
        {"ws://" + std::string(65535, 'a'), "uri too long"},
    };
    for (const auto& c : cases) EXPECT_EQ(build_error(c.url), c.error) << c.url;
}

TEST(HandshakeRequest, TargetHostAndFields) {
    auto plain = build_handshake_request("ws://user:pw@example.com:8080/chat/room?x=1&y=2#frag",
                                         {{"X-One", "1"}, {"x-one", "2"}}, "chat, superchat");
    ASSERT_TRUE(plain) << plain.error();
    EXPECT_EQ(plain->scheme, "ws");
    // User info and fragment are dropped: the authority keeps host and port, and the target ends
    // before the '#'.
    EXPECT_EQ(plain->authority, "example.com:8080");
    EXPECT_EQ(plain->host, "example.com");
    EXPECT_EQ(plain->port, 8080);
    EXPECT_EQ(plain->target, "/chat/room?x=1&y=2");
    // Names that differ only in case stay separate fields in the order given, and the sub-protocol
    // field comes last.
    EXPECT_EQ(plain->headers, (NameValuePairs{{"X-One", "1"}, {"x-one", "2"}, {"Sec-WebSocket-Protocol", "chat, superchat"}}));
    // The offered list is split at the comma and trimmed, while the header above keeps the text as
    // it was given.
    EXPECT_EQ(plain->subprotocols, (std::vector<std::string>{"chat", "superchat"}));

    // The scheme keeps its capitals, a missing path becomes "/", and a missing port stays absent
    // instead of being filled in with a default.
    auto bare = build_handshake_request("WSS://127.0.0.1", {}, std::string());
    ASSERT_TRUE(bare);
    EXPECT_EQ(bare->scheme, "WSS");
    EXPECT_EQ(bare->target, "/");
    EXPECT_EQ(bare->port, std::nullopt);
    EXPECT_TRUE(bare->headers.empty());  // an empty sub-protocol text offers none
    EXPECT_TRUE(bare->subprotocols.empty());

    auto query_only = build_handshake_request("ws://h?q", {}, std::nullopt);
    ASSERT_TRUE(query_only);
    EXPECT_EQ(query_only->target, "/?q");

    // An international host name goes out in its ASCII form.
    auto international = build_handshake_request("ws://b\xc3\xbc" "cher.example:81/x", {}, std::nullopt);
    ASSERT_TRUE(international) << international.error();
    // Only the label with the umlaut is converted; "example" stays as it is, and the authority
    // carries the converted host too.
    EXPECT_EQ(international->host, "xn--bcher-kva.example");
    EXPECT_EQ(international->authority, "xn--bcher-kva.example:81");

    auto v6 = build_handshake_request("ws://[::1]:9000/", {}, std::nullopt);
    ASSERT_TRUE(v6);
    // The brackets set the address apart from the port, so the authority needs them and the bare
    // host does not.
    EXPECT_EQ(v6->host, "::1");
    EXPECT_EQ(v6->authority, "[::1]:9000");

    // A URL without a host builds; the attempt fails when it connects.
    auto no_host = build_handshake_request("ws://:80/", {}, std::nullopt);
    ASSERT_TRUE(no_host);
    EXPECT_EQ(no_host->host, "");
}

TEST(HandshakeRequest, TargetPercentEncodesWhatAPathMayNotHold) {
    struct Case {
        const char* url;
        const char* target;
    };
    // A percent sign stays when two hex digits follow and becomes %25 otherwise: in
    // "/100%/%41%zz%4" only %41 survives, and it is not decoded to "A". Characters beyond ASCII
    // are encoded byte by byte, so C3 A9 gives %C3%A9.
    const std::vector<Case> cases{
        {R"(ws://h/a"b`c{d}e|f^g)", "/a%22b%60c%7Bd%7De%7Cf%5Eg"},
        // As the HTTP engine sends a typed URL: blanks, characters beyond ASCII and brackets encoded, surrounding
        // blanks and line breaks dropped.
        {" ws://h/a b?q=[1] ", "/a%20b?q=%5B1%5D"},
        {"ws://h/caf\xc3\xa9\n", "/caf%C3%A9"},
        {"ws://h/q?x={1}&y=|", "/q?x=%7B1%7D&y=%7C"},
        {"ws://h/100%/%41%zz%4", "/100%25/%41%25zz%254"},
        {"ws://h/keep-._~!$&'()*+,;=:@/?a=b", "/keep-._~!$&'()*+,;=:@/?a=b"},
    };
    for (const Case& c : cases) {
        auto built = build_handshake_request(c.url, {}, std::nullopt);
        ASSERT_TRUE(built) << c.url << ": " << built.error();
        EXPECT_EQ(built->target, c.target) << c.url;
    }
}

TEST(HandshakeRequest, EveryKeyIsSixteenFreshBytes) {
    std::set<std::string> keys;
    // Among 1000 random keys of 128 bits a repeat has a chance of about 1.5 in 10^33, so a
    // duplicate means that the keys are not random.
    for (int i = 0; i < 1000; ++i) {
        const auto key = new_handshake_key();
        ASSERT_TRUE(key);
        const auto bytes = base64_decode(*key);
        ASSERT_TRUE(bytes) << *key;
        EXPECT_EQ(bytes->size(), 16u);
        keys.insert(*key);
    }
    EXPECT_EQ(keys.size(), 1000u);
}

// The accept value is the base64 text of a SHA-1 digest over the key and the protocol's fixed
// GUID. The key goes in as text, not decoded.
TEST(HandshakeRequest, TheAcceptAnswersTheKey) {
    // The example of RFC 6455 section 1.3.
    EXPECT_EQ(handshake_accept("dGhlIHNhbXBsZSBub25jZQ=="), "s3pPLMBiTxaQ9kYGzzhZRbK+xOo=");
}

}  // namespace
}  // namespace brimlet
