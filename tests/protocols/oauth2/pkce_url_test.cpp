/*
 * Checks the PKCE helpers and the OAuth2 URL and form builders against exact text. The generator
 * tests pass scripted random draws in as a callable, which makes rejected draws and failures part
 * way repeatable; the shape test runs on the default source and so matches patterns. The URL and
 * form tests fix the order of parameters, which empty values are left out, and how the two kinds
 * of escaping differ.
 */
#include <algorithm>
#include <deque>
#include <regex>

#include <gtest/gtest.h>

#include "protocols/oauth2/authorization_url.hpp"
#include "protocols/oauth2/pkce.hpp"
#include "util/base64.hpp"
#include "util/url_encoding.hpp"

namespace brimlet {
namespace {

// RFC 7636, Appendix B.
TEST(Pkce, MatchesTheWorkedExampleOfTheRfc) {
    const unsigned char octets[] = {116, 24,  223, 180, 151, 153, 224, 37,  79,  250, 96,  125, 216, 173, 187, 186,
                                    22,  212, 37,  77,  105, 214, 191, 240, 91,  88,  5,   88,  83,  132, 141, 121};
    // The 32 octets are 256 bits, and at 6 bits a character they give 43 characters with no
    // padding.
    std::string verifier =
        base64url_encode_unpadded(std::string_view(reinterpret_cast<const char*>(octets), sizeof octets));
    EXPECT_EQ(verifier, "dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk");
    EXPECT_EQ(pkce_challenge(verifier), "E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM");
}

TEST(Pkce, Base64UrlLeavesOffThePadding) {
    EXPECT_EQ(base64url_encode_unpadded(""), "");
    EXPECT_EQ(base64url_encode_unpadded("f"), "Zg");
    EXPECT_EQ(base64url_encode_unpadded("fo"), "Zm8");
    EXPECT_EQ(base64url_encode_unpadded("foo"), "Zm9v");
    // The 16 bits split into 62, 63 and 60, so this shows '-' and '_' standing where plain Base64
    // has '+' and '/'.
    EXPECT_EQ(base64url_encode_unpadded("\xfb\xff"), "-_8");
}

TEST(Pkce, VerifiersAndStatesHaveTheirShape) {
    std::regex verifier_shape("[0-9a-zA-Z]{128}");
    std::regex challenge_shape("[A-Za-z0-9_-]{43}");
    std::regex state_shape("[0-9a-f]{32}");
    for (int i = 0; i < 20; ++i) {
        PkcePair pair = generate_pkce_pair().value();
        EXPECT_TRUE(std::regex_match(pair.verifier, verifier_shape)) << pair.verifier;
        EXPECT_TRUE(std::regex_match(pair.challenge, challenge_shape)) << pair.challenge;
        EXPECT_EQ(pair.challenge, pkce_challenge(pair.verifier));
        EXPECT_TRUE(std::regex_match(generate_oauth2_state().value(), state_shape));
    }
    EXPECT_NE(generate_pkce_pair()->verifier, generate_pkce_pair()->verifier);
    EXPECT_NE(generate_oauth2_state(), generate_oauth2_state());
}

// Draws given in order, then zeros.
RandomDraw draws(std::deque<std::uint32_t> values) {
    // The lambda's call operator is const, so the queue sits behind a pointer; copies of the
    // callable then share one position in the sequence.
    auto queue = std::make_shared<std::deque<std::uint32_t>>(std::move(values));
    return [queue]() -> Result<std::uint32_t> {
        if (queue->empty()) return std::uint32_t{0};
        std::uint32_t value = queue->front();
        queue->pop_front();
        return value;
    };
}

TEST(Pkce, DrawsThatWouldBiasTheAlphabetAreDiscarded) {
    // 0x42108421 * 62 has the low half 2^32 - 2, so it is drawn again; 0x80000000 picks index 31 ("v"), and
    // 0xFFFFFFFF (low half 2^32 - 62) is kept as index 61 ("Z").
    PkcePair pair = generate_pkce_pair(draws({0x42108421u, 0x80000000u, 0xFFFFFFFFu})).value();
    EXPECT_EQ(pair.verifier.substr(0, 3), "vZ0");
    // Bit 27 set: drawn again; the top four bits of the next draw give the digit.
    EXPECT_EQ(generate_oauth2_state(draws({0x08000000u, 0xA0000000u, 0xF7FFFFFFu}))->substr(0, 3), "af0");
}

// A source that fails part way gives its error, not a short or partly fixed value.
TEST(Pkce, AFailingSourceIsAnError) {
    auto failing_after = [](int good) -> RandomDraw {
        auto left = std::make_shared<int>(good);
        return [left]() -> Result<std::uint32_t> {
            // The count is tested before it drops, so good = 5 allows five draws and the sixth
            // fails, as do later ones.
            if ((*left)-- <= 0) return fail(oauth2_error("The secure random source failed"));
            return 0x80000000u;
        };
    };
    // A verifier takes 128 accepted draws, and 0x80000000 is one that is kept, so 127 fails on the
    // last character.
    for (int good : {0, 5, 127}) {
        Result<PkcePair> pair = generate_pkce_pair(failing_after(good));
        ASSERT_FALSE(pair) << good;
        EXPECT_EQ(app_error_display(pair.error()), "OAuth2 error: The secure random source failed");
        // A state takes 32 draws, so the counts are divided by 8: 0, 0 and 15 draws run out before
        // the end.
        Result<std::string> state = generate_oauth2_state(failing_after(good / 8));
        ASSERT_FALSE(state) << good;
        EXPECT_EQ(app_error_display(state.error()), "OAuth2 error: The secure random source failed");
    }
}

TEST(AuthorizationUrl, ParametersInOrderAndEncoded) {
    PkcePair pair{"v", "E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM"};
    // The verifier "v" must not show up in the URL, which carries the challenge alone. Spaces
    // become %20 here, not the plus sign of the form serializer.
    EXPECT_EQ(build_authorization_url("https://id.example/auth", "my app", "http://127.0.0.1:49152/callback",
                                      "0123abcd", "openid profile", pair),
              "https://id.example/auth?response_type=code&client_id=my%20app"
              "&redirect_uri=http%3A%2F%2F127.0.0.1%3A49152%2Fcallback&state=0123abcd&scope=openid%20profile"
              "&code_challenge=E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM&code_challenge_method=S256");
    // An empty client_id keeps its key, while an empty scope and a missing pair drop theirs.
    EXPECT_EQ(build_authorization_url("https://id.example/auth", "", "r", "s", "", std::nullopt),
              "https://id.example/auth?response_type=code&client_id=&redirect_uri=r&state=s");
}

TEST(AuthorizationUrl, JoinsAnExistingQueryAndKeepsTheFragmentLast) {
    struct Case {
        const char* auth_url;
        const char* expected;
    };
    // A '?' is added when the URL has none, and an '&' when the query does not already end in '?'
    // or '&'.
    const Case cases[] = {
        {"https://id.example/auth?tenant=a", "https://id.example/auth?tenant=a&response_type=code&client_id=c"},
        {"https://id.example/auth?", "https://id.example/auth?response_type=code&client_id=c"},
        {"https://id.example/auth?x=1&", "https://id.example/auth?x=1&response_type=code&client_id=c"},
        {"https://id.example/auth#top", "https://id.example/auth?response_type=code&client_id=c"},
        {"https://id.example/auth?x=1#top", "https://id.example/auth?x=1&response_type=code&client_id=c"},
    };
    for (const Case& c : cases) {
        std::string url = build_authorization_url(c.auth_url, "c", "r", "s", "", std::nullopt);
        EXPECT_TRUE(url.starts_with(c.expected)) << url;
        std::string_view auth_url = c.auth_url;
        // With no scope and no pair, state is the last parameter, and the fragment must come after
        // it.
        if (auto hash = auth_url.find('#'); hash != std::string_view::npos) {
            EXPECT_TRUE(url.ends_with("&state=s#top")) << url;
        } else {
            EXPECT_TRUE(url.ends_with("&state=s")) << url;
        }
    }
}

TEST(FormSerializer, WritesSpacesAsPlusAndKeepsOrder) {
    // A literal '+' is escaped as %2B because a bare one means a space; '*' stays, '~' does not,
    // and "é" is written as its two UTF-8 bytes.
    EXPECT_EQ(form_urlencoded_serialize({{"grant_type", "authorization_code"},
                                         {"scope", "openid profile"},
                                         {"redirect_uri", "http://127.0.0.1:5/callback"},
                                         {"odd", "a+b*~é"},
                                         {"", ""}}),
              "grant_type=authorization_code&scope=openid+profile&redirect_uri=http%3A%2F%2F127.0.0.1%3A5%2Fcallback"
              "&odd=a%2Bb*%7E%C3%A9&=");
    EXPECT_EQ(form_urlencoded_serialize({{"", ""}, {"a", "1"}}), "=&a=1");
}

}  // namespace
}  // namespace brimlet
