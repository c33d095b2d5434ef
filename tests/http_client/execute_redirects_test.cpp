// Redirects followed by the engine, their limits, and credentials on hops to other origins.
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>

#include <httplib.h>

#include "engine_fixture.hpp"
#include "support/captured_log.hpp"
#include "support/http_server.hpp"
#include "util/ascii.hpp"

namespace brimlet {
namespace {

using test::default_client;
using test::error_text;
using test::make_request;

// Routes for redirect tests; /echo answers with the method, body and the credential headers it got.
void add_redirect_routes(httplib::Server& server) {
    // Counts down one redirect at a time: /count/3 goes through /count/2 and /count/1 to /count/0,
    // so the number in the path is the number of redirects before "arrived".
    server.Get(R"(/count/(\d+))", [](const httplib::Request& request, httplib::Response& response) {
        int left = std::stoi(request.matches[1]);
        if (left == 0) {
            response.set_content("arrived", "text/plain");
            return;
        }
        response.status = 302;
        response.set_header("Location", "/count/" + std::to_string(left - 1));
        // A body on the redirect itself lets a test see that a 3xx which is not followed is
        // returned complete.
        response.set_content("redirect body", "text/plain");
    });
    auto echo = [](const httplib::Request& request, httplib::Response& response) {
        std::string text = request.method + " " + request.path + " body=" + request.body;
        // httplib looks headers up without regard to case but the text uses the spelling in this
        // list, so a header sent as "cookie" shows up as "Cookie". The fixed order makes the whole
        // text comparable.
        for (const char* name : {"Authorization", "Cookie", "Proxy-Authorization", "X-Keep"}) {
            if (request.has_header(name)) text += std::string(" ") + name + "=" + request.get_header_value(name);
        }
        response.set_content(text, "text/plain");
    };
    server.Get("/echo", echo);
    // Registered for both methods so that a change of method during a redirect would show in the
    // text instead of ending in a 404.
    server.Post("/echo", echo);
    server.Post("/see-other", [](const httplib::Request&, httplib::Response& response) {
        response.status = 303;
        response.set_header("Location", "/echo");
    });
    server.Get(R"(/to/(\d+))", [](const httplib::Request& request, httplib::Response& response) {
        response.status = 307;
        response.set_header("Location", "http://127.0.0.1:" + std::string(request.matches[1]) + "/echo");
    });
    // The Location is the "to" parameter after httplib has decoded it once, so tests can send back
    // any text, including URLs that do not parse.
    server.Get("/relative/a/b", [](const httplib::Request& request, httplib::Response& response) {
        response.status = 301;
        response.set_header("Location", request.get_param_value("to"));
    });
    // This route and /next differ only in their bodies, which reveal the path a relative location
    // was resolved to.
    server.Get("/relative/a/next", [](const httplib::Request&, httplib::Response& response) {
        response.set_content("relative", "text/plain");
    });
    server.Get("/next", [](const httplib::Request&, httplib::Response& response) {
        response.set_content("absolute", "text/plain");
    });
    server.Get(R"(/status/(\d+))", [](const httplib::Request& request, httplib::Response& response) {
        response.status = std::stoi(request.matches[1]);
        if (request.has_param("location")) response.set_header("Location", request.get_param_value("location"));
        // A 304 response must not have a body, so none is set for it.
        if (response.status != 304) response.set_content("final " + std::string(request.matches[1]), "text/plain");
    });
}

struct RedirectServer {
    test::LoopbackHttpServer http;
    RedirectServer() {
        add_redirect_routes(http.server());
        http.start();
    }
};

TEST(Redirects, PolicyDecidesHowManyAreFollowed) {
    RedirectServer server;
    auto client = default_client();
    struct Case {
        RedirectPolicy policy;
        std::uint32_t max_redirects;
        int redirects_on_server;
        std::uint16_t status;
        std::size_t chain;
    };
    // Follow takes its limit from max_redirects, while Limited uses its own number and ignores
    // max_redirects: Limited{1} follows one redirect although the other limit is 0. Reaching a
    // limit is not an error.
    const std::vector<Case> cases = {
        {redirect_policy::Follow{}, 10, 3, 200, 3},
        {redirect_policy::Follow{}, 2, 3, 302, 2},  // the third 3xx is returned, no error
        {redirect_policy::NoFollow{}, 10, 1, 302, 0},
        {redirect_policy::Limited{1}, 0, 3, 302, 1},
        {redirect_policy::Limited{0}, 10, 1, 302, 0},
        {redirect_policy::Limited{5}, 0, 3, 200, 3},
    };
    for (const auto& c : cases) {
        auto request = make_request("GET", server.http.url("/count/" + std::to_string(c.redirects_on_server)));
        request.config.redirect_policy = c.policy;
        request.config.max_redirects = c.max_redirects;
        auto response = execute_request(client, request);
        ASSERT_TRUE(response) << error_text(response);
        EXPECT_EQ(response->status, c.status);
        ASSERT_EQ(response->redirect_chain.size(), c.chain);
        // The URL in the response stays the one that was asked for, even after redirects; the hops
        // are found only in the chain.
        EXPECT_EQ(response->url, request.url);
        for (std::size_t i = 0; i < c.chain; ++i) {
            // The chain lists the URLs that answered with a redirect, beginning with the request's
            // own. For three followed redirects it holds /count/3, /count/2 and /count/1, but not
            // the final /count/0.
            EXPECT_EQ(response->redirect_chain[i],
                      server.http.url("/count/" + std::to_string(c.redirects_on_server - static_cast<int>(i))));
        }
        if (c.status == 302) {
            EXPECT_EQ(response->body, "redirect body");
        }
    }
}

TEST(Redirects, LogsEachFollowedRedirect) {
    RedirectServer server;
    test::CapturedLog log(test::kEngineLog);
    auto response = execute_request(default_client(), make_request("GET", server.http.url("/count/1")));
    ASSERT_TRUE(response);
    auto debug = log.texts(spdlog::level::debug);
    ASSERT_EQ(debug.size(), 2u);
    // The log shows the Location as the server sent it, while the "Sending" lines show the
    // resolved URL.
    EXPECT_EQ(debug[0], "Redirect 302 -> /count/0");
    // Each hop logs its own line, and both say attempt 1/1: following a redirect does not use up a
    // retry.
    EXPECT_EQ(log.texts(spdlog::level::info),
              (std::vector<std::string>{"Sending GET request to: " + server.http.url("/count/1") + " (attempt 1/1)",
                                        "Sending GET request to: " + server.http.url("/count/0") + " (attempt 1/1)"}));
}

TEST(Redirects, SeeOtherKeepsMethodAndBody) {
    RedirectServer server;
    auto request = make_request("POST", server.http.url("/see-other"));
    request.body = "payload";
    auto response = execute_request(default_client(), request);
    ASSERT_TRUE(response) << error_text(response);
    // Browsers switch to GET after a 303. This engine repeats the original method with its body,
    // and the echoed text pins that behaviour.
    EXPECT_EQ(response->body, "POST /echo body=payload");
}

TEST(Redirects, LocationsResolveAgainstTheCurrentUrl) {
    RedirectServer server;
    auto client = default_client();
    struct Case {
        std::string location;
        std::string body;
    };
    // The base is /relative/a/b, so "next" replaces the last segment and gives /relative/a/next,
    // "/next" starts at the root, and a full URL is used as it is.
    const std::vector<Case> cases = {
        {"next", "relative"},
        {"/next", "absolute"},
        {server.http.url("/next"), "absolute"},
    };
    for (const auto& c : cases) {
        auto request = make_request("GET", server.http.url("/relative/a/b?to=") + httplib::detail::encode_query_param(c.location));
        auto response = execute_request(client, request);
        ASSERT_TRUE(response) << error_text(response);
        EXPECT_EQ(response->body, c.body) << c.location;
    }
}

TEST(Redirects, StatusesAndLocationsThatAreNotFollowed) {
    RedirectServer server;
    auto client = default_client();
    struct Case {
        int status;
        std::string location;  // empty: no Location header
    };
    // The first row has a redirect status but no location. The next four have a location, but
    // their statuses are not ones the engine follows. All come back as ordinary responses with an
    // empty chain.
    const std::vector<Case> cases = {
        {301, ""}, {300, "/next"}, {304, "/next"}, {305, "/next"}, {306, "/next"},
        {302, "/caf%C3%A9"},  // arrives as UTF-8 bytes: no usable location
    };
    for (const auto& c : cases) {
        std::string url = server.http.url("/status/" + std::to_string(c.status));
        // The location is appended without further encoding, so httplib turns %C3%A9 into two raw
        // bytes before the route copies them into the header.
        if (!c.location.empty()) url += "?location=" + c.location;
        auto response = execute_request(client, make_request("GET", url));
        ASSERT_TRUE(response) << url << ": " << error_text(response);
        EXPECT_EQ(response->status, c.status);
        EXPECT_TRUE(response->redirect_chain.empty());
    }
}

TEST(Redirects, UnresolvableLocationFailsTheAttempt) {
    RedirectServer server;
    test::CapturedLog log(test::kEngineLog);
    // Decodes to "//host:99999/x", which takes over the scheme of the current URL and names a new
    // host. The port is above 65535, so resolving fails before a connection is tried.
    auto request = make_request("GET", server.http.url("/relative/a/b?to=%2F%2Fhost%3A99999%2Fx"));
    EXPECT_EQ(error_text(execute_request(default_client(), request)), "HTTP error: invalid port number");
    EXPECT_TRUE(log.texts(spdlog::level::warn).empty());
}

// A location taken as written that is no URL fails the attempt naming it; the server saw only the first hop.
TEST(Redirects, ALocationThatIsNoUrlIsNamed) {
    RedirectServer server;
    // Atomic because the server's threads count while the test thread resets and reads.
    std::atomic<int> hops{0};
    server.http.server().set_pre_routing_handler([&hops](const httplib::Request&, httplib::Response&) {
        ++hops;
        // Unhandled passes the request on to the normal routes, so the handler only counts.
        return httplib::Server::HandlerResponse::Unhandled;
    });
    // An IPv6 bracket that is never closed, a scheme without its colon, and a port out of range.
    // The second could be read as a relative path, but it is rejected like the others and not
    // joined to the current URL.
    for (const std::string location : {"http://[::1/x", "http//127.0.0.1/x", "https://127.0.0.1:99999/x"}) {
        hops = 0;
        auto request = make_request("GET", server.http.url("/status/302?location=" +
                                                           httplib::detail::encode_query_param(location)));
        EXPECT_EQ(error_text(execute_request(default_client(), request)),
                  "HTTP error: the redirect location is not a valid URL: " + location);
        EXPECT_EQ(hops, 1) << location;
    }
}

TEST(Redirects, CredentialsStayOnTheStartingOrigin) {
    RedirectServer start;
    RedirectServer other;
    auto client = default_client();
    // The two servers differ only in their port, which is enough to make them different origins.
    auto request = make_request("GET", start.http.url("/to/" + std::to_string(other.http.port())));
    // "cookie" is in lower case on purpose: it must be recognised whatever its case, and the
    // warning quotes the name as the request spelled it.
    request.headers = {{"Authorization", "Bearer secret"},
                       {"cookie", "a=1"},
                       {"Proxy-Authorization", "Basic x"},
                       {"X-Keep", "kept"}};
    test::CapturedLog log(test::kEngineLog);
    auto response = execute_request(client, request);
    ASSERT_TRUE(response) << error_text(response);
    EXPECT_EQ(response->body, "GET /echo body= X-Keep=kept");
    const std::string target = other.http.url("/echo");
    // One warning for each removed header, in the order of the request's headers. X-Keep is passed
    // on and causes none.
    EXPECT_EQ(log.texts(spdlog::level::warn),
              (std::vector<std::string>{
                  "Stripping 'Authorization' header on cross-origin redirect (" + request.url + " -> " + target + ")",
                  "Stripping 'cookie' header on cross-origin redirect (" + request.url + " -> " + target + ")",
                  "Stripping 'Proxy-Authorization' header on cross-origin redirect (" + request.url + " -> " + target + ")",
              }));

    // The same origin keeps them.
    auto same = make_request("GET", start.http.url("/to/" + std::to_string(start.http.port())));
    same.headers = request.headers;
    auto kept = execute_request(client, same);
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->body, "GET /echo body= Authorization=Bearer secret Cookie=a=1 Proxy-Authorization=Basic x X-Keep=kept");

