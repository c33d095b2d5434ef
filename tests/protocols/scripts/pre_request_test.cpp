/*
 * Applies script actions to a sample request before it would be sent, and checks the changed
 * request together with the script context. Actions run in order, and a variable set by one is
 * seen by those after it. An invalid method ends the run with an error and nothing is rolled back.
 * Checks and extractions have no effect at this stage, and a delay gives no more than a warning.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "protocols/scripts/pre_request.hpp"
#include "support/captured_log.hpp"
#include "util/log.hpp"

namespace brimlet {
namespace {

using namespace script_action;

HttpRequest sample_request() {
    HttpRequest request;
    request.method = parse_http_method("GET");
    request.url = "https://example.test/a";
    // Accept is there twice in different case, so a test can tell whether both are affected.
    request.headers = {{"Accept", "text/plain"}, {"X-Keep", "1"}, {"accept", "*/*"}};
    return request;
}

TEST(PreRequest, EmptyListChangesNothing) {
    auto request = sample_request();
    auto context = new_script_context();
    context.variables["a"] = "1";
    ASSERT_TRUE(apply_pre_request_actions({}, request, context));
    // Compared with a newly built sample, so a change to any compared part of the request would
    // show.
    EXPECT_EQ(request, sample_request());
    EXPECT_EQ(context.variables.size(), 1u);
    EXPECT_TRUE(context.logs.empty());
}

TEST(PreRequest, SetHeaderReplacesEveryCaseVariantAndAppends) {
    auto request = sample_request();
    auto context = new_script_context();
    ASSERT_TRUE(apply_pre_request_actions({SetHeader{"ACCEPT", "application/json"}}, request, context));
    // Both old entries are gone and the new one stands at the end, spelled as the action gave it;
    // it does not take over the old position.
    HeaderList expected = {{"X-Keep", "1"}, {"ACCEPT", "application/json"}};
    EXPECT_EQ(request.headers, expected);
}

TEST(PreRequest, RemoveHeader) {
    auto request = sample_request();
    auto context = new_script_context();
    context.variables["h"] = "ACCEPT";
    // The name is substituted and then matched without regard to case. Removing a header that is
    // not there is no error.
    ASSERT_TRUE(apply_pre_request_actions({RemoveHeader{"{{h}}"}, RemoveHeader{"X-Missing"}}, request, context));
    EXPECT_EQ(request.headers, (HeaderList{{"X-Keep", "1"}}));
}

TEST(PreRequest, BodyUrlAndVariables) {
    auto request = sample_request();
    request.multipart_fields = {{"f", multipart_value::Text{"t"}}};
    auto context = new_script_context();
    context.variables["host"] = "api.test";
    // The name in SetVariable is taken literally, so the second action creates a variable called
    // "{{host}}" and leaves host alone; the URL still gets api.test.
    std::vector<ScriptAction> actions = {
        SetVariable{"id", "7"},
        SetVariable{"{{host}}", "literal name"},
        SetUrl{"https://{{host}}/items/{{id}}"},
        SetBody{""},
        Log{"id is {{id}}"},
        AssertStatus{500},  // checks never fail here
        AssertHeader{"X-None", std::nullopt, "x"},
        AssertBody{"missing", "other"},
        ExtractJson{"v", "a.b"},
        ExtractHeader{"v", "X"},
    };
    ASSERT_TRUE(apply_pre_request_actions(actions, request, context));
    EXPECT_EQ(request.url, "https://api.test/items/7");
    // An empty body is set as an empty string, which is not the same as having no body, and the
    // multipart fields are left in place.
    EXPECT_EQ(request.body, std::optional<std::string>(""));
    EXPECT_EQ(request.multipart_fields.size(), 1u);
    EXPECT_EQ(context.logs, std::vector<std::string>{"id is 7"});
    EXPECT_EQ(context.variables.at("{{host}}"), "literal name");
    EXPECT_FALSE(context.variables.contains("v"));
    EXPECT_TRUE(context.failures.empty());
}

struct MethodCase {
    std::string text;
    std::optional<HttpMethodKind> method;  // empty: the error
};

TEST(PreRequest, SetMethod) {
    // Case does not matter and placeholders are filled in, but spaces are not trimmed, so " get "
    // is refused like an unknown method.
    const std::vector<MethodCase> cases = {
        {"patch", HttpMethodKind::PATCH}, {"{{m}}", HttpMethodKind::GET},      {"Options", HttpMethodKind::OPTIONS},
        {"CONNECT", HttpMethodKind::CONNECT}, {"PROPFIND", std::nullopt},      {" get ", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        auto request = sample_request();
        // No case expects DELETE, so a change is visible and a failed action can be seen to leave
        // the method alone.
        request.method = parse_http_method("DELETE");
        auto context = new_script_context();
        context.variables["m"] = "get";
        auto outcome = apply_pre_request_actions({SetMethod{c.text}}, request, context);
        if (c.method) {
            ASSERT_TRUE(outcome) << c.text;
            EXPECT_EQ(request.method.kind, *c.method) << c.text;
        } else {
            ASSERT_FALSE(outcome) << c.text;
            EXPECT_EQ(app_error_display(outcome.error()), "Validation error: Invalid HTTP method: " + c.text);
            EXPECT_EQ(request.method.kind, HttpMethodKind::DELETE);
        }
    }
}

TEST(PreRequest, AnErrorKeepsTheEarlierEffectsAndStopsTheRun) {
    auto request = sample_request();
    auto context = new_script_context();
    std::vector<ScriptAction> actions = {SetHeader{"X-A", "1"}, SetVariable{"v", "1"}, SetMethod{"PROPFIND"},
                                         Log{"never"}};
    auto outcome = apply_pre_request_actions(actions, request, context);
    ASSERT_FALSE(outcome);
    EXPECT_TRUE(std::holds_alternative<app_error::ValidationError>(outcome.error().kind));
    // The effects from before the error stay, so a caller that wants the old request back must
    // keep a copy.
    EXPECT_EQ(request.headers.back(), (std::pair<std::string, std::string>{"X-A", "1"}));
    EXPECT_EQ(context.variables.at("v"), "1");
    EXPECT_TRUE(context.logs.empty());
}

TEST(PreRequest, DelayOnlyWarns) {
    const std::string target = "brimlet_client::protocols::scripts";
    auto request = sample_request();
    auto context = new_script_context();
    {
        // The capture ends with this block, which keeps the warning out of the second capture
        // below.
        test::CapturedLog log(target);
        ASSERT_TRUE(apply_pre_request_actions({Delay{500}, Log{"after"}}, request, context));
        EXPECT_EQ(log.texts(spdlog::level::warn),
                  std::vector<std::string>{"Script Delay(500ms) is not supported in synchronous context - skipping"});
    }
    // The action after the delay still ran, so the delay is skipped and does not end the script.
    EXPECT_EQ(context.logs, std::vector<std::string>{"after"});
    {
        test::CapturedLog log(target);
        // With the level at err the warning is dropped, and the run must succeed just the same.
        logger(target)->set_level(spdlog::level::err);  // warnings filtered out
        ASSERT_TRUE(apply_pre_request_actions({Delay{500}}, request, context));
        EXPECT_TRUE(log.records().empty());
    }
}

}  // namespace
}  // namespace brimlet
