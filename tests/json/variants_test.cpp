/*
 * Describes a small variant type, Action, to the JSON library and checks how it is read and
 * written when a member named "action" tells which alternative an object holds. The structs come
 * first, then the Enum, Record and Variants specializations, which must stand in brimlet::json and
 * be seen before a test first parses or writes the type. The tests then cover accepted forms,
 * exact error messages, the positions a surrounding list gives to errors, and the written text.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "json/json.hpp"
#include "parse_error.hpp"

namespace brimlet {
namespace {

using test::error_of;

enum class Mode : std::uint8_t { Fast, Slow };

namespace action {
// Both members are required strings: a missing one and a null are each refused with their own
// message.
struct SetVariable {
    std::string name;
    std::string value;
    bool operator==(const SetVariable&) const = default;
};
// The width of the field sets the accepted range: 65535 is read, while 70000 and -1 are refused as
// not fitting u16.
struct AssertStatus {
    std::uint16_t expected = 0;
    bool operator==(const AssertStatus&) const = default;
};
// An absent member and a null both read as an empty optional, so
// {"action":"assert_body","contains":null} equals a default AssertBody.
struct AssertBody {
    std::optional<std::string> contains;
    std::optional<std::string> equals;
    bool operator==(const AssertBody&) const = default;
};
struct Pick {
    Mode mode = Mode::Fast;
    bool operator==(const Pick&) const = default;
};
// Comparing two variants needs operator== from each alternative, so even a struct without members
// declares it.
struct Stop {
    bool operator==(const Stop&) const = default;
};
}  // namespace action

using Action = std::variant<action::SetVariable, action::AssertStatus, action::AssertBody, action::Pick, action::Stop>;

}  // namespace
}  // namespace brimlet

namespace brimlet::json {
template <>
struct Enum<Mode> {
    // Names are matched with their case, so "fast" is refused. The error lists them in this order:
    // expected `Fast` or `Slow`.
    static constexpr std::array values = {std::pair{Mode::Fast, std::string_view("Fast")},
                                          std::pair{Mode::Slow, std::string_view("Slow")}};
};
template <>
struct Record<action::SetVariable> {
    // Appears in the error for an array with too few elements: "invalid length 1, expected struct
    // variant Action::SetVariable with 2 elements".
    static constexpr std::string_view expecting = "struct variant Action::SetVariable";
    // The order matters beyond writing: in the array form the values after the tag are matched to
    // members by position, so ["set_variable","n","v"] gives name "n" and value "v". Swapping the
    // two would silently exchange them.
    static constexpr auto members =
        std::make_tuple(member("name", &action::SetVariable::name), member("value", &action::SetVariable::value));
};
template <>
struct Record<action::AssertStatus> {
    static constexpr std::string_view expecting = "struct variant Action::AssertStatus";
    static constexpr auto members = std::make_tuple(member("expected", &action::AssertStatus::expected));
};
template <>
struct Record<action::AssertBody> {
    static constexpr std::string_view expecting = "struct variant Action::AssertBody";
    static constexpr auto members = std::make_tuple(member("contains", &action::AssertBody::contains),
                                                    member("equals", &action::AssertBody::equals));
};
template <>
struct Record<action::Pick> {
    static constexpr std::string_view expecting = "struct variant Action::Pick";
    static constexpr auto members = std::make_tuple(member("mode", &action::Pick::mode));
};
template <>
struct Variants<Action> {
    static constexpr std::string_view name = "Action";
    // The member that names the alternative. In an object it may stand anywhere; in the array form
    // its value is the first element.
    static constexpr std::string_view tag = "action";
    // The unknown-variant message lists the tags in this order, which the error test repeats word
    // for word. Stop has no members, so it is given as a unit variant and needs no Record.
    static constexpr auto alternatives = std::make_tuple(
        struct_variant<action::SetVariable>("set_variable"), struct_variant<action::AssertStatus>("assert_status"),
        struct_variant<action::AssertBody>("assert_body"), struct_variant<action::Pick>("pick"),
        unit_variant<action::Stop>("stop"));
};
}  // namespace brimlet::json

namespace brimlet {
namespace {

using Actions = std::vector<Action>;

TEST(InternallyTagged, ReadsTheTagAnywhereAndTheArrayForm) {
    struct Case {
        const char* input;
        Action expected;
    };
    // Members ahead of the tag have to be held until the tag tells their types, as "value" is in
    // the first row. Unknown members are skipped, whatever they contain, also for an alternative
    // without members. An enum may be written as a string or as an object with one key and a null,
    // as in the two "pick" rows.
    const Case cases[] = {
        {R"({"value":"v","action":"set_variable","name":"n"})", action::SetVariable{"n", "v"}},
        {R"({"action":"set_variable","name":"n","value":"v","comment":{"x":[1]}})", action::SetVariable{"n", "v"}},
        {R"(["set_variable","n","v"])", action::SetVariable{"n", "v"}},
        {R"({"action":"assert_status","expected":65535})", action::AssertStatus{65535}},
        {R"({"action":"assert_status","expected":0})", action::AssertStatus{0}},
        {R"({"action":"assert_body","contains":null})", action::AssertBody{}},
        {R"(["assert_body",null,"x"])", action::AssertBody{std::nullopt, "x"}},
        {R"({"action":"pick","mode":"Slow"})", action::Pick{Mode::Slow}},
        {R"({"action":"pick","mode":{"Slow":null}})", action::Pick{Mode::Slow}},
        {R"({"action":"stop","extra":1})", action::Stop{}},
    };
    for (const Case& c : cases) {
        auto value = json::parse<Action>(c.input);
        // The streamed message is evaluated only when the assertion fails, so error() is not
        // called on a value that was read.
        ASSERT_TRUE(value) << c.input << ": " << json::error_text(value.error());
        EXPECT_EQ(*value, c.expected) << c.input;
    }
}

TEST(InternallyTagged, ErrorMessages) {
    const std::string tags = "one of `set_variable`, `assert_status`, `assert_body`, `pick`, `stop`";
    struct Case {
        std::string input;
        std::string message;
    };
    // Errors about the tag itself carry a position. The second "action" key in
    // {"action":"stop","action":"stop"} is refused at column 25, the end of that key, before its
    // value is read. For arrays the stated length leaves the tag out: ["set_variable","n","v","x"]
    // has four elements and is reported as length 3.
    const Case cases[] = {
        {R"({"name":"n","value":"v"})", "missing field `action` at line 1 column 24"},
        {R"({"action":"Set_Variable"})", "unknown variant `Set_Variable`, expected " + tags + " at line 1 column 24"},
        {R"({"action":5})", "invalid type: integer `5`, expected variant identifier at line 1 column 11"},
        {R"({"action":"stop","action":"stop"})", "duplicate field `action` at line 1 column 25"},
        {R"("stop")", "invalid type: string \"stop\", expected internally tagged enum Action at line 1 column 6"},
        {R"(null)", "invalid type: null, expected internally tagged enum Action at line 1 column 4"},
        {R"([])", "missing field `action` at line 1 column 2"},
        // The rest is read after the whole value: these errors get their position from an enclosing step.
        {R"({"action":"set_variable","name":"n"})", "missing field `value`"},
        {R"({"action":"set_variable","name":"n","name":"m","value":"v"})", "duplicate field `name`"},
        {R"({"action":"set_variable","name":5,"value":"v"})", "invalid type: integer `5`, expected a string"},
        {R"({"action":"set_variable","name":null,"value":"v"})", "invalid type: null, expected a string"},
        {R"({"action":"assert_status","expected":70000})", "invalid value: integer `70000`, expected u16"},
        {R"({"action":"assert_status","expected":-1})", "invalid value: integer `-1`, expected u16"},
        {R"(["set_variable","n"])", "invalid length 1, expected struct variant Action::SetVariable with 2 elements"},
        {R"(["set_variable","n","v","x"])", "invalid length 3, expected 2 elements in sequence"},
        {R"(["assert_status",1,2])", "invalid length 2, expected 1 element in sequence"},
        {R"({"action":"pick","mode":"fast"})", "unknown variant `fast`, expected `Fast` or `Slow`"},
        {R"({"action":"pick","mode":5})", "invalid type: integer `5`, expected string or map"},
        {R"({"action":"pick","mode":{"Fast":1}})", "invalid type: integer `1`, expected unit"},
        {R"({"action":"pick","mode":{}})", "invalid value: map, expected map with a single key"},
    };
    for (const Case& c : cases) EXPECT_EQ(error_of<Action>(c.input), c.message) << c.input;
}

TEST(InternallyTagged, ErrorsOfTheRestArePlacedByTheEnclosingList) {
    // The faulty object ends at column 37. The list places the error after looking at what
    // follows, the closing bracket in column 38.
    EXPECT_EQ(error_of<Actions>(R"([{"action":"set_variable","name":"n"}])"),
              "missing field `value` at line 1 column 38");
    // After a comma the position is that of the next element.
    EXPECT_EQ(error_of<Actions>("[{\"action\":\"stop\"}, {\"action\":\"set_variable\"},\n  {}]"),
              "missing field `name` at line 2 column 2");
    // A value of the wrong kind is refused before any of it is consumed, hence column 0.
    EXPECT_EQ(error_of<Actions>(R"({"action":"stop"})"),
              "invalid type: map, expected a sequence at line 1 column 0");
}

TEST(InternallyTagged, WritesTheTagFirstAndEveryMember) {
    Actions actions{action::SetVariable{"a", "b"}, action::AssertBody{"x", std::nullopt}, action::Stop{}};
    // The empty "equals" is written as null, because its member is not marked omit_when_empty.
    // Reading null gives an empty optional again, so the round trip below holds.
    EXPECT_EQ(json::to_compact(actions),
              R"([{"action":"set_variable","name":"a","value":"b"},{"action":"assert_body","contains":"x","equals":null},{"action":"stop"}])");
    EXPECT_EQ(json::to_pretty(Actions{action::SetVariable{"a", "b"}}),
              "[\n  {\n    \"action\": \"set_variable\",\n    \"name\": \"a\",\n    \"value\": \"b\"\n  }\n]");
    // An empty list has no line break inside its brackets, even in the pretty form.
    EXPECT_EQ(json::to_pretty(Actions{}), "[]");
    auto back = json::parse<Actions>(json::to_pretty(actions));
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, actions);
}

}  // namespace
}  // namespace brimlet
