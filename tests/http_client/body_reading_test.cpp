// Response bodies: binary detection, charset decoding, the 10 MiB cut.
#include <gtest/gtest.h>

#include <string>

#include "util/base64.hpp"
#include "http_client/body_reader.hpp"
#include "http_client/charset_labels.hpp"

namespace brimlet {
namespace {

// 10 * 1024 * 1024, written out instead of taken from the code under test, so that a changed cap
// makes these tests fail.
constexpr std::size_t kCap = 10485760;

ResponseHeaderMap with_content_type(const std::string& content_type) {
    ResponseHeaderMap headers;
    headers.append("Content-Type", content_type);
    return headers;
}

// A whole body received at once, read as the transfer reads it.
BodyContent read_whole_body(const ResponseHeaderMap& headers, std::string_view bytes) {
    http::BodyReader reader(http::body_content_type(headers));
    reader.feed(bytes);
    return reader.finish();
}

TEST(BinaryContentType, MatchesTheTwelveTextsByteForByte) {
    struct Case {
        std::string content_type;
        bool binary;
    };
    // Matching looks at case: "Image/PNG" is not binary. Parameters after the type do not prevent
    // a match, and "x-zip-compressed" does not count as "application/zip". SVG is binary because
    // of its image type, although its content is text.
    const std::vector<Case> cases = {
        {"image/svg+xml", true},
        {"image/png", true},
        {"Image/PNG", false},
        {"application/json", false},
        {"text/html; charset=utf-8", false},
        {"application/x-zip-compressed", false},
        {"application/zip; charset=binary", true},
        {"application/octet-stream", true},
        {"application/pdf", true},
        {"application/protobuf", true},
        {"application/gzip", true},
        {"application/wasm", true},
        {"audio/mpeg", true},
        {"video/mp4", true},
        {"font/woff2", true},
        {"application/x-executable", true},
        {"application/x-sharedlib", true},
        {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(http::is_binary_content_type(c.content_type), c.binary) << c.content_type;
}

// Malformed UTF-8 is replaced by these rules: a sequence that is valid so far but cut short, as E2
// 82, gives one U+FFFD. A lead byte followed by a byte it does not allow is replaced alone, and
// the rest is read anew. After F0 the next byte must be 90 to BF, so F0 80 80 gives three.
TEST(ReadResponseBody, DecodesTextByCharset) {
    struct Case {
        std::string content_type;  // empty: no header
        std::string bytes;
        std::string text;
    };
    // Latin-1 labels are read as windows-1252, so byte 80 becomes the euro sign. An unknown
    // charset falls back to UTF-8, and a byte-order mark outranks the charset parameter. Inputs
    // with zero bytes carry an explicit length, since a plain literal would end at the first zero.
    const std::vector<Case> cases = {
        {"", "plain", "plain"},
        {"text/plain; charset=iso-8859-1", "caf\xE9", "caf\xC3\xA9"},
        {"text/plain; charset=\"ISO-8859-1\"", "caf\xE9", "caf\xC3\xA9"},
        {"text/plain;charset=latin1", "\x80\x81", "\xE2\x82\xAC\xC2\x81"},       // windows-1252, 0x81 kept as C1
        {"text/plain; charset=windows-1251", "\xCF\xF0\xE8", "\xD0\x9F\xD1\x80\xD0\xB8"},
        {"text/plain; charset=shift_jis", "\x82\xA0", "\xE3\x81\x82"},             // HIRAGANA A
        {"text/plain; charset=utf-16le", std::string("h\0i\0", 4), "hi"},
        {"text/plain; charset=utf-16be", std::string("\0h\0i", 4), "hi"},
        {"text/plain; charset=iso-8859-16", "\xAA\xBA", "\xC8\x98\xC8\x99"},       // S and s with comma below
        {"text/plain; charset=x-user-defined", "a\x80", "a\xEF\x9E\x80"},
        {"text/plain; charset=iso-2022-kr", "anything", "\xEF\xBF\xBD"},            // the replacement encoding
        {"text/plain; charset=koi8-r", "\xF0", "\xD0\x9F"},
        {"text/plain; charset=no-such-charset", "caf\xC3\xA9", "caf\xC3\xA9"},
        {"text/plain; charset", "ok", "ok"},
        {"application/json", "{\"a\":1}", "{\"a\":1}"},
        // A byte-order mark decides and is dropped.
        {"text/plain; charset=iso-8859-1", "\xEF\xBB\xBF" "caf\xC3\xA9", "caf\xC3\xA9"},
        {"text/plain", std::string("\xFF\xFEh\0", 4), "h"},
        {"text/plain", std::string("\xFE\xFF\0h", 4), "h"},
        {"text/plain", "\xEF\xBB\xBF", ""},
        // Malformed input becomes U+FFFD, never a failure.
        {"", "a\xFFz", "a\xEF\xBF\xBDz"},
        {"", "\xE2\x82", "\xEF\xBF\xBD"},
        {"", "\xE2\x82z", "\xEF\xBF\xBDz"},
        {"", "\xF0\x80\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"", "\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"text/plain; charset=utf-16le", std::string("h\0\0", 3), "h\xEF\xBF\xBD"},
    };
    for (const auto& c : cases) {
        ResponseHeaderMap headers = c.content_type.empty() ? ResponseHeaderMap{} : with_content_type(c.content_type);
        BodyContent content = read_whole_body(headers, c.bytes);
        EXPECT_EQ(content.body, c.text) << c.content_type << " / " << c.bytes;
        EXPECT_EQ(content.body_encoding, BodyEncoding::Text);
        // The size counts the decoded text, not the received bytes: "caf" with E9 arrives as 4
        // bytes and has size 5, as the last letter takes two bytes in UTF-8.
        EXPECT_EQ(content.size, c.text.size());
    }
}

TEST(ReadResponseBody, ChunkBoundariesDoNotChangeTheText) {
    const std::vector<std::string> content_types = {"text/plain", "text/plain; charset=shift_jis",
                                                    "text/plain; charset=utf-16le"};
    // Each input is read under each content type, also where it is malformed; only agreement with
    // the undivided read counts. The last one is a surrogate pair, D83D DE00, followed by "!" in
    // UTF-16LE.
    const std::vector<std::string> inputs = {
        "\xEF\xBB\xBF" "a\xE2\x82\xAC" "b\xF0\x9F\x98\x80" "c\xFF\xE2\x82" "d",
        "\x82\xA0\x82\xA2x\x82",
        std::string("\x3D\xD8\x00\xDE!\0", 6),
    };
    for (const auto& content_type : content_types) {
        for (const auto& input : inputs) {
            BodyContent whole = read_whole_body(with_content_type(content_type), input);
            // The range includes 0 and the full length, so an empty first or last piece is covered
            // too. Every split inside a character forces the reader to hold its first bytes until
            // the rest arrives.
            for (std::size_t split = 0; split <= input.size(); ++split) {
                http::BodyReader reader(content_type);
                reader.feed(input.substr(0, split));
                reader.feed(input.substr(split));
                EXPECT_EQ(reader.finish(), whole) << content_type << " split at " << split;
            }
            http::BodyReader bytewise(content_type);
            for (char c : input) bytewise.feed(std::string(1, c));
            EXPECT_EQ(bytewise.finish(), whole) << content_type << " byte by byte";
        }
    }
}

TEST(ReadResponseBody, BinaryBodiesKeepTheirBytes) {
    // The lengths 0 to 3 cover each form of padding. FB FF splits into the six-bit values 62, 63
    // and 60, which the standard alphabet writes as "+", "/" and "8".
    EXPECT_EQ(base64_encode(""), "");
    EXPECT_EQ(base64_encode("f"), "Zg==");
    EXPECT_EQ(base64_encode("fo"), "Zm8=");
    EXPECT_EQ(base64_encode("foo"), "Zm9v");
    EXPECT_EQ(base64_encode("\xFB\xFF"), "+/8=");

    // The bytes stay as they came; only the response's JSON form writes them as Base64.
    BodyContent svg = read_whole_body(with_content_type("image/svg+xml"), "<svg/>");
    EXPECT_EQ(svg.body, "<svg/>");
    EXPECT_EQ(svg.body_encoding, BodyEncoding::Base64);
    EXPECT_EQ(svg.size, 6u);
}

TEST(ReadResponseBody, BinaryBodyBeyondTheCapKeepsItsFirst10MiB) {
    std::string bytes(2 * kCap, '\x01');
    // A different byte at the last kept position shows a cut that is one byte too early or
    // shifted.
    bytes[kCap - 1] = '\x02';
    http::BodyReader reader("application/octet-stream");
    // The cap is 160 pieces of 65536 bytes, so it falls exactly between two pieces, and 160 more
    // follow that are counted but not kept.
    for (std::size_t at = 0; at < bytes.size(); at += 65536) reader.feed(std::string_view(bytes).substr(at, 65536));
    BodyContent content = reader.finish();
    EXPECT_EQ(content.size, 20971520u);
    EXPECT_EQ(content.body, std::string_view(bytes).substr(0, kCap));
    // Base64 writes 4 characters for each 3 bytes begun: 10485760 / 3 rounds up to 3495254, times
    // 4 is 13981016.
    EXPECT_EQ(base64_encode(content.body).size(), 13981016u);
    // The notice belongs to text only; added to a binary body it would become part of its bytes.
    EXPECT_EQ(content.body.find("truncated"), std::string::npos);
}

TEST(ReadResponseBody, TextAtTheCapIsWhole) {
    std::string exact(kCap, 'a');
    BodyContent content = read_whole_body({}, exact);
    // The cap is inclusive: a text of exactly this length is kept whole and gets no notice.
    EXPECT_EQ(content.size, kCap);
    EXPECT_EQ(content.body.size(), kCap);
}

TEST(ReadResponseBody, TextBeyondTheCapIsCutWithANotice) {
    std::string over(kCap + 1, 'a');
    BodyContent content = read_whole_body({}, over);
    // The size is that of the whole text, one byte over the cap, and not the length of the
    // shortened body with its notice.
    EXPECT_EQ(content.size, 10485761u);
    const std::string shown(kCap, 'a');
    EXPECT_EQ(content.body, shown + "\n\n--- Response truncated (10485761 bytes total, showing first 10485760 bytes) ---");
}

TEST(ReadResponseBody, CutNeverSplitsACharacter) {
    std::string euros;
    for (int i = 0; i < 3495254; ++i) euros += "\xE2\x82\xAC";  // 10485762 bytes
    BodyContent content = read_whole_body({}, euros);
    EXPECT_EQ(content.size, 10485762u);
    const std::string notice = "\n\n--- Response truncated (10485762 bytes total, showing first 10485760 bytes) ---";
    // The cap falls one byte into the last euro sign, so the cut moves back to 3495253 * 3 =
    // 10485759. The notice still names the cap, not the bytes really shown.
    ASSERT_EQ(content.body.size(), 10485759u + notice.size());
    EXPECT_EQ(content.body.substr(10485759), notice);
    EXPECT_EQ(content.body.substr(10485756, 3), "\xE2\x82\xAC");
}

TEST(ReadResponseBody, ReplacementCharactersCountInTheSize) {
    // One invalid byte in a body of the cap's length grows to three bytes of U+FFFD.
    std::string bytes(kCap, 'a');
    bytes[0] = '\xFF';
    BodyContent content = read_whole_body({}, bytes);
    // The other kCap - 1 letters plus 3 bytes make kCap + 2. The cap applies to the decoded text,
    // so a body that arrived at exactly the cap's length is cut all the same.
    EXPECT_EQ(content.size, kCap + 2);
    EXPECT_TRUE(content.body.starts_with("\xEF\xBF\xBD"));
    EXPECT_NE(content.body.find("(10485762 bytes total, showing first 10485760 bytes)"), std::string::npos);
}

TEST(ReadResponseBody, KeepsNoMoreThanTheCapWhileCountingAnEndlessBody) {
    http::CappedText text;
    text.cap = 1024;
    std::string chunk(4096, 'x');
    // The first piece is already larger than the cap, so it is cut itself; later ones only add to
    // the total, 10000 * 4096 = 40960000.
    for (int i = 0; i < 10000; ++i) text.append(chunk);  // 40 MB seen
    EXPECT_EQ(text.kept.size(), 1024u);
    // The length alone would not show memory set aside for bytes that are then dropped, so the
    // capacity is bounded too.
    EXPECT_LE(text.kept.capacity(), 8192u);
    EXPECT_EQ(text.total, 40960000u);
}

TEST(CharsetLabels, FollowTheEncodingStandard) {
    // Labels are compared without regard to case or surrounding blanks, and several labels lead to
    // one encoding. A label that is not known gives no encoding, and so does an empty one.
    EXPECT_STREQ(http::encoding_for_label("  UTF8 ")->name, "UTF-8");
    EXPECT_STREQ(http::encoding_for_label("ascii")->name, "windows-1252");
    EXPECT_STREQ(http::encoding_for_label("ISO-8859-1")->name, "windows-1252");
    EXPECT_STREQ(http::encoding_for_label("gb2312")->name, "GBK");
    EXPECT_STREQ(http::encoding_for_label("utf-16")->name, "UTF-16LE");
    EXPECT_STREQ(http::encoding_for_label("hz-gb-2312")->name, "replacement");
    EXPECT_FALSE(http::encoding_for_label("utf-7"));
    EXPECT_FALSE(http::encoding_for_label(""));

    // The value comes back as written, without its quotes; looking up the label is a separate
    // step. A semicolon inside quotes does not end a parameter, and a quote that is never closed
    // makes the charset count as absent.
    EXPECT_EQ(http::charset_parameter("text/html; charset=UTF-8"), "UTF-8");
    EXPECT_EQ(http::charset_parameter("text/html;foo=bar; Charset=\"koi8-r\""), "koi8-r");
    EXPECT_EQ(http::charset_parameter("text/html; a=\"x;y\"; charset=latin1"), "latin1");
    EXPECT_FALSE(http::charset_parameter("text/html"));
    EXPECT_FALSE(http::charset_parameter("text/html; charset=\"open"));
}

}  // namespace
}  // namespace brimlet
