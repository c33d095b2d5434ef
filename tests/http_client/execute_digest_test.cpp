// Digest authentication answered inside an attempt.
#include <gtest/gtest.h>

#include <map>
#include <mutex>

#include <httplib.h>

#include "engine_fixture.hpp"
#include "http_client/digest_auth.hpp"
#include "support/http_server.hpp"

namespace brimlet {
namespace {

using test::default_client;
using test::error_text;
using test::make_request;

// Offers two qop values so that the client has to choose one, and an opaque value that it has to
// return unchanged. With no algorithm named, Digest uses MD5.
constexpr const char* kChallenge = "Digest realm=\"api\", nonce=\"xyz\", opaque=\"opq\", qop=\"auth,auth-int\"";

// Checks an Authorization answer the way a server does: recompute the response from the password.
bool answer_is_right(const std::string& authorization, const std::string& method, const std::string& password) {
    // The first request of an exchange carries no Authorization, so it arrives here as "" and is
    // refused, which is what triggers the challenge.
    if (!authorization.starts_with("Digest ")) return false;
    // An answer has the same scheme and list of name=value pairs as a challenge, so the engine's
    // challenge parser can read it too.
    auto fields = http::parse_digest_challenge(authorization);
    // With the default challenge this hashes "alice:api:s3cret".
    auto ha1 = http::md5_hex(fields["username"] + ":" + fields["realm"] + ":" + password);
    // The method is part of the hash, so an answer made for GET fails for POST. For the first test
    // below the text is "GET:/guarded?a=1".
    auto ha2 = http::md5_hex(method + ":" + fields["uri"]);
    // This is the form used with a qop: the nonce count, client nonce and chosen qop stand between
    // the nonce and the second hash.
    auto expected = http::md5_hex(ha1 + ":" + fields["nonce"] + ":" + fields["nc"] + ":" + fields["cnonce"] + ":" +
                                  fields["qop"] + ":" + ha2);
    return fields["response"] == expected;
}

// Guards /guarded with a challenge and records what arrives, so tests can count the round trips.
// The handlers keep a pointer to this object, so it must stay where it was built; the mutex member
// already rules out copies.
struct DigestServer {
    test::LoopbackHttpServer http;
    std::mutex mutex;
    std::vector<std::string> authorizations;  // every Authorization received ("" when none)
    // Filled together with authorizations, so the same index in both lists belongs to the same
    // request.
    std::vector<std::string> bodies;

