/*
 * Pins the exact wording and position of the JSON reader's errors, along with the object and array
 * forms a record may take. Three small structs are described to the reader through Record
 * specialisations, and error_of turns each failed read into one comparable string. Columns restart
 * on each line and count bytes, so changing an input usually moves the expected column too. The
 * later tests leave records aside for syntax errors, nesting depth and the way a wrong value is
 * described.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "json/json.hpp"
#include "parse_error.hpp"

namespace brimlet {
namespace {

using test::error_of;

// Combines the kinds of member the tests need: required ones, an optional note that may be
// missing, and a flag that falls back to its default. The equality operator lets a whole record be
// compared at once.
struct Sample {
    std::string name;
    std::uint32_t count = 0;
    std::optional<std::string> note;
    std::vector<std::string> tags;
    bool flag = true;
    bool operator==(const Sample&) const = default;
};

struct Holder {
    std::vector<std::string> inner;
    bool operator==(const Holder&) const = default;
};

// Places the defaulted member between two required ones, so that leaving it out of an array would
// shift the element after it.
struct Framed {
    std::string name;
    std::string mode = "plain";
    std::uint32_t size = 0;
    bool operator==(const Framed&) const = default;
};

}  // namespace
}  // namespace brimlet

namespace brimlet::json {
// The specialisation has to be in the namespace of the primary template and visible before the
// first read of a Sample, hence the break in the surrounding namespaces.
template <>
struct Record<Sample> {
    // Inserted after "expected" in error messages, so changing it changes the expected texts
    // below.
    static constexpr std::string_view expecting = "struct Sample";
    // The order here is also the order of elements in the array form. Moving a member would change
    // which element fills it.
    static constexpr auto members =
        std::make_tuple(member("name", &Sample::name), member("count", &Sample::count), member("note", &Sample::note),
                        member("tags", &Sample::tags), member("flag", &Sample::flag, defaulted));
};
template <>
struct Record<Holder> {
    static constexpr std::string_view expecting = "struct Holder";
    static constexpr auto members = std::make_tuple(member("inner", &Holder::inner));
};
// Differs from Sample in how its default works: mode may be missing from an object but not from an
// array.
template <>
struct Record<Framed> {
    static constexpr std::string_view expecting = "struct Framed";
    static constexpr auto members = std::make_tuple(member("name", &Framed::name),
                                                    member("mode", &Framed::mode, defaulted_in_object),
                                                    member("size", &Framed::size));
};
}  // namespace brimlet::json

namespace brimlet {
namespace {

struct ErrorCase {
    const char* input;
    const char* message;
};

TEST(JsonReaderErrors, RecordMessagesAndPositions) {
    // A wrong kind of value is an "invalid type", while an integer that does not fit is an
    // "invalid value": 4294967296 is 2^32, one more than a u32 can hold. In the array with six
    // elements the five members are filled first, so the 7 at column 21 counts as trailing
    // characters. Empty input is reported at column 0, before any byte was read.
    const ErrorCase cases[] = {
        {"{}", "missing field `name` at line 1 column 2"},
        {"5", "invalid type: integer `5`, expected struct Sample at line 1 column 1"},
        {"\"hello\"", "invalid type: string \"hello\", expected struct Sample at line 1 column 7"},
        {"null", "invalid type: null, expected struct Sample at line 1 column 4"},
        {"true", "invalid type: boolean `true`, expected struct Sample at line 1 column 4"},
        {"1.5", "invalid type: floating point `1.5`, expected struct Sample at line 1 column 3"},
        {"{\"name\":\"a\",\"name\":\"b\"}", "duplicate field `name` at line 1 column 18"},
        {"{\"name\":5}", "invalid type: integer `5`, expected a string at line 1 column 9"},
        {"{\"name\":\"a\",\"count\":-1}", "invalid value: integer `-1`, expected u32 at line 1 column 22"},
        {"{\"name\":\"a\",\"count\":4294967296}", "invalid value: integer `4294967296`, expected u32 at line 1 column 30"},
        {"{\"name\":\"a\",\"count\":1}", "missing field `tags` at line 1 column 22"},
        {"[\"a\"]", "invalid length 1, expected struct Sample with 5 elements at line 1 column 5"},
        {"[\"a\",1,null,[],true,7]", "trailing characters at line 1 column 21"},
        {"[\"a\",1,null,[],]", "trailing comma at line 1 column 16"},
        {"", "EOF while parsing a value at line 1 column 0"},
        {"{\"name\":\"a\"", "EOF while parsing an object at line 1 column 11"},
        {"{\"name\":\"a\",\"count\":1,\"tags\":[]} x", "trailing characters at line 1 column 34"},
        {"{\n  \"name\": 1\n}", "invalid type: integer `1`, expected a string at line 2 column 11"},
    };
    for (const ErrorCase& c : cases) EXPECT_EQ(error_of<Sample>(c.input), c.message) << c.input;
    EXPECT_EQ(error_of<Holder>("{\"inner\": 1}"), "invalid type: integer `1`, expected a sequence at line 1 column 11");
}

TEST(JsonReaderErrors, ObjectAndArrayFormsRead) {
    // Members may come in any order, and the unknown "other" is skipped with its nested content.
    // The absent note stays empty and flag keeps its default of true.
    auto from_object = json::parse<Sample>("{\"tags\":[\"x\"],\"count\":3,\"name\":\"n\",\"other\":{\"deep\":[1,2]}}");
    ASSERT_TRUE(from_object) << json::error_text(from_object.error());
    EXPECT_EQ(*from_object, (Sample{"n", 3, std::nullopt, {"x"}, true}));
    // Four elements are enough for five members because the last one, flag, has a default.
    auto from_array = json::parse<Sample>("[\"n\",3,\"note\",[\"x\"]]");
    ASSERT_TRUE(from_array) << json::error_text(from_array.error());
    EXPECT_EQ(*from_array, (Sample{"n", 3, "note", {"x"}, true}));
}

TEST(JsonReaderErrors, MemberLeftOutOfObjectsOnly) {
    // With mode left out, the object form keeps the initial value "plain" from the struct.
    auto from_object = json::parse<Framed>(R"({"size":3,"name":"n"})");
    ASSERT_TRUE(from_object) << json::error_text(from_object.error());
    EXPECT_EQ(*from_object, (Framed{"n", "plain", 3}));
    auto from_array = json::parse<Framed>(R"(["n","raw",3])");
    ASSERT_TRUE(from_array) << json::error_text(from_array.error());
    EXPECT_EQ(*from_array, (Framed{"n", "raw", 3}));
    // The array length is the number of elements found, so ["n","raw"] reports 2. The object with
    // only a name complains about size and not about mode, which its default covers.
    const ErrorCase cases[] = {
        {"[]", "invalid length 0, expected struct Framed with 3 elements at line 1 column 2"},
        {"[\"n\"]", "invalid length 1, expected struct Framed with 3 elements at line 1 column 5"},
        {"[\"n\",\"raw\"]", "invalid length 2, expected struct Framed with 3 elements at line 1 column 11"},
        {"{\"name\":\"n\"}", "missing field `size` at line 1 column 12"},
    };
    for (const ErrorCase& c : cases) EXPECT_EQ(error_of<Framed>(c.input), c.message) << c.input;
}

}  // namespace
}  // namespace brimlet

namespace brimlet {
namespace {

TEST(JsonReaderErrors, SyntaxMessagesAndPositions) {
    using Strings = std::vector<std::string>;
    using Numbers = std::vector<std::uint32_t>;
    using Any = nlohmann::ordered_json;
    // When input ends early, the message names the construct still open: a list, an object or a
    // string.
    EXPECT_EQ(error_of<Strings>("["), "EOF while parsing a list at line 1 column 1");
    EXPECT_EQ(error_of<Sample>("{"), "EOF while parsing an object at line 1 column 1");
    EXPECT_EQ(error_of<std::string>("\"abc"), "EOF while parsing a string at line 1 column 4");
    EXPECT_EQ(error_of<Any>("{\"a\" 1}"), "expected `:` at line 1 column 6");
    EXPECT_EQ(error_of<Numbers>("[1 2]"), "expected `,` or `]` at line 1 column 4");
    EXPECT_EQ(error_of<Sample>("{\"name\":\"a\" \"count\"}"), "expected `,` or `}` at line 1 column 13");
    // A literal that is cut short is an end of input, but one with a wrong letter is reported at
    // that letter.
    EXPECT_EQ(error_of<std::optional<std::string>>("nul"), "EOF while parsing a value at line 1 column 3");
    EXPECT_EQ(error_of<std::optional<std::string>>("nulx"), "expected ident at line 1 column 4");
    EXPECT_EQ(error_of<Any>("x"), "expected value at line 1 column 1");
    EXPECT_EQ(error_of<std::string>("\"\\x\""), "invalid escape at line 1 column 3");
    // A leading zero may not be followed by another digit, so the error is at the second one. A
    // number that stops after its sign or its point is treated as cut short, unlike one followed
    // by a wrong character.
    EXPECT_EQ(error_of<std::uint32_t>("01"), "invalid number at line 1 column 2");
    EXPECT_EQ(error_of<std::uint32_t>("-"), "EOF while parsing a value at line 1 column 1");
    EXPECT_EQ(error_of<std::uint32_t>("1."), "EOF while parsing a value at line 1 column 2");
    EXPECT_EQ(error_of<std::uint32_t>("1.x"), "invalid number at line 1 column 3");
    EXPECT_EQ(error_of<std::uint32_t>("1ex"), "invalid number at line 1 column 3");
    EXPECT_EQ(error_of<double>("1e999"), "number out of range at line 1 column 5");
    EXPECT_EQ(error_of<std::string>("\"\\ud800\""), "unexpected end of hex escape at line 1 column 8");
    EXPECT_EQ(error_of<std::string>("\"\\udc00\""), "lone leading surrogate in hex escape at line 1 column 7");
    EXPECT_EQ(error_of<std::string>("\"\\ud800\\u0041\""), "lone leading surrogate in hex escape at line 1 column 13");
    EXPECT_EQ(error_of<std::string>("\"\\u12\""), "EOF while parsing a string at line 1 column 6");
    EXPECT_EQ(error_of<std::string>("\"\\u12G4\""), "invalid escape at line 1 column 7");
    EXPECT_EQ(error_of<std::string>("\"a\x01\""),
              "control character (\\u0000-\\u001F) found while parsing a string at line 1 column 3");
    // The byte 0xff cannot occur in UTF-8. The reported position is the closing quote and not the
    // byte itself.
    EXPECT_EQ(error_of<std::string>("\"\xff\""), "invalid unicode code point at line 1 column 3");
    EXPECT_EQ(error_of<Any>("{1:2}"), "key must be a string at line 1 column 2");
    EXPECT_EQ(error_of<Numbers>("[1,]"), "trailing comma at line 1 column 4");
    EXPECT_EQ(error_of<Sample>("{\"name\":\"a\",}"), "trailing comma at line 1 column 13");
    EXPECT_EQ(error_of<Numbers>("[1] 2"), "trailing characters at line 1 column 5");
    // Sample has no member x, so its value is skipped, yet its syntax is still checked. Skipped
    // values give other messages for a comma before a closing bracket than the "trailing comma"
    // expected above for values that are read.
    EXPECT_EQ(error_of<Sample>("{\"name\":\"a\",\"x\":[1,}"), "expected value at line 1 column 20");
    EXPECT_EQ(error_of<Sample>("{\"name\":\"a\",\"x\":{\"k\":1,}}"), "key must be a string at line 1 column 24");
}

TEST(JsonReaderErrors, RecursionLimitIs128Levels) {
    using Any = nlohmann::ordered_json;
    // Builds depth opening brackets followed by as many closing ones, so the column of the bracket
    // that exceeds the limit equals its depth.
    auto nested = [](std::size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); };
    EXPECT_TRUE(json::parse<Any>(nested(127)));
    EXPECT_EQ(error_of<Any>(nested(128)), "recursion limit exceeded at line 1 column 128");
    // A skipped member is only checked for syntax, at any depth.
    std::string deep = "{\"name\":\"a\",\"count\":1,\"tags\":[],\"skip\":" + nested(5000) + "}";
    // Nesting far beyond 128 passes here because the limit does not apply to the unknown member
    // "skip".
    EXPECT_TRUE(json::parse<Sample>(deep));
    // The text before the brackets is 19 bytes long, so with 100000 of them the input ends at
    // column 100019. The error must be the end of input, not the recursion limit.
    std::string open = "{\"name\":\"a\",\"skip\":" + std::string(100000, '[');
    EXPECT_EQ(error_of<Sample>(open), "EOF while parsing a list at line 1 column 100019");
}

TEST(JsonReaderErrors, FoundValuesAreDescribedLikeTheMessagesExpect) {
    using Pair = std::pair<std::string, std::string>;
    struct Case {
        const char* input;
        const char* message;
    };
    // Floating point values are shown with a fraction or an exponent, so 1e2 appears as 100.0.
    // Minus zero counts as floating point, and so does 2^64, which is one too large for a u64. An
    // array or object is rejected before its bracket is consumed, which gives column 0, or 2 after
    // two spaces.
    const Case cases[] = {
        {"1e2", "invalid type: floating point `100.0`, expected a string at line 1 column 3"},
        {"1e20", "invalid type: floating point `1e20`, expected a string at line 1 column 4"},
        {"0.00000012", "invalid type: floating point `1.2e-7`, expected a string at line 1 column 10"},
        {"0.001", "invalid type: floating point `0.001`, expected a string at line 1 column 5"},
        {"-0", "invalid type: floating point `-0.0`, expected a string at line 1 column 2"},
        {"-12", "invalid type: integer `-12`, expected a string at line 1 column 3"},
        {"18446744073709551616", "invalid type: floating point `1.8446744073709552e19`, expected a string at line 1 column 20"},
        {"false", "invalid type: boolean `false`, expected a string at line 1 column 5"},
        {"[1]", "invalid type: sequence, expected a string at line 1 column 0"},
        {"{}", "invalid type: map, expected a string at line 1 column 0"},
        {"  {}", "invalid type: map, expected a string at line 1 column 2"},
    };
    for (const Case& c : cases) EXPECT_EQ(error_of<std::string>(c.input), c.message) << c.input;
    EXPECT_EQ(error_of<bool>("\"a\\\"b\\\\c\\n\\t\\u0001\u00e9\\u00a0\""),
              "invalid type: string \"a\\\"b\\\\c\\n\\t\\u{1}\u00e9\\u{a0}\", expected a boolean at line 1 column 27");
    EXPECT_EQ(error_of<std::uint16_t>("70000"), "invalid value: integer `70000`, expected u16 at line 1 column 5");
    EXPECT_EQ(error_of<std::uint64_t>("-1"), "invalid value: integer `-1`, expected u64 at line 1 column 2");
    // A number written with a fraction is not accepted as an integer, even when its value is
    // whole.
    EXPECT_EQ(error_of<std::uint64_t>("1.0"), "invalid type: floating point `1.0`, expected u64 at line 1 column 3");
    EXPECT_EQ(error_of<Pair>("[\"a\"]"),
              "invalid length 1, expected a tuple of size 2 at line 1 column 5");
    // After two elements the pair is complete, so the third is trailing characters at its first
    // byte, column 10. Too few elements give a length error instead.
    EXPECT_EQ(error_of<Pair>("[\"a\",\"b\",\"c\"]"),
              "trailing characters at line 1 column 10");
}

}  // namespace
}  // namespace brimlet
