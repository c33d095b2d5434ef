// Compressed bodies: decoded whole, and every stream that is damaged, cut short or followed by stray bytes is a
// failure of the request, never a shorter body.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fmt/format.h>

#include "engine_fixture.hpp"
#include "raw_response_server.hpp"
#include "support/capture_server.hpp"
#include "support/compressed.hpp"

namespace brimlet {
namespace {

using test::default_client;
using test::error_text;
using test::make_request;

const std::string kDecodeFailure = "HTTP error: HTTP transport error: error decoding response body: ";

std::string payload() {
    std::string text = "[";
    for (int i = 0; i < 400; ++i) text += fmt::format("{{\"id\":{},\"name\":\"item {}\",\"tags\":[\"a\",\"b\"]}},", i, i);
    text.back() = ']';
    return text;
}

// One response with exactly these body bytes, its length told.
std::string encoded_response(std::string_view encoding, std::string_view body) {
    return fmt::format("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Encoding: {}\r\n"
                       "Content-Length: {}\r\nConnection: close\r\n\r\n{}",
                       encoding, body.size(), body);
}

Result<HttpResponse> fetch(const std::string& response, const std::string& method = "GET") {
    test::RawResponseServer server(response);
    return execute_request(default_client(), make_request(method, server.url()));
}

struct BodyCase {
    const char* name;
    std::string (*body)(std::string_view encoding);
    const char* reason;  // {} stands for the encoding; empty: the payload comes back whole
};

struct EncodedBody : ::testing::TestWithParam<std::tuple<const char*, BodyCase>> {};

TEST_P(EncodedBody, IsDecodedWholeOrFails) {
    const std::string encoding = std::get<0>(GetParam());
    const BodyCase& c = std::get<1>(GetParam());
    auto result = fetch(encoded_response(encoding, c.body(encoding)));
    const std::string reason = fmt::format(fmt::runtime(c.reason), encoding);
    if (reason.empty()) {
        ASSERT_TRUE(result) << error_text(result);
        EXPECT_EQ(result->status, 200);
        EXPECT_EQ(result->body, payload());
        EXPECT_EQ(result->size, payload().size());
    } else {
        EXPECT_EQ(error_text(result), kDecodeFailure + reason);
    }
}

const BodyCase body_cases[] = {
    {"Whole", [](std::string_view e) { return test::compressed_as(e, payload()); }, ""},
    {"Garbage", [](std::string_view) { return std::string("not a compressed stream at all, just bytes\x01\x02", 44); },
     "the body is not valid {} data"},
    {"CutInHalf",
     [](std::string_view e) {
         const std::string whole = test::compressed_as(e, payload());
         return whole.substr(0, whole.size() / 2);
     },
     "the {} data ends before its stream does"},
    {"LastByteMissing",
     [](std::string_view e) {
         const std::string whole = test::compressed_as(e, payload());
         return whole.substr(0, whole.size() - 1);
     },
     "the {} data ends before its stream does"},
    {"StrayBytesAfterTheEnd",
     [](std::string_view e) { return test::compressed_as(e, payload()) + "GARBAGE!"; },
     "bytes follow the end of the {} data"},
};

INSTANTIATE_TEST_SUITE_P(Encodings, EncodedBody,
                         ::testing::Combine(::testing::Values("gzip", "deflate", "br", "zstd"),
                                            ::testing::ValuesIn(body_cases)),
                         [](const auto& info) {
                             std::string encoding = std::get<0>(info.param);
                             return (encoding == "br" ? std::string("brotli") : encoding) + "_" +
                                    std::get<1>(info.param).name;
                         });

// Every encoding the engine undoes is offered, and only those.
TEST(ContentEncoding, TheEncodingsUndoneAreOffered) {
    test::CaptureServer server;
    auto result = execute_request(default_client(), make_request("GET", server.url("/")));
    ASSERT_TRUE(result) << error_text(result);
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 1u);
    std::string offered;
    for (const auto& [name, value] : requests[0].headers) {
        if (name == "Accept-Encoding") offered = value;
    }
    EXPECT_EQ(offered, "deflate, gzip, br, zstd");
}

// Bytes that brotli reads as the start of a stream that never ends: an empty success before.
TEST(ContentEncoding, BytesThatBrotliTakesForAnUnfinishedStreamFail) {
    EXPECT_EQ(error_text(fetch(encoded_response("br", "hello"))), kDecodeFailure + "the br data ends before its stream does");
}

TEST(ContentEncoding, EveryValidFormOfAStreamIsDecoded) {
    const std::string text = payload();
    struct Form {
        std::string encoding;
        std::string body;
    };
    const Form forms[] = {
        {"x-gzip", test::gzip_stream(text)},
        {"GZip", test::gzip_stream(text)},
        {"deflate", test::raw_deflate_stream(text)},  // unwrapped, as some servers send it
        {"gzip", test::gzip_stream(text.substr(0, 100)) + test::gzip_stream(text.substr(100))},  // two members
        {"zstd", test::zstd_stream(text.substr(0, 100)) + test::zstd_stream(text.substr(100))},  // two frames
        {"gzip, br", test::brotli_stream(test::gzip_stream(text))},  // undone last first
        {"identity", text},
    };
    for (const Form& form : forms) {
        auto result = fetch(encoded_response(form.encoding, form.body));
        ASSERT_TRUE(result) << form.encoding << ": " << error_text(result);
        EXPECT_EQ(result->body, text) << form.encoding;
    }
    // The same list of encodings in two header lines.
    auto split = fetch(fmt::format("HTTP/1.1 200 OK\r\nContent-Encoding: gzip\r\nContent-Encoding: br\r\n"
                                   "Content-Length: {0}\r\n\r\n{1}",
                                   test::brotli_stream(test::gzip_stream(text)).size(),
                                   test::brotli_stream(test::gzip_stream(text))));
    ASSERT_TRUE(split) << error_text(split);
    EXPECT_EQ(split->body, text);
}

TEST(ContentEncoding, WhatCannotBeUndoneFails) {
    EXPECT_EQ(error_text(fetch(encoded_response("compress", "abc"))),
              kDecodeFailure + "unknown content encoding 'compress'");
    // Each layer must be whole: an inner gzip stream that is cut short inside a whole brotli one.
    const std::string gzip = test::gzip_stream(payload());
    EXPECT_EQ(error_text(fetch(encoded_response("gzip, br", test::brotli_stream(gzip.substr(0, gzip.size() - 4))))),
              kDecodeFailure + "the gzip data ends before its stream does");
    // libcurl itself refuses a longer list than it would undo, which keeps the work a body can ask for bounded.
    EXPECT_THAT(error_text(fetch(encoded_response("br, br, br, br, br, br", "x"))),
                ::testing::AllOf(::testing::StartsWith("HTTP error: "),
                                 ::testing::HasSubstr("more than 5 content encodings")));
}

// No body at all is no stream to judge, whatever the header says.
TEST(ContentEncoding, AResponseWithoutABodyIsNoFailure) {
    auto empty = fetch(encoded_response("br", ""));
    ASSERT_TRUE(empty) << error_text(empty);
    EXPECT_EQ(empty->body, "");
    auto no_content = fetch("HTTP/1.1 204 No Content\r\nContent-Encoding: gzip\r\n\r\n");
    ASSERT_TRUE(no_content) << error_text(no_content);
    EXPECT_EQ(no_content->status, 204);
    auto head = fetch("HTTP/1.1 200 OK\r\nContent-Encoding: zstd\r\nContent-Length: 500\r\n\r\n", "HEAD");
    ASSERT_TRUE(head) << error_text(head);
    EXPECT_EQ(head->body, "");
}

// A compressed body larger than the cut is decoded to its end, counted whole and cut like any text.
TEST(ContentEncoding, ALargeDecodedBodyIsCountedWholeAndCut) {
    const std::string big(12 * 1024 * 1024, 'a');
    auto result = fetch(encoded_response("br", test::brotli_stream(big)));
    ASSERT_TRUE(result) << error_text(result);
    EXPECT_EQ(result->size, big.size());
    EXPECT_TRUE(result->body.starts_with(std::string(1000, 'a')));
    EXPECT_TRUE(result->body.ends_with(
        fmt::format("--- Response truncated ({} bytes total, showing first 10485760 bytes) ---", big.size())));
}

// A server that compresses the transfer rather than the content.
TEST(ContentEncoding, ATransferCodingIsUndoneToo) {
    const std::string gzip = test::gzip_stream("hello");
    auto result = fetch(fmt::format("HTTP/1.1 200 OK\r\nTransfer-Encoding: gzip, chunked\r\n\r\n{:x}\r\n{}\r\n0\r\n\r\n",
                                    gzip.size(), gzip));
    ASSERT_TRUE(result) << error_text(result);
    EXPECT_EQ(result->body, "hello");
    const std::string cut = gzip.substr(0, gzip.size() - 2);
    EXPECT_EQ(error_text(fetch(fmt::format(
                  "HTTP/1.1 200 OK\r\nTransfer-Encoding: gzip, chunked\r\n\r\n{:x}\r\n{}\r\n0\r\n\r\n", cut.size(), cut))),
              kDecodeFailure + "the gzip data ends before its stream does");
}

// A cut in the transfer itself, compressed or not, is said as such.
TEST(ContentEncoding, ABodyCutByTheConnectionIsAFailure) {
    const std::string gzip = test::gzip_stream(payload());
    const std::string cut = fmt::format("HTTP/1.1 200 OK\r\nContent-Encoding: gzip\r\nContent-Length: {}\r\n\r\n{}",
                                        gzip.size(), gzip.substr(0, gzip.size() / 2));
    EXPECT_EQ(error_text(fetch(cut)), "HTTP error: HTTP transport error: request or response body error: the "
                                      "connection closed before the whole body arrived");
    const std::string chunked = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n";
    EXPECT_EQ(error_text(fetch(chunked)), "HTTP error: HTTP transport error: request or response body error: the "
                                          "connection closed before the whole body arrived");
}

}  // namespace
}  // namespace brimlet
