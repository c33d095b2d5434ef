/*
 * Runs the OAuth2 token and device requests against servers on the loopback address and checks
 * both the form that was sent and the result that came back. A test sets the next answer on an
 * Endpoint, makes a call with a new client, then reads the recorded form. The server's handler and
 * the test share that state under one mutex. Broken-off bodies come from a raw server instead,
 * since they need a response that breaks its own Content-Length. The expiry test at the end needs
 * no server.
 */
#include <mutex>
#include <regex>

#include <gtest/gtest.h>

#include "protocols/oauth2/device_requests.hpp"
#include "protocols/oauth2/responses.hpp"
#include "protocols/oauth2/token_expiry.hpp"
#include "protocols/oauth2/token_requests.hpp"
#include "http_client/raw_response_server.hpp"
#include "support/http_server.hpp"

namespace brimlet {
namespace {

HttpClient client() {
    auto built = build_http_client(RequestConfig{});
    // Throwing ends the test at this point, so callers can pass the result straight on without
    // checking it.
    if (!built) throw std::runtime_error("no client");
    return *built;
}

std::string error_text(const AppError& error) { return app_error_display(error); }

// A token endpoint that answers every POST with the status and body set by the test, recording the forms.
struct Endpoint {
    test::LoopbackHttpServer http;
    // Guards the answer and the recorded requests: the handler runs on a server thread while the
    // test changes or reads them on its own.
    std::mutex mutex;
    std::vector<std::string> bodies;
    std::vector<std::string> content_types;
    int status = 200;
    std::string body = "{}";
    std::string type = "application/json";

