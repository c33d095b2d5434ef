/*
 * Feeds cut-off, mutated and random texts to the JSON readers, which have to answer with a value
 * or an error and never throw. `all_readers` pairs each reader with a writer under one signature,
 * and `seed_texts` supplies well-formed texts to damage. `check` then takes one of two paths: an
 * error must point inside the text, and a value must survive being written and read again. The
 * generators start from fixed seeds, so a failing round comes back on the next run of the same
 * build.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "data/json_forms.hpp"
#include "data/json_records.hpp"

namespace brimlet {
namespace {

// Reads with one of the readers; on success writes the value back (empty text for readers without a writer).
using Reader = std::function<Result<std::string>(std::string_view)>;

// Hides the value type behind `Reader`, so one loop can drive the readers; a read error is passed
// on and nothing is written.
template <class T, class Read, class Write>
Reader reader_of(Read read, Write write) {
    return [read, write](std::string_view text) -> Result<std::string> {
        auto value = read(text);
        if (!value) return fail(value.error());
        return write(*value);
    };
}

std::vector<std::pair<std::string, Reader>> all_readers() {
    return {
        {"request", reader_of<HttpRequest>(deserialize_http_request, serialize_http_request)},
        {"response", reader_of<HttpResponse>(deserialize_http_response, serialize_http_response)},
        {"request config", reader_of<RequestConfig>([](std::string_view t) { return json::read<RequestConfig>(t); },
                                                    [](const RequestConfig& c) { return json::to_compact(c); })},
        {"global config", reader_of<GlobalConfig>(deserialize_global_config,
                                                  [](const GlobalConfig& c) { return json::to_compact(c); })},
        {"auth", reader_of<Auth>(deserialize_auth, [](const Auth& a) { return json::to_compact(a); })},
        {"optional auth", reader_of<std::optional<Auth>>(
                              [](std::string_view t) { return json::read<std::optional<Auth>>(t); },
                              [](const std::optional<Auth>& a) { return json::to_compact(a); })},
    };
}

// Optional members, repeated headers and variants with content are filled in so that the damage
// can hit their code paths too.
std::vector<std::string> seed_texts() {
    HttpRequest request;
    request.url = "https://example.com/\u00e9?q=\"1\"";
    request.headers = {{"A", "b"}, {"A", "c\n"}};
    request.body = "body";
    request.config.redirect_policy = redirect_policy::Limited{2};
    request.config.proxy = ProxyConfig{"http://p", ProxyAuth{"u", "p"}};
    request.multipart_fields = {MultipartField{"t", multipart_value::Text{"x"}},
                                MultipartField{"f", multipart_value::File{"/p", "n"}}};
    OAuth2Config oauth2;
    oauth2.pkce_verifier = "v";
    oauth2.device_code_interval = 5;
    oauth2.status = oauth2_status::Error{"e"};
    request.auth = auth::OAuth2{oauth2};
    HttpResponse response;
    response.headers = {{"content-type", "text/plain"}};
    response.redirect_chain = {"a", "b"};
    response.duration = Duration{3, 4'000'000};
    return {
        serialize_http_request(request),
        serialize_http_response(response),
        json::to_pretty(request.config),
        R"({"request_config":)" + json::to_compact(request.config) + R"(,"max_body_size":10})",
        json::to_compact(auth::ApiKey{"k", "v", ApiKeyLocation::Query}),
        R"([["GET","u",[],null,[{"secs":1,"nanos":2},3,{"Follow":null},[1,2],null],[]]])",
        "null",
    };
}

// Line and column must point into the text.
void expect_sane_position(const AppError& error, std::string_view text) {
    const auto* json_error = std::get_if<app_error::JsonError>(&error.kind);
    ASSERT_NE(json_error, nullptr);
    const JsonErrorData& data = *json_error->error;
    EXPECT_FALSE(data.message.empty());
    if (data.line == 0) return;
    std::size_t line_start = 0;
    for (std::size_t line = 1; line < data.line; ++line) {
        line_start = text.find('\n', line_start);
        ASSERT_NE(line_start, std::string_view::npos) << data.message << " line " << data.line;
        ++line_start;
    }
    // On the last line `find` gives npos, the largest size, and `min` cuts it to the end of the
    // text.
    std::size_t line_end = std::min(text.find('\n', line_start), text.size());
    EXPECT_LE(data.column, line_end - line_start) << data.message;
}

// The first text is not compared with the written one, since its spacing or member order may
// differ. Values are not compared either: a request loses its OAuth2 secrets when written, but its
// text stays the same from then on.
void check(const std::string& name, const Reader& reader, const std::string& text) {
    Result<std::string> written = reader(text);
    if (!written) {
        expect_sane_position(written.error(), text);
        return;
    }
    // What was read writes back to a text that reads again to the same text.
    Result<std::string> again = reader(*written);
    ASSERT_TRUE(again) << name << ": " << *written << ": " << app_error_display(again.error());
    EXPECT_EQ(*again, *written) << name;
}

TEST(JsonFormsFuzz, TruncatedTextsFailCleanly) {
    auto readers = all_readers();
    for (const std::string& seed : seed_texts()) {
        for (std::size_t length = 0; length < seed.size(); ++length) {
            std::string prefix = seed.substr(0, length);
            for (const auto& [name, reader] : readers) {
                Result<std::string> result;
                ASSERT_NO_THROW(result = reader(prefix)) << name << ": " << prefix;
                // Apart from null the seeds are objects or arrays, so a cut one lacks its closing
                // bracket and has to fail. The empty prefix and those of null may give either
                // result.
                if (length > 0 && seed != "null") {
                    EXPECT_FALSE(result) << name << ": " << prefix;
                }
                if (!result) expect_sane_position(result.error(), prefix);
            }
        }
    }
}

TEST(JsonFormsFuzz, MutatedTextsNeverCrash) {
    // Mostly characters with a meaning in JSON, plus a control character and 0xFF, which never
    // occurs in valid UTF-8.
    static constexpr std::string_view alphabet = "{}[]\",:0123456789-.eE+ntrufalsNF\\ u\n\x01\xff";
    std::mt19937 random(20240607);
    auto readers = all_readers();
    auto seeds = seed_texts();
    for (int round = 0; round < 3000; ++round) {
        std::string text = seeds[random() % seeds.size()];
        int edits = 1 + static_cast<int>(random() % 4);
        // Stops at an empty text, for which `random() % text.size()` would divide by zero.
        for (int e = 0; e < edits && !text.empty(); ++e) {
            std::size_t at = random() % text.size();
            switch (random() % 5) {
                case 0: text.erase(at, 1); break;
                case 1: text.insert(at, 1, alphabet[random() % alphabet.size()]); break;
                case 2: text[at] = alphabet[random() % alphabet.size()]; break;
                case 3: text[at] = static_cast<char>(random() % 256); break;
                // Copies up to 15 characters from one place to another, which can repeat members
                // or brackets; `substr` clips the piece at the end of the text.
                default: text.insert(at, text.substr(random() % text.size(), random() % 16)); break;
            }
        }
        for (const auto& [name, reader] : readers) {
            ASSERT_NO_THROW(check(name, reader, text)) << name << ": " << text;
        }
    }
}

TEST(JsonFormsFuzz, RandomBytesNeverCrash) {
    std::mt19937 random(7);
    auto readers = all_readers();
    for (int round = 0; round < 2000; ++round) {
        std::string text(random() % 64, '\0');
        // The literal has 19 characters, so the index runs from 0 to 18; the divisor has to follow
        // any change to it.
        for (char& c : text) c = "{}[]\":,0n\"tfa1-e.\\u"[random() % 19];
        for (const auto& [name, reader] : readers) {
            ASSERT_NO_THROW(check(name, reader, text)) << name << ": " << text;
        }
    }
}

}  // namespace
}  // namespace brimlet
