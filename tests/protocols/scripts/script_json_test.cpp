/*
 * Pins the JSON form of script actions and the entry points that read it. The serializing calls
 * write a list, or a pair of lists for before the request and after the response, and the reading
 * calls must bring equal values back. The lower-level readers report a JSON error with message and
 * position. `parse_script` and `parse_request_scripts` accept blank text as well and report an
 * application error whose display text wraps the JSON message. Error texts are compared word for
 * word in many places, so rewording one breaks these tests.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "protocols/scripts/script_json.hpp"

namespace brimlet {
namespace {

using namespace script_action;

// One value for each of the 13 kinds, chosen at the edges: quotes, a backslash, a line feed and
// multi-byte letters in a string, an empty body, an absent optional text, and the largest 16-bit
// and 64-bit unsigned numbers. The 64-bit value would lose digits if it passed through a double. A
// new kind needs an entry here to be covered by the round trip.
const std::vector<ScriptAction> every_kind = {
    SetVariable{"token", "abc \"quoted\" \\ \n ünï"},
    SetHeader{"X-Id", "{{id}}"},
    RemoveHeader{"Accept"},
    SetBody{""},
    SetUrl{"https://example.test/{{path}}"},
    SetMethod{"patch"},
    AssertStatus{65535},
    AssertHeader{"content-type", std::nullopt, "application/json"},
    AssertBody{"ok", std::nullopt},
    ExtractJson{"id", "data.items.0.id"},
    ExtractHeader{"etag", "ETag"},
    Log{"done {{id}}"},
    Delay{18446744073709551615ull},
};

// The message without its position, and the position as written after it.
std::string message_of(const json::Error& error) { return error.message; }

TEST(ScriptJson, WritesPrettyWithTwoSpacesAndNullForAbsentTexts) {
    // `AssertHeader` has both optional texts absent, and the output must still hold both members
    // as `null` instead of leaving them out.
    std::vector<ScriptAction> actions = {SetVariable{"a", "b"}, AssertHeader{"k", std::nullopt, std::nullopt},
                                         AssertStatus{200}};
    EXPECT_EQ(serialize_script_actions(actions),
              "[\n"
              "  {\n"
              "    \"action\": \"set_variable\",\n"
              "    \"name\": \"a\",\n"
              "    \"value\": \"b\"\n"
              "  },\n"
              "  {\n"
              "    \"action\": \"assert_header\",\n"
              "    \"key\": \"k\",\n"
              "    \"contains\": null,\n"
              "    \"equals\": null\n"
              "  },\n"
              "  {\n"
              "    \"action\": \"assert_status\",\n"
              "    \"expected\": 200\n"
              "  }\n"
              "]");
    // An empty list stays on one line, without the line breaks that a filled list gets.
    EXPECT_EQ(serialize_script_actions({}), "[]");
}

TEST(ScriptJson, EveryKindRoundTrips) {
    auto text = serialize_script_actions(every_kind);
    auto read = parse_script_actions(text);
    ASSERT_TRUE(read) << read.error().message;
    EXPECT_EQ(*read, every_kind);

    // The pair of lists must nest the same action form two levels deeper, so the expected start
    // has four spaces before the action's brace and six before its tag.
    RequestScripts scripts{every_kind, {Log{"after"}}};
    auto stored = serialize_request_scripts(scripts);
    EXPECT_TRUE(stored.starts_with("{\n  \"pre_request\": [\n    {\n      \"action\": \"set_variable\",")) << stored;
    auto back = deserialize_request_scripts(stored);
    ASSERT_TRUE(back) << back.error().message;
    EXPECT_EQ(*back, scripts);
}

TEST(ScriptJson, ReadsMembersInAnyOrderAndSkipsUnknownOnes) {
    // In the first object `value` stands before `action`, so the reader cannot rely on meeting the
    // tag before the fields it governs. The unknown `comment` is skipped. For optional texts, a
    // member that is left out and one that is `null` both read as absent.
    auto read = parse_script_actions(
        R"([{"value": "v", "action": "set_variable", "name": "n"}, {"comment": "x", "action": "log", "message": "m"},
            {"action": "assert_header", "key": "k"}, {"action": "assert_body", "equals": null, "contains": "c"}])");
    ASSERT_TRUE(read) << read.error().message;
    std::vector<ScriptAction> expected = {SetVariable{"n", "v"}, Log{"m"}, AssertHeader{"k", std::nullopt, std::nullopt},
                                          AssertBody{"c", std::nullopt}};
    EXPECT_EQ(*read, expected);
}

TEST(ScriptJson, ReadsTheArrayForm) {
    // The first element is the tag and the rest are the fields by position. A `null` holds the
    // place of an absent text: `["assert_body", null, "e"]` leaves `contains` empty and puts "e"
    // in `equals`.
    auto read = parse_script_actions(R"([["set_header", "k", "v"], ["assert_body", null, "e"], ["delay", 5]])");
    ASSERT_TRUE(read) << read.error().message;
    std::vector<ScriptAction> expected = {SetHeader{"k", "v"}, AssertBody{std::nullopt, "e"}, Delay{5}};
    EXPECT_EQ(*read, expected);
}

struct ErrorCase {
    const char* text;
    // Null marks the one case whose message is put together in the loop, because it includes the
    // list of tags.
    const char* message;
};

TEST(ScriptJson, ReadingErrors) {
    // The tags appear in the order the error message lists them, which is also the order of
    // `every_kind`. Adding or moving a kind changes this text.
    const std::string all_tags =
        "one of `set_variable`, `set_header`, `remove_header`, `set_body`, `set_url`, `set_method`, "
        "`assert_status`, `assert_header`, `assert_body`, `extract_json`, `extract_header`, `log`, `delay`";
    // Lengths in the array form leave the tag out: `["set_variable", "a"]` has length 1 where 2
    // are needed. A `null` does count, so `["assert_header", "k", null]` has length 2 and fails,
    // although the object form may omit both optional texts. When several fields are missing, the
    // first in field order is named, so a bare `set_variable` complains about `name`. Numbers
    // outside the field's range, such as 70000 for a 16-bit status, are an invalid value and not
    // an invalid type.
    const std::vector<ErrorCase> cases = {
        {R"([{"action": "Set_Variable", "name": "a", "value": "b"}])",
         nullptr},  // checked below with the whole list of tags
        {R"([{"name": "a", "value": "b"}])", "missing field `action`"},
        {R"([{"action": "log", "action": "log", "message": "m"}])", "duplicate field `action`"},
        {R"([{"action": 5}])", "invalid type: integer `5`, expected variant identifier"},
        {R"([{"action": "log", "message": "a", "message": "b"}])", "duplicate field `message`"},
        {R"([{"action": "set_variable", "value": "v"}])", "missing field `name`"},
        {R"([{"action": "set_variable"}])", "missing field `name`"},
        {R"([{"action": "log", "message": 5}])", "invalid type: integer `5`, expected a string"},
        {R"([{"action": "assert_status", "expected": 70000}])", "invalid value: integer `70000`, expected u16"},
        {R"([{"action": "assert_status", "expected": -1}])", "invalid value: integer `-1`, expected u16"},
        {R"([{"action": "delay", "ms": -1}])", "invalid value: integer `-1`, expected u64"},
        {R"([["set_variable", "a"]])",
         "invalid length 1, expected struct variant ScriptAction::SetVariable with 2 elements"},
        {R"([["log"]])", "invalid length 0, expected struct variant ScriptAction::Log with 1 element"},
        {R"([["assert_header", "k", null]])",
         "invalid length 2, expected struct variant ScriptAction::AssertHeader with 3 elements"},
        {R"([["log", "a", "b"]])", "invalid length 2, expected 1 element in sequence"},
        {R"([[]])", "missing field `action`"},
        {R"([5])", "invalid type: integer `5`, expected internally tagged enum ScriptAction"},
        {R"({"action": "log", "message": "m"})", "invalid type: map, expected a sequence"},
    };
    for (const auto& c : cases) {
        auto read = parse_script_actions(c.text);
        ASSERT_FALSE(read) << c.text;
        // A line of zero would mean that the error carries no position. The position itself is not
        // part of `message`, which is why the texts above do not mention it.
        EXPECT_NE(read.error().line, 0u) << c.text;
        std::string expected = c.message ? c.message : "unknown variant `Set_Variable`, expected " + all_tags;
        EXPECT_EQ(message_of(read.error()), expected) << c.text;
    }
}

TEST(ScriptJson, AcceptsTheFullRangeOfStatusCodes) {
    // Both ends of the 16-bit range pass, so the reader checks only that the number fits, not that
    // it is a real HTTP status.
    auto read = parse_script_actions(R"([{"action": "assert_status", "expected": 0},
                                          {"action": "assert_status", "expected": 65535}])");
    ASSERT_TRUE(read);
    EXPECT_EQ(*read, (std::vector<ScriptAction>{AssertStatus{0}, AssertStatus{65535}}));
}

TEST(ParseScript, BlankTextsGiveNoActions) {
    // The last text holds Unicode spaces that JSON does not count as white space. They are
    // accepted here because blankness is decided before any JSON is read.
    for (const char* text : {"", "   ", "\n\t\r\n", "\u00a0\u2003\u3000"}) {
        auto read = parse_script(text);
        ASSERT_TRUE(read) << text;
        EXPECT_TRUE(read->empty());
    }
    auto empty_array = parse_script(" [ ] \n");
    ASSERT_TRUE(empty_array);
    EXPECT_TRUE(empty_array->empty());
}

TEST(ParseScript, WhiteSpaceOutsideJsonMakesAnArrayFail) {
    // The text is not blank, so it goes to the JSON reader with its no-break space still in place
    // and fails on it. Trimming the text first would make this input succeed.
    auto read = parse_script("\u00a0[]");
    ASSERT_FALSE(read);
    EXPECT_TRUE(app_error_display(read.error()).starts_with("Parse error: Invalid script: expected value at line 1"))
        << app_error_display(read.error());
    // The array ends at column 2, so the no-break space behind it is reported at column 3.
    auto trailing = parse_script("[]\u00a0");
    ASSERT_FALSE(trailing);
    EXPECT_EQ(app_error_display(trailing.error()), "Parse error: Invalid script: trailing characters at line 1 column 3");
}

TEST(ParseScript, ErrorsNameTheLineAndColumn) {
    auto read = parse_script("[\n  {\"action\": \"log\"}\n]");
    ASSERT_FALSE(read);
    ASSERT_TRUE(std::holds_alternative<app_error::ParseError>(read.error().kind));
    EXPECT_EQ(app_error_display(read.error()),
              "Parse error: Invalid script: missing field `message` at line 3 column 1");
}

TEST(ParseRequestScripts, ThePreRequestErrorComesFirst) {
    // The two texts fail in different ways, so the wording shows which of the errors was returned.
    auto both_bad = parse_request_scripts("[5]", "{");
    ASSERT_FALSE(both_bad);
    EXPECT_TRUE(app_error_display(both_bad.error()).find("internally tagged enum ScriptAction") != std::string::npos);

    // The blank first text counts as an empty list, which lets the error of the second one
    // through.
    auto post_bad = parse_request_scripts("", "[{\"action\": \"nope\"}]");
    ASSERT_FALSE(post_bad);
    EXPECT_TRUE(app_error_display(post_bad.error()).find("unknown variant `nope`") != std::string::npos);

    auto good = parse_request_scripts(R"([{"action": "log", "message": "a"}])", "  ");
    ASSERT_TRUE(good);
    EXPECT_EQ(good->pre_request, std::vector<ScriptAction>{Log{"a"}});
    EXPECT_TRUE(good->post_response.empty());
}

TEST(RequestScriptsJson, MissingListsAreEmptyAndOtherValuesFail) {
    auto empty = deserialize_request_scripts("{}");
    ASSERT_TRUE(empty);
    EXPECT_EQ(*empty, RequestScripts{});

    auto only_post = deserialize_request_scripts(R"({"extra": 1, "post_response": [{"action": "log", "message": "m"}]})");
    ASSERT_TRUE(only_post);
    EXPECT_TRUE(only_post->pre_request.empty());
    EXPECT_EQ(only_post->post_response, std::vector<ScriptAction>{Log{"m"}});

    // Here a short array is allowed: its single element fills `pre_request`, and `post_response`
    // stays empty. The array form of an action refuses missing elements instead.
    auto array_form = deserialize_request_scripts(R"([[{"action": "log", "message": "m"}]])");
    ASSERT_TRUE(array_form);
    EXPECT_EQ(array_form->pre_request, std::vector<ScriptAction>{Log{"m"}});
    EXPECT_TRUE(array_form->post_response.empty());

    // The repeated member is refused even though both lists are empty and equal.
    auto duplicate = deserialize_request_scripts(R"({"pre_request": [], "pre_request": []})");
    ASSERT_FALSE(duplicate);
    EXPECT_EQ(duplicate.error().message, "duplicate field `pre_request`");

    auto number = deserialize_request_scripts("5");
    ASSERT_FALSE(number);
    EXPECT_EQ(number.error().message, "invalid type: integer `5`, expected struct RequestScripts");

    EXPECT_EQ(serialize_request_scripts({}), "{\n  \"pre_request\": [],\n  \"post_response\": []\n}");
}

// The kind number is the index of the alternative in the variant. The first and last tags are
// pinned to 0 and 12, so inserting, removing or moving an alternative shows up here.
TEST(ScriptActionTags, MapExactlyToTheKindNumbers) {
    auto first = parse_script_actions(R"([{"action":"set_variable","name":"n","value":"v"}])");
    ASSERT_TRUE(first);
    ASSERT_EQ(first->size(), 1u);
    EXPECT_EQ(first->front().index(), 0u);
    auto last = parse_script_actions(R"([{"action":"delay","ms":500}])");
    ASSERT_TRUE(last);
    ASSERT_EQ(last->size(), 1u);
    EXPECT_EQ(last->front().index(), 12u);
    // Tags are compared with letter case, so "Delay" is not the same as "delay".
    EXPECT_FALSE(parse_script_actions(R"([{"action":"Delay","ms":500}])"));
    EXPECT_EQ(json::to_compact(ScriptAction{ExtractHeader{"v", "h"}}),
              R"({"action":"extract_header","variable":"v","header":"h"})");
    EXPECT_EQ(json::to_compact(ScriptAction{Delay{500}}), R"({"action":"delay","ms":500})");
}

}  // namespace
}  // namespace brimlet
