#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "json/json.hpp"

namespace brimlet {
namespace {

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

}  // namespace
}  // namespace brimlet

namespace brimlet::json {
template <>
struct Record<Sample> {
    static constexpr std::string_view expecting = "struct Sample";
    static constexpr auto members =
        std::make_tuple(member("name", &Sample::name), member("count", &Sample::count), member("note", &Sample::note),
                        member("tags", &Sample::tags), member("flag", &Sample::flag, defaulted));
};
template <>
struct Record<Holder> {
    static constexpr std::string_view expecting = "struct Holder";
    static constexpr auto members = std::make_tuple(member("inner", &Holder::inner));
};
}  // namespace brimlet::json

namespace brimlet {
namespace {

template <class T>
std::string error_of(std::string_view text) {
    auto value = json::parse<T>(text);
    if (value) return "<no error>";
    return json::error_text(value.error());
}

struct ErrorCase {
    const char* input;
    const char* message;
};

TEST(JsonReaderErrors, RecordMessagesAndPositions) {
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
    auto from_object = json::parse<Sample>("{\"tags\":[\"x\"],\"count\":3,\"name\":\"n\",\"other\":{\"deep\":[1,2]}}");
    ASSERT_TRUE(from_object) << json::error_text(from_object.error());
    EXPECT_EQ(*from_object, (Sample{"n", 3, std::nullopt, {"x"}, true}));
    auto from_array = json::parse<Sample>("[\"n\",3,\"note\",[\"x\"]]");
    ASSERT_TRUE(from_array) << json::error_text(from_array.error());
    EXPECT_EQ(*from_array, (Sample{"n", 3, "note", {"x"}, true}));
}

}  // namespace
}  // namespace brimlet