    DigestServer() {
        auto guarded = [this](const httplib::Request& request, httplib::Response& response) {
            {
                // Recording comes before the decision, so refused requests are counted as well.
                // The lock covers only the two lists.
                std::lock_guard lock(mutex);
                authorizations.push_back(request.get_header_value("Authorization"));
                bodies.push_back(request.body);
            }
            std::string authorization = request.get_header_value("Authorization");
            // The query steers the server: "challenge" replaces the default header, and "always"
            // refuses even a correct answer.
            std::string challenge = request.has_param("challenge") ? request.get_param_value("challenge") : kChallenge;
            if (request.has_param("always") || !answer_is_right(authorization, request.method, "s3cret")) {
                response.status = 401;
                response.set_header("WWW-Authenticate", challenge);
                response.set_content("denied", "text/plain");
                return;
            }
            response.set_content("welcome " + request.body, "text/plain");
        };
        http.server().Get("/guarded", guarded);
        http.server().Post("/guarded", guarded);
        // The number is the port to redirect to. The server's own port keeps the origin, another
        // server's port leaves it.
        http.server().Get(R"(/away/(\d+))", [](const httplib::Request& request, httplib::Response& response) {
            response.status = 302;
            response.set_header("Location", "http://127.0.0.1:" + std::string(request.matches[1]) + "/guarded");
        });
        http.start();
    }
};

HttpRequest digest_request(const std::string& method, const std::string& url) {
    auto request = make_request(method, url);
    request.auth = auth::Digest{"alice", "s3cret"};
    return request;
}

TEST(Digest, AnswersAChallengeOnce) {
    DigestServer server;
    auto response = execute_request(default_client(), digest_request("GET", server.http.url("/guarded?a=1")));
    ASSERT_TRUE(response) << error_text(response);
    EXPECT_EQ(response->status, 200);
    // The credentials are not offered unasked: the first request goes out bare, and only the 401
    // brings the answer.
    ASSERT_EQ(server.authorizations.size(), 2u);
    EXPECT_EQ(server.authorizations[0], "");
    const std::string& answer = server.authorizations[1];
    // The response hash and the cnonce are not fixed here, so the header is compared in three
    // pieces around them. The uri must include the query string.
    EXPECT_TRUE(answer.starts_with("Digest username=\"alice\", realm=\"api\", nonce=\"xyz\", uri=\"/guarded?a=1\", "
                                   "response=\""))
        << answer;
    // "auth" is picked from the two values offered, and the count is 1, as eight hex digits, for
    // the first use of this nonce.
    EXPECT_NE(answer.find("\", qop=auth, nc=00000001, cnonce=\""), std::string::npos) << answer;
    EXPECT_TRUE(answer.ends_with(", opaque=\"opq\"")) << answer;
}

TEST(Digest, ResendsTheBodyAndReturnsASecond401) {
    DigestServer server;
    auto request = digest_request("POST", server.http.url("/guarded?always=1"));
    request.headers = {{"Content-Type", "application/json"}};
    request.body = "{\"n\":1}";
    auto response = execute_request(default_client(), request);
    ASSERT_TRUE(response) << error_text(response);
    EXPECT_EQ(response->status, 401);
    EXPECT_EQ(response->body, "denied");
    // The body must go out complete both times, since the server reads it before it refuses. A
    // second 401 ends the exchange and is returned as a normal response, not as an error.
    EXPECT_EQ(server.bodies, (std::vector<std::string>{"{\"n\":1}", "{\"n\":1}"}));
    EXPECT_TRUE(answer_is_right(server.authorizations.at(1), "POST", "s3cret"));
}

TEST(Digest, ChallengesThatAreNotAnswered) {
    DigestServer server;
    auto client = default_client();
    // Another scheme, a scheme name in lower case without a qop, and a challenge with no nonce to
    // hash: each one leaves the 401 as the final response after a single request.
    const std::vector<std::string> challenges = {
        "Basic realm=\"api\"",
        "digest realm=\"api\", nonce=\"xyz\"",
        "Digest realm=\"api\", qop=\"auth\"",  // no nonce
    };
    for (const auto& challenge : challenges) {
        // All rounds share one server, so the list is emptied for the count to cover only the
        // current challenge.
        server.authorizations.clear();
        auto request = digest_request("GET", server.http.url("/guarded?challenge=") +
                                                 httplib::detail::encode_query_param(challenge));
        auto response = execute_request(client, request);
        ASSERT_TRUE(response) << error_text(response);
        EXPECT_EQ(response->status, 401) << challenge;
        EXPECT_EQ(response->body, "denied");
        EXPECT_EQ(server.authorizations.size(), 1u) << challenge;
    }
    // Without Digest auth a challenge is just a 401.
    server.authorizations.clear();
    auto plain = execute_request(client, make_request("GET", server.http.url("/guarded")));
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->status, 401);
    EXPECT_EQ(server.authorizations.size(), 1u);
}

TEST(Digest, AnswersAfterARedirectOnTheSameOrigin) {
    DigestServer server;
    auto request = digest_request("GET", server.http.url("/away/" + std::to_string(server.http.port())));
    auto response = execute_request(default_client(), request);
    ASSERT_TRUE(response) << error_text(response);
    EXPECT_EQ(response->status, 200);
    // Only the 302 adds to the chain. Sending the request again with the answer goes to the same
    // URL and leaves no entry.
    EXPECT_EQ(response->redirect_chain, std::vector<std::string>{request.url});
}

TEST(Digest, NeverAnswersAnotherOrigin) {
    DigestServer start;
    DigestServer elsewhere;
    auto request = digest_request("GET", start.http.url("/away/" + std::to_string(elsewhere.http.port())));
    // A header set by hand next to the Digest login, so the test covers both ways in which
    // credentials could reach the second server.
    request.headers = {{"Authorization", "Bearer token"}};
    auto response = execute_request(default_client(), request);
    ASSERT_TRUE(response) << error_text(response);
    EXPECT_EQ(response->status, 401);
    EXPECT_EQ(response->body, "denied");
    // The other host got one request, with neither the request's Authorization nor a password hash.
    EXPECT_EQ(elsewhere.authorizations, std::vector<std::string>{""});
}

TEST(Digest, ControlCharacterInTheUserFailsTheAttempt) {
    DigestServer server;
    auto request = digest_request("GET", server.http.url("/guarded"));
    request.auth = auth::Digest{"ali\nce", "s3cret"};
    EXPECT_EQ(error_text(execute_request(default_client(), request)),
              "HTTP error: HTTP transport error: builder error: header 'authorization' has a line break in its value");
    // The first request carries no user name and goes out normally. The failure comes when the
    // answer to the 401 is built, so the server sees one request.
    EXPECT_EQ(server.authorizations.size(), 1u);
}

}  // namespace
}  // namespace brimlet
