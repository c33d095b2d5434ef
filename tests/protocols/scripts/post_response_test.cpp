/*
 * Runs lists of script actions against fixed responses and checks what a run leaves behind.
 * Actions work in order on a shared ScriptContext that gathers variables, log texts and failure
 * notes. A failed assertion stops the run with a validation error, while a JSON path that finds
 * nothing is noted and the run goes on. Log texts reach the logger when the run succeeds, so some
 * tests compare the context with the captured log. The path lookup and the body excerpt are also
 * tested directly.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "protocols/scripts/post_response.hpp"
#include "support/captured_log.hpp"

namespace brimlet {
namespace {

using namespace script_action;

HttpResponse response_with(std::uint16_t status, std::string body, HeaderList headers = {}) {
    HttpResponse response;
    response.status = status;
    response.body = std::move(body);
    response.headers = std::move(headers);
    return response;
}

// Content-Type occurs twice in different case to show which one a lookup takes, the ETag value
// includes its quotes, and "z" stands before "a" so that sorted output can be told from copied
// text.
const HttpResponse json_response = response_with(
    201, R"({"data": {"items": [{"id": "abc", "n": 12, "o": {"z": 1, "a": [true, null]}}]}, "list": [1, 2]})",
    {{"Content-Type", "application/json; charset=utf-8"}, {"ETag", "\"v1\""}, {"content-type", "second"}});

// The failure message of a run, or "" when it succeeded.
std::string run_failure(const std::vector<ScriptAction>& actions, const HttpResponse& response,
                        ScriptContext& context) {
    auto outcome = run_post_response_actions(actions, response, context);
    if (outcome) return "";
    // A non-fatal check, because the fatal kind cannot be used in a function that returns a value.
    // With another kind of error, std::get below throws and the test still fails.
    EXPECT_TRUE(std::holds_alternative<app_error::ValidationError>(outcome.error().kind));
    return std::get<app_error::ValidationError>(outcome.error().kind).text;
}

struct AssertionCase {
    const char* label;
    std::vector<ScriptAction> actions;
    std::string failure;  // "" when the run succeeds
};

TEST(PostResponse, Assertions) {
    const std::string long_body(300, 'b');
    const HttpResponse long_response = response_with(200, long_body);
    // In AssertHeader and AssertBody the "contains" text comes before the "equals" text. When both
    // are wrong, the message is about equals, as the "yyy" case shows.
    const std::vector<AssertionCase> cases = {
        {"status holds", {AssertStatus{201}}, ""},
        {"status differs", {AssertStatus{200}}, "Assertion failed: expected status 200, got 201"},
        {"header name in other case", {AssertHeader{"content-TYPE", "json", std::nullopt}}, ""},
        {"first header of the name is taken", {AssertHeader{"content-type", std::nullopt, "second"}},
         "Assertion failed: header 'content-type' expected 'second', got 'application/json; charset=utf-8'"},
        {"header missing", {AssertHeader{"X-None", std::nullopt, std::nullopt}},
         "Assertion failed: header 'X-None' not found"},
        {"placeholder in the key is not substituted",
         {SetVariable{"h", "ETag"}, AssertHeader{"{{h}}", std::nullopt, std::nullopt}},
         "Assertion failed: header '{{h}}' not found"},
        {"equals reported before contains", {AssertHeader{"ETag", "zzz", "yyy"}},
         "Assertion failed: header 'ETag' expected 'yyy', got '\"v1\"'"},
        {"contains fails", {AssertHeader{"ETag", "v2", std::nullopt}},
         "Assertion failed: header 'ETag' should contain 'v2', got '\"v1\"'"},
        {"header exists", {AssertHeader{"etag", std::nullopt, std::nullopt}}, ""},
        {"body contains", {AssertBody{"\"items\"", std::nullopt}}, ""},
        {"empty contains always holds", {AssertBody{"", std::nullopt}}, ""},
        {"body lacks", {AssertBody{"nope", std::nullopt}}, "Assertion failed: body should contain 'nope'"},
        {"neither present", {AssertBody{}}, ""},
    };
    for (const auto& c : cases) {
        // A new context for each case, so variables and failures cannot carry over from the one
        // before.
        auto context = new_script_context();
        EXPECT_EQ(run_failure(c.actions, json_response, context), c.failure) << c.label;
        if (!c.failure.empty()) {
            // The message is both returned as the error and kept in the context, where it is the
            // latest entry.
            EXPECT_EQ(context.failures.back(), c.failure) << c.label;
        }
    }
    auto context = new_script_context();
    // The body is 300 bytes long, and the message quotes just the first 100.
    EXPECT_EQ(run_failure({AssertBody{std::nullopt, "x"}}, long_response, context),
              "Assertion failed: body expected 'x', got '" + std::string(100, 'b') + "'");
    EXPECT_EQ(run_failure({AssertHeader{"X", std::nullopt, std::nullopt}}, long_response, context),
              "Assertion failed: header 'X' not found");
}

TEST(PostResponse, ABinaryBodyReadsAsItsBase64Text) {
    // The length is given because the text ends in a zero byte, which a plain C string would lose.
    // Five bytes encode to eight characters with one '='.
    HttpResponse bytes = response_with(200, std::string("\x89PNG\0", 5), {{"Content-Type", "image/png"}});
    bytes.body_encoding = BodyEncoding::Base64;
    auto context = new_script_context();
    EXPECT_EQ(run_failure({AssertBody{"iVBORwA=", std::nullopt}, AssertBody{std::nullopt, "iVBORwA="}}, bytes, context),
              "");
    // The comparison uses the encoded text, so even letters that do occur in the raw bytes do not
    // match.
    EXPECT_EQ(run_failure({AssertBody{std::nullopt, "PNG"}}, bytes, context),
              "Assertion failed: body expected 'PNG', got 'iVBORwA='");
}

TEST(PostResponse, BodyExcerptEndsAtACharacterBoundary) {
    std::string body = std::string(99, 'a') + "é" + std::string(50, 'z');  // "é" spans bytes 99 and 100
    // A cut at 100 bytes would keep half of the "é", so the excerpt falls back to 99.
    EXPECT_EQ(body_excerpt(body), std::string(99, 'a'));
    EXPECT_EQ(body_excerpt(std::string(100, 'q')), std::string(100, 'q'));
    EXPECT_EQ(body_excerpt("short"), "short");
    std::string exact = std::string(98, 'a') + "é" + "tail";  // "é" ends at byte 100
    EXPECT_EQ(body_excerpt(exact), std::string(98, 'a') + "é");
}

struct ExtractCase {
    const char* path;
    std::optional<std::string> value;  // empty: not found
};

TEST(PostResponse, ExtractJson) {
    // Strings come out without quotes and other values as compact JSON with sorted keys. An index
    // may have a plus sign but no minus, and 18446744073709551616 is 2^64, one more than a 64-bit
    // index can hold, so it is a miss and does not wrap round to 0.
    const std::vector<ExtractCase> cases = {
        {"data.items.0.id", "abc"},
        {"data.items.0.n", "12"},
        {"data.items.+0.n", "12"},
        {"data.items.0.o", R"({"a":[true,null],"z":1})"},
        {"list", "[1,2]"},
        {"data.items.1", std::nullopt},
        {"list.x", std::nullopt},
        {"data.0", std::nullopt},
        {"", std::nullopt},
        {"data.", std::nullopt},
        {"list.-1", std::nullopt},
        {"list.18446744073709551616", std::nullopt},
    };
    for (const auto& c : cases) {
        auto context = new_script_context();
        // A miss is not an error: the run succeeds and the note goes into the context.
        ASSERT_EQ(run_failure({ExtractJson{"out", c.path}}, json_response, context), "") << c.path;
        if (c.value) {
            EXPECT_EQ(context.variables.at("out"), *c.value) << c.path;
            EXPECT_TRUE(context.failures.empty());
        } else {
            // The variable is left unset, not set to an empty string.
            EXPECT_FALSE(context.variables.contains("out")) << c.path;
            EXPECT_EQ(context.failures, std::vector<std::string>{"JSON path '" + std::string(c.path) + "' not found"});
        }
    }
}

TEST(LookupJsonPath, IndexSegmentsNeverNameObjectMembers) {
    auto root = nlohmann::json::parse(R"({"0": "member", "": {"+": 1, "-1": 2}, "a": [[5, 6]]})");
    // "0" reads as an index, and an object has none, so the member of that name is not found.
    EXPECT_EQ(lookup_json_path(root, "0"), nullptr);
    // The leading dot gives an empty first segment, which names the member "". A plus sign with no
    // digits is no index, so it is looked up as a key.
    EXPECT_EQ(*lookup_json_path(root, ".+"), 1);
    EXPECT_EQ(*lookup_json_path(root, ".-1"), 2);
    EXPECT_EQ(*lookup_json_path(root, "a.0.1"), 6);
    // Leading zeros and one plus sign still make a number, so this is the same place as a.0.1; two
    // plus signs do not.
    EXPECT_EQ(*lookup_json_path(root, "a.00.+1"), 6);
    EXPECT_EQ(lookup_json_path(root, "a.0.2"), nullptr);
    EXPECT_EQ(lookup_json_path(root, "a.0.++1"), nullptr);
}

TEST(PostResponse, ExtractThenUseTheVariable) {
    auto context = new_script_context();
    // Placeholders are filled in as each action runs, so the same path misses before SetVariable
    // and finds "abc" after it. The header that is not found leaves no note, unlike the JSON miss.
    std::vector<ScriptAction> actions = {
        ExtractJson{"id", "data.{{which}}.0.id"},  // not substituted yet: a miss
        SetVariable{"which", "items"},
        ExtractJson{"id", "data.{{which}}.0.id"},
        Log{"id={{id}}"},
        AssertBody{"\"{{id}}\"", std::nullopt},
        ExtractHeader{"tag", "{{missing}}"},
        ExtractHeader{"tag", "etag"},
        Log{"tag={{tag}}"},
    };
    test::CapturedLog log("brimlet_client::ui::handlers::http_request");
    ASSERT_EQ(run_failure(actions, json_response, context), "");
    EXPECT_EQ(context.failures, std::vector<std::string>{"JSON path 'data.{{which}}.0.id' not found"});
    EXPECT_EQ(context.logs, (std::vector<std::string>{"id=abc", "tag=\"v1\""}));
    // The logger's lines carry a prefix that the texts in the context lack.
    EXPECT_EQ(log.texts(spdlog::level::info),
              (std::vector<std::string>{"[Post-response] id=abc", "[Post-response] tag=\"v1\""}));
}

TEST(PostResponse, NonJsonBodyExtractsNothingAndRecordsNoMiss) {
    auto context = new_script_context();
    // "<html>" does not parse as JSON, so the path is never looked up and there is no miss to
    // note.
    ASSERT_EQ(run_failure({ExtractJson{"x", "a"}}, response_with(200, "<html>"), context), "");
    EXPECT_TRUE(context.variables.empty());
    EXPECT_TRUE(context.failures.empty());
}

TEST(PostResponse, AFailedAssertionWritesNoLogLines) {
    auto context = new_script_context();
    test::CapturedLog log("brimlet_client::ui::handlers::http_request");
    EXPECT_EQ(run_failure({Log{"first"}, AssertStatus{200}, Log{"third"}}, json_response, context),
              "Assertion failed: expected status 200, got 201");
    // The first text is already in the context when the assertion fails, but lines go to the
    // logger after a run that succeeds, so the log stays empty.
    EXPECT_EQ(context.logs, std::vector<std::string>{"first"});
    EXPECT_TRUE(log.records().empty());
}

TEST(PostResponse, RequestActionsAndDelayDoNothing) {
    auto context = new_script_context();
    // PROPFIND would be an error before a request; here it is passed over. A delay that was
    // honoured would hold the test up for 100 seconds.
    ASSERT_EQ(run_failure({SetHeader{"a", "b"}, RemoveHeader{"a"}, SetBody{"b"}, SetUrl{"u"}, SetMethod{"PROPFIND"},
                           Delay{100000}},
                          json_response, context),
              "");
    EXPECT_TRUE(context.variables.empty());
    EXPECT_TRUE(context.logs.empty());
    EXPECT_TRUE(context.failures.empty());
}

TEST(PostResponse, EnvironmentPlaceholdersStayUnreplaced) {
    auto context = new_script_context();
    ASSERT_EQ(run_failure({Log{"{{base_url}}"}}, json_response, context), "");
    // The context has no variable of this name, and an unknown placeholder is kept as written.
    EXPECT_EQ(context.logs, std::vector<std::string>{"{{base_url}}"});
}

}  // namespace
}  // namespace brimlet