    Endpoint() {
        // The server closes a connection after one answer, so no worker is held up waiting on an
        // idle client.
        http.server().set_keep_alive_max_count(1);
        http.server().Post("/token", [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard lock(mutex);
            bodies.push_back(req.body);
            content_types.push_back(req.get_header_value("Content-Type"));
            res.status = status;
            res.set_content(body, type);
        });
        // Started after the route is registered, so the first request already finds its handler.
        http.start();
    }
    // Stays in force until the next call. The three values change under one lock, so a response
    // cannot mix the status of one answer with the body of another.
    void answer(int new_status, std::string new_body, std::string new_type = "application/json") {
        std::lock_guard lock(mutex);
        status = new_status;
        body = std::move(new_body);
        type = std::move(new_type);
    }
    // An empty string means that no request has arrived, which the abort test uses to show that
    // nothing was sent.
    std::string last_form() {
        std::lock_guard lock(mutex);
        return bodies.empty() ? std::string() : bodies.back();
    }
    std::string url() const { return http.url("/token"); }
};

TEST(TokenRequests, CodeExchangeSendsTheFormInOrder) {
    Endpoint endpoint;
    // The id_token is not part of the parsed result and must not make parsing fail; the two values
    // missing from the answer come out as nullopt.
    endpoint.answer(200, R"({"access_token":"at","token_type":"Bearer","expires_in":60,"id_token":"x"})");
    auto tokens = exchange_authorization_code(client(), endpoint.url(), "c/1", "my app", "", "http://127.0.0.1:5/callback",
                                              std::string("verifier"));
    ASSERT_TRUE(tokens) << error_text(tokens.error());
    EXPECT_EQ(*tokens, (OAuth2TokenResponse{"at", "Bearer", 60, std::nullopt, std::nullopt}));
    // The empty secret leaves client_secret out altogether instead of sending it with no value.
    EXPECT_EQ(endpoint.last_form(),
              "grant_type=authorization_code&code=c%2F1&client_id=my+app"
              "&redirect_uri=http%3A%2F%2F127.0.0.1%3A5%2Fcallback&code_verifier=verifier");
    EXPECT_EQ(endpoint.content_types.back(), "application/x-www-form-urlencoded");

    // With a secret and no verifier, client_secret takes the last place and code_verifier is
    // absent.
    ASSERT_TRUE(exchange_authorization_code(client(), endpoint.url(), "c", "id", "s3cret", "r", std::nullopt));
    EXPECT_EQ(endpoint.last_form(), "grant_type=authorization_code&code=c&client_id=id&redirect_uri=r&client_secret=s3cret");
}

TEST(TokenRequests, RefreshSendsNeitherScopeNorRedirect) {
    Endpoint endpoint;
    // The answer carries a new refresh token and a scope: the token must reach the caller, and the
    // scope must not find its way into the form.
    endpoint.answer(200, R"({"access_token":"new","token_type":"Bearer","refresh_token":"r2","scope":"openid"})");
    auto tokens = refresh_access_token(client(), endpoint.url(), "r1", "id", "sec");
    ASSERT_TRUE(tokens);
    EXPECT_EQ(tokens->refresh_token, "r2");
    EXPECT_EQ(endpoint.last_form(), "grant_type=refresh_token&refresh_token=r1&client_id=id&client_secret=sec");
}

TEST(TokenRequests, ClientCredentialsSendTheClientAndTheScopes) {
    Endpoint endpoint;
    endpoint.answer(200, R"({"access_token":"cc","token_type":"Bearer","expires_in":600})");
    auto tokens = request_client_credentials_token(client(), endpoint.url(), "svc", "s3cret", "read write");
    ASSERT_TRUE(tokens) << error_text(tokens.error());
    EXPECT_EQ(tokens->access_token, "cc");
    EXPECT_EQ(endpoint.last_form(),
              "grant_type=client_credentials&client_id=svc&client_secret=s3cret&scope=read+write");
    // Both optional values are empty, so neither key is sent.
    ASSERT_TRUE(request_client_credentials_token(client(), endpoint.url(), "svc", "", ""));
    EXPECT_EQ(endpoint.last_form(), "grant_type=client_credentials&client_id=svc");

    endpoint.answer(401, R"({"error":"invalid_client"})");
    auto refused = request_client_credentials_token(client(), endpoint.url(), "svc", "wrong", "");
    ASSERT_FALSE(refused);
    // The server gave no description, and the separator stays with nothing after it.
    EXPECT_EQ(error_text(refused.error()), "OAuth2 error: Token request failed: invalid_client - ");
}

TEST(TokenRequests, FailuresNameTheStep) {
    Endpoint endpoint;
    struct Case {
        int status;
        const char* body;
        const char* type;
        const char* exchange;
        // Null when the refresh call is not tried for this case.
        const char* refresh;
    };
    // A JSON error body supplies its own code and description. Any other body in these cases gives
    // unknown_error, with the raw text in the description's place, so an empty 401 ends in " - "
    // and the 500 shows its HTML.
    const Case cases[] = {
        {400, R"({"error":"invalid_grant"})", "application/json", "OAuth2 error: Token request failed: invalid_grant - ",
         "OAuth2 error: Token refresh failed: invalid_grant - "},
        {400, R"({"error":"invalid_grant","error_description":"expired"})", "application/json",
         "OAuth2 error: Token request failed: invalid_grant - expired", nullptr},
        {401, "", "text/plain", "OAuth2 error: Token request failed: unknown_error - ", nullptr},
        {500, "<html>oops</html>", "text/html", "OAuth2 error: Token request failed: unknown_error - <html>oops</html>",
         nullptr},
    };
    for (const Case& c : cases) {
        endpoint.answer(c.status, c.body, c.type);
        auto exchanged = exchange_authorization_code(client(), endpoint.url(), "c", "id", "", "r", std::nullopt);
        ASSERT_FALSE(exchanged);
        EXPECT_EQ(error_text(exchanged.error()), c.exchange);
        if (c.refresh) {
            EXPECT_EQ(error_text(refresh_access_token(client(), endpoint.url(), "r", "id", "").error()), c.refresh);
        }
    }
    // These arrive with status 200 but do not fit a token response: token_type is missing,
    // expires_in is a string, expires_in is negative, and token_type occurs twice. A success
    // status alone is therefore not enough.
    for (const char* body : {R"({"access_token":"a"})", R"({"access_token":"a","token_type":"B","expires_in":"60"})",
                             R"({"access_token":"a","token_type":"B","expires_in":-1})",
                             R"({"access_token":"a","token_type":"B","token_type":"C"})"}) {
        endpoint.answer(200, body);
        auto exchanged = exchange_authorization_code(client(), endpoint.url(), "c", "id", "", "r", std::nullopt);
        ASSERT_FALSE(exchanged);
        EXPECT_TRUE(error_text(exchanged.error()).starts_with("OAuth2 error: Failed to parse token response: "))
            << error_text(exchanged.error());
    }
    // An empty URL never reaches a server, so it falls under the send errors; the refresh below
    // has its own wording for the same step.
    auto unsent = exchange_authorization_code(client(), "", "c", "id", "", "r", std::nullopt);
    ASSERT_FALSE(unsent);
    EXPECT_TRUE(error_text(unsent.error()).starts_with("OAuth2 error: Failed to send token request: "));
    auto unsent_refresh = refresh_access_token(client(), "not a url", "r", "id", "");
    EXPECT_TRUE(error_text(unsent_refresh.error()).starts_with("OAuth2 error: Failed to send refresh token request: "));
}

// The headers arrive and the body breaks off: every form request says it could not read the body, not that it
// could not send, whatever the status.
TEST(FormRequests, ABodyThatBreaksOffIsReportedAsUnreadable) {
    const std::string expected =
        "OAuth2 error: Failed to read response body: request or response body error: the connection closed before "
        "the whole body arrived";
    for (const char* status : {"200 OK", "400 Bad Request"}) {
        // The header promises 100 bytes but just 16 follow, so the client is left 84 short.
        // Running this with 200 and with 400 shows that the body is read before the status decides
        // anything.
        test::RawResponseServer server(std::string("HTTP/1.1 ") + status +
                                       "\r\nContent-Type: application/json\r\nContent-Length: 100\r\n"
                                       "Connection: close\r\n\r\n{\"access_token\":");
        const std::string url = server.url("/token");
        auto exchanged = exchange_authorization_code(client(), url, "c", "id", "", "r", std::nullopt);
        ASSERT_FALSE(exchanged);
        EXPECT_EQ(error_text(exchanged.error()), expected) << status;
        EXPECT_EQ(error_text(refresh_access_token(client(), url, "r", "id", "").error()), expected);
        EXPECT_EQ(error_text(request_device_authorization(client(), url, "id", "", "openid").error()), expected);
        // Polling returns ordinary 400 answers as values, but a body that cannot be read is still
        // an error.
        EXPECT_EQ(error_text(poll_device_token(client(), url, "dc", "id", "").error()), expected);
    }
    // Nothing came back at all: a send failure, with its cause.
    const std::string refused = "http://127.0.0.1:" + std::to_string(test::unused_loopback_port()) + "/token";
    EXPECT_EQ(error_text(refresh_access_token(client(), refused, "r", "id", "").error()),
              "OAuth2 error: Failed to send refresh token request: HTTP error: error sending request for url (" +
                  refused + "): connection refused");
}

// A request called off is a cancellation, whichever step it belongs to, and sends nothing.
TEST(FormRequests, AnAbortedRequestIsCancelledNotFailed) {
    Endpoint endpoint;
    auto abort = runtime::new_abort_handle();
    // Aborted before the calls are made, so the outcome does not depend on timing.
    abort.abort();
    const std::string url = endpoint.url();
    // The endpoint is running and would answer 200, so a request that slipped through would be
    // recorded and would break the last check.
    const AppError errors[] = {
        exchange_authorization_code(client(), url, "c", "id", "", "r", std::nullopt, abort).error(),
        refresh_access_token(client(), url, "r", "id", "", abort).error(),
        request_client_credentials_token(client(), url, "id", "s", "", abort).error(),
        request_device_authorization(client(), url, "id", "", "openid", abort).error(),
        poll_device_token(client(), url, "dc", "id", "", abort).error(),
    };
    for (const AppError& error : errors) {
        EXPECT_TRUE(is_cancelled(error)) << error_text(error);
        EXPECT_EQ(error_text(error), "Request cancelled");
    }
    EXPECT_EQ(endpoint.last_form(), "");
}

TEST(DeviceRequests, AuthorizationSendsTheSecretWhenSet) {
    Endpoint endpoint;
    endpoint.answer(200, R"({"device_code":"dc","user_code":"UC","verification_uri":"http://v","expires_in":600})");
    auto answer = request_device_authorization(client(), endpoint.url(), "id", "", "");
    ASSERT_TRUE(answer);
    // A missing interval stays empty and is not replaced by a default, which leaves that choice to
    // the caller.
    EXPECT_EQ(answer->interval, std::nullopt);
    EXPECT_EQ(endpoint.last_form(), "client_id=id");
    // Here the scope comes before the secret, the reverse of the client credentials form.
    ASSERT_TRUE(request_device_authorization(client(), endpoint.url(), "id", "sec", "openid profile"));
    EXPECT_EQ(endpoint.last_form(), "client_id=id&scope=openid+profile&client_secret=sec");

    // Unlike interval, expires_in is required, so leaving it out turns a 200 into a parse error.
    endpoint.answer(200, R"({"device_code":"dc","user_code":"UC","verification_uri":"http://v"})");
    EXPECT_TRUE(error_text(request_device_authorization(client(), endpoint.url(), "id", "", "").error())
                    .starts_with("OAuth2 error: Failed to parse device authorization response: missing field `expires_in`"));
    endpoint.answer(400, R"({"error":"invalid_client","error_description":"no such client"})");
    EXPECT_EQ(error_text(request_device_authorization(client(), endpoint.url(), "id", "", "").error()),
              "OAuth2 error: Device authorization failed: invalid_client - no such client");
}

TEST(DeviceRequests, EveryErrorAnswerIsAResponse) {
    Endpoint endpoint;
    // These codes arrive with status 400 yet come back as values, because a polling caller has to
    // tell "wait" from "give up" by the code.
    for (const char* code : {"authorization_pending", "slow_down", "expired_token", "access_denied"}) {
        // The doubled braces are fmt's escape for single ones; the lone pair takes the code.
        endpoint.answer(400, fmt::format(R"({{"error":"{}","error_description":"d"}})", code));
        auto polled = poll_device_token(client(), endpoint.url(), "dc", "id", "");
        ASSERT_TRUE(polled) << code;
        EXPECT_EQ(polled->error, code);
        EXPECT_EQ(polled->error_description, "d");
        EXPECT_EQ(polled->access_token, std::nullopt);
    }
    EXPECT_EQ(endpoint.last_form(),
              "grant_type=urn%3Aietf%3Aparams%3Aoauth%3Agrant-type%3Adevice_code&device_code=dc&client_id=id");
    // An empty object is accepted, with every field left at its default, so callers must check
    // that a token is present.
    endpoint.answer(200, "{}");
    EXPECT_EQ(*poll_device_token(client(), endpoint.url(), "dc", "id", "s"), DeviceTokenResponse{});
    EXPECT_TRUE(endpoint.last_form().ends_with("&client_secret=s"));
    // With no JSON error code to hand on, the answer cannot be a response value and becomes a
    // failure.
    endpoint.answer(502, "bad gateway", "text/plain");
    EXPECT_EQ(error_text(poll_device_token(client(), endpoint.url(), "dc", "id", "").error()),
              "OAuth2 error: Device token poll failed: unknown_error - bad gateway");
    // Valid JSON, but an array where an object is needed.
    endpoint.answer(200, "[1]");
    EXPECT_TRUE(error_text(poll_device_token(client(), endpoint.url(), "dc", "id", "").error())
                    .starts_with("OAuth2 error: Failed to parse device token response: "));
}

TEST(TokenExpiry, FormatsAndSaturates) {
    using namespace std::chrono;
    sys_seconds now = sys_days{year{2025} / March / 1} + hours{14} + minutes{5} + seconds{9};
    EXPECT_EQ(token_expiry_text(now, 0), "2025-03-01T14:05:09Z");
    // The fraction is cut off, not rounded: 14:05:09.9 plus an hour is shown as 15:05:09.
    EXPECT_EQ(token_expiry_text(now + milliseconds(900), 3600), "2025-03-01T15:05:09Z");
    // 365 days lead to 1 March 2026, as no 29 February lies between, and the 366th to 2 March.
    EXPECT_EQ(token_expiry_text(now, 86400 * 366), "2026-03-02T14:05:09Z");
    EXPECT_EQ(token_expiry_text(now, std::numeric_limits<std::uint64_t>::max()), "9999-12-31T23:59:59Z");
    // 2^62 still fits a signed 64-bit count of seconds but lies far beyond the year 9999, so the
    // cap has to follow from the date and not just from a failed conversion.
    EXPECT_EQ(token_expiry_text(now, std::uint64_t{1} << 62), "9999-12-31T23:59:59Z");
}

}  // namespace
}  // namespace brimlet
