/*
 * Checks the exact bytes the JSON writer produces, then how described C++ types go through it and
 * back. The first tests build nlohmann::ordered_json values and dump them, covering escapes,
 * invalid UTF-8, numbers and indentation. The later ones use Item, Address and Url, whose Record
 * and Variants specializations set which members may be missing, which are left out, and how an
 * untagged variant picks its alternative. A last test reads and writes a std::map.
 */
#include <gtest/gtest.h>

#include <limits>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "json/json.hpp"

namespace brimlet {
namespace {

using Any = nlohmann::ordered_json;

struct Item {
    std::string name;
    std::optional<std::string> description;
    std::vector<std::string> tags;
    bool operator==(const Item&) const = default;
};

struct Address {
    std::string raw;
    std::vector<std::string> path;
    bool operator==(const Address&) const = default;
};

// A text, an object, or null.
using Url = std::variant<std::string, Address, std::monostate>;

}  // namespace
}  // namespace brimlet

namespace brimlet::json {
template <>
struct Record<Item> {
    static constexpr std::string_view expecting = "struct Item";
    // The two marks work in opposite directions: defaulted lets a missing "tags" read as an empty
    // list, and omit_when_empty leaves an empty member out when writing. "description" needs no
    // defaulted, since a missing optional reads as empty.
    static constexpr auto members =
        std::make_tuple(member("name", &Item::name), member("description", &Item::description, omit_when_empty),
                        member("tags", &Item::tags, defaulted, omit_when_empty));
};
template <>
struct Record<Address> {
    static constexpr std::string_view expecting = "struct Address";
    // Without omit_when_empty an empty path is still written, as "path":[].
    static constexpr auto members = std::make_tuple(member("raw", &Address::raw), member("path", &Address::path, defaulted));
};
template <>
struct Variants<Url> {
    static constexpr std::string_view name = "Url";
    // No tag is written or looked for: the alternatives are tried in the order listed below, and
    // the first that fits is taken. The names given to them don't appear in the JSON.
    static constexpr bool untagged = true;
    static constexpr auto alternatives = std::make_tuple(value_variant<std::string>("Text"),
                                                         struct_variant<Address>("Address"),
                                                         unit_variant<std::monostate>("Missing"));
};
}  // namespace brimlet::json