    // localhost and 127.0.0.1 are different hosts, so different origins.
    auto by_name = make_request("GET", "http://localhost:" + std::to_string(start.http.port()) + "/to/" +
                                           std::to_string(start.http.port()));
    by_name.headers = {{"Authorization", "Bearer secret"}};
    auto renamed = execute_request(client, by_name);
    ASSERT_TRUE(renamed) << error_text(renamed);
    EXPECT_EQ(renamed->body, "GET /echo body=");
}

TEST(Redirects, ComingBackToTheStartingOriginCarriesCredentialsAgain) {
    RedirectServer start;
    RedirectServer other;
    // start -> other -> start/echo
    const std::string back = start.http.url("/echo");
    // Each server decodes its "to" parameter once, so the address for the last hop is encoded
    // twice: the first server removes the outer layer and the second the inner one.
    auto request = make_request(
        "GET", start.http.url("/relative/a/b?to=") +
                   httplib::detail::encode_query_param(other.http.url("/relative/a/b?to=") + httplib::detail::encode_query_param(back)));
    request.headers = {{"Authorization", "Bearer secret"}};
    test::CapturedLog log(test::kEngineLog);
    auto response = execute_request(default_client(), request);
    ASSERT_TRUE(response) << error_text(response);
    EXPECT_EQ(response->redirect_chain.size(), 2u);
    // What to send is decided anew for each hop by comparing it with the starting origin. Headers
    // held back on the middle hop are not lost and return on the last one.
    EXPECT_EQ(response->body, "GET /echo body= Authorization=Bearer secret");
    // Only the hop to the other server removes something, hence a single warning for two
    // redirects.
    EXPECT_EQ(log.texts(spdlog::level::warn).size(), 1u);
}

// The API key of the authentication, in a header or in the query, is not sent to another origin; a redirect that
// stays on the starting origin carries it.
TEST(Redirects, TheApiKeyStaysOnTheStartingOrigin) {
    // One record per server, so a case can look at just the server where it should land. The mutex
    // is needed because the handlers append from the server's threads.
    struct Seen {
        std::mutex mutex;
        std::vector<std::string> lines;  // target, then the key header's value
    };
    auto serve = [](test::LoopbackHttpServer& http, Seen& seen) {
        http.server().Get("/hop", [](const httplib::Request& request, httplib::Response& response) {
            // Carries the whole query on, as many servers do.
            response.status = 307;
            response.set_header("Location", request.get_param_value("to") + "?" + request.get_param_value("q"));
        });
        http.server().Get("/land", [&seen](const httplib::Request& request, httplib::Response& response) {
            std::lock_guard lock(seen.mutex);
            // The target is the path and query as received, before decoding, so the line shows
            // exactly how the key was encoded on the wire.
            seen.lines.push_back(request.target + " key=" + request.get_header_value("x-api-key"));
            response.set_content("landed", "text/plain");
        });
        http.start();
    };
    // Declared before the servers because their handlers hold references to these records.
    Seen start_seen;
    Seen other_seen;
    test::LoopbackHttpServer start;
    test::LoopbackHttpServer other;
    serve(start, start_seen);
    serve(other, other_seen);

    struct Case {
        ApiKeyLocation location;
        bool cross_origin;
        std::string landed;
    };
    // Only the key disappears on the way to another origin: a=1 stays in each row, even where
    // api_key is cut out of the same query. On the starting origin the key arrives unchanged.
    const Case cases[] = {
        {ApiKeyLocation::Header, true, "/land?a=1 key="},
        {ApiKeyLocation::Header, false, "/land?a=1 key=k 1&2"},
        {ApiKeyLocation::Query, true, "/land?a=1 key="},
        {ApiKeyLocation::Query, false, "/land?a=1&api_key=k%201%262 key="},
    };
    for (const Case& c : cases) {
        Seen& seen = c.cross_origin ? other_seen : start_seen;
        test::LoopbackHttpServer& target = c.cross_origin ? other : start;
        seen.lines.clear();
        const bool in_query = c.location == ApiKeyLocation::Query;
        // The query the redirect carries on: the request's own parameter, and the key when it is in the query.
        const std::string query = in_query ? "a=1&api_key=k%201%262" : "a=1";
        // The query in "q" already contains escapes and is encoded once more. The server's
        // decoding removes that outer layer, so the Location still has k%201%262 and the "&"
        // inside the key does not split the parameter.
        auto request = make_request("GET", start.url("/hop?to=") + httplib::detail::encode_query_param(target.url("/land")) +
                                               "&q=" + httplib::detail::encode_query_param(query) +
                                               (in_query ? "&api_key=k%201%262" : ""));
        // The test itself puts the key into the URL or the header; the auth value names the field
        // that holds it. The space and "&" in the key make its raw and encoded forms differ.
        request.auth = auth::ApiKey{in_query ? "api_key" : "X-Api-Key", "k 1&2", c.location};
        if (!in_query) request.headers = {{"X-Api-Key", "k 1&2"}};
        test::CapturedLog log(test::kEngineLog);
        auto response = execute_request(default_client(), request);
        ASSERT_TRUE(response) << error_text(response);
        ASSERT_EQ(seen.lines.size(), 1u);
        EXPECT_EQ(seen.lines[0], c.landed) << (in_query ? "query" : "header") << " cross=" << c.cross_origin;
        // Nothing written to the log shows the key.
        for (const auto& text : log.texts(spdlog::level::warn)) EXPECT_EQ(text.find("k%201"), std::string::npos) << text;
        // Removing the key is reported once. A redirect that stays on the origin removes nothing
        // and logs no warning.
        EXPECT_EQ(log.texts(spdlog::level::warn).size(), c.cross_origin ? 1u : 0u);
    }
}

}  // namespace
}  // namespace brimlet