namespace brimlet {
namespace {

TEST(JsonWriter, EscapesOnlyWhatMustBeEscaped) {
    std::string text("q\"b\\s/\b\f\n\r\t\x01\x1f\x7f\xc3\xa9\xf0\x9f\x98\x80", 20);
    EXPECT_EQ(json::dump_compact(Any(text)), "\"q\\\"b\\\\s/\\b\\f\\n\\r\\t\\u0001\\u001f\x7f\xc3\xa9\xf0\x9f\x98\x80\"");
    Any object = Any::object();
    // Keys go through the same escaping as string values.
    object["k\"ey"] = 1;
    EXPECT_EQ(json::dump_compact(object), R"({"k\"ey":1})");
}

TEST(JsonWriter, InvalidUtf8BecomesReplacementCharacters) {
    struct Case {
        std::string input;
        std::string output;
    };
    // The literals are split before "b" because a hex escape would otherwise take that letter as
    // another digit. The start of a valid sequence that is cut short gives one replacement, as e2
    // 82 does. Bytes that can't begin or continue a sequence give one each: two for c0 af, three
    // for ed a0 80.
    const Case cases[] = {
        {"a\xff" "b", "\"a\xef\xbf\xbd" "b\""},
        {"a\xe2\x82" "b", "\"a\xef\xbf\xbd" "b\""},            // one cut sequence, one replacement
        {"\xc0\xaf", "\"\xef\xbf\xbd\xef\xbf\xbd\""},          // overlong form
        {"\xed\xa0\x80", "\"\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd\""},  // encoded surrogate
        {"\xf0\x9f\x98", "\"\xef\xbf\xbd\""},
    };
    for (const Case& c : cases) EXPECT_EQ(json::dump_compact(Any(c.input)), c.output);
}

TEST(JsonWriter, NumbersInShortestForm) {
    // A double with a whole value keeps .0, so it stays distinct from an integer: 1.0, not 1. Very
    // large and very small doubles switch to an exponent, as 1.5e-7 does while 0.001 stays plain.
    // JSON has no NaN, so it is written as null.
    Any values = Any::array({0, -1, std::numeric_limits<std::uint64_t>::max(), std::numeric_limits<std::int64_t>::min(),
                             1.0, 1.5, 100.0, 1e20, 1.5e-7, 0.001, -0.0, 123456789012345680000.0,
                             std::numeric_limits<double>::quiet_NaN()});
    EXPECT_EQ(json::dump_compact(values),
              "[0,-1,18446744073709551615,-9223372036854775808,1.0,1.5,100.0,1e20,1.5e-7,0.001,-0.0,"
              "1.2345678901234568e20,null]");
}

TEST(JsonWriter, PrettyUsesTwoSpaces) {
    Any value = Any::parse(R"({"a":[1,{"b":null}],"c":{},"d":[]})");
    EXPECT_EQ(json::dump_pretty(value),
              "{\n  \"a\": [\n    1,\n    {\n      \"b\": null\n    }\n  ],\n  \"c\": {},\n  \"d\": []\n}");
    EXPECT_EQ(json::dump_pretty(Any::array()), "[]");
}

TEST(JsonWriter, MembersMarkedOmitWhenEmptyAreLeftOut) {
    EXPECT_EQ(json::to_compact(Item{"n", std::nullopt, {}}), R"({"name":"n"})");
    EXPECT_EQ(json::to_compact(Item{"n", "d", {"t"}}), R"({"name":"n","description":"d","tags":["t"]})");
    auto back = json::parse<Item>(R"({"name":"n"})");
    ASSERT_TRUE(back);
    // The extra parentheses keep the commas inside the braces from being taken as separators of
    // macro arguments.
    EXPECT_EQ(*back, (Item{"n", std::nullopt, {}}));
}

TEST(Untagged, FirstMatchingAlternativeWins) {
    auto text = json::parse<Url>(R"("http://a")");
    ASSERT_TRUE(text);
    EXPECT_EQ(*text, Url{std::string("http://a")});
    auto address = json::parse<Url>(R"({"raw":"http://a","path":["x"],"other":1})");
    ASSERT_TRUE(address);
    EXPECT_EQ(*address, Url{(Address{"http://a", {"x"}})});
    auto missing = json::parse<Url>("null");
    ASSERT_TRUE(missing);
    EXPECT_TRUE(std::holds_alternative<std::monostate>(*missing));
    EXPECT_EQ(json::to_compact(std::vector<Url>{std::string("u"), Address{"r", {}}, std::monostate{}}),
              R"(["u",{"raw":"r","path":[]},null])");

    // With no position of its own, the error is placed by an enclosing list. In the nested case
    // below that is column 18, the closing bracket after the object.
    auto none = json::parse<Url>("5");
    ASSERT_FALSE(none);
    EXPECT_EQ(json::error_text(none.error()), "data did not match any variant of untagged enum Url");
    auto nested = json::parse<std::vector<Url>>(R"(["a", {"path":[]}])");
    ASSERT_FALSE(nested);
    EXPECT_EQ(json::error_text(nested.error()), "data did not match any variant of untagged enum Url at line 1 column 18");
    // Broken JSON is reported as the syntax error it is, with its position, and not as a value
    // that matches no alternative.
    auto syntax = json::parse<Url>(R"({"raw":)");
    ASSERT_FALSE(syntax);
    EXPECT_EQ(json::error_text(syntax.error()), "EOF while parsing a value at line 1 column 7");
}

TEST(MapsAndValues, ReadAndWrite) {
    // The later value of a repeated key replaces the earlier one, so "b" ends as 3. std::map then
    // writes the keys in sorted order.
    auto map = json::parse<std::map<std::string, std::uint32_t>>(R"({"b":2,"a":1,"b":3})");
    ASSERT_TRUE(map);
    EXPECT_EQ(*map, (std::map<std::string, std::uint32_t>{{"a", 1}, {"b", 3}}));
    EXPECT_EQ(json::to_compact(*map), R"({"a":1,"b":3})");
    auto wrong = json::parse<std::map<std::string, std::uint32_t>>("[]");
    ASSERT_FALSE(wrong);
    EXPECT_EQ(json::error_text(wrong.error()), "invalid type: sequence, expected a map at line 1 column 0");
}

}  // namespace
}  // namespace brimlet
