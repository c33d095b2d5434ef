/*
 * Checks the YAML reader through its two results, the value tree and the parallel tree of literal
 * texts, and through its error messages. Most cases render the value tree as compact JSON, so
 * kinds, order and copies can be compared as one string. The remaining cases build small texts
 * that would grow enormous or nest very deeply, and expect the reader to stop with an error.
 */
#include <gtest/gtest.h>

#include <string>

#include "json/json.hpp"
#include "openapi/yaml_reader.hpp"

namespace brimlet::openapi {
namespace {

using json::Content;

// A failed read comes back as text with the prefix "error", so a comparison shows the reason in
// its output and the nesting test can tell failure from success by that prefix.
std::string as_json(std::string_view yaml) {
    auto document = read_yaml(yaml);
    if (!document) return "error: " + document.error();
    return json::dump_compact(json::to_ordered_json(document->value));
}

std::string yaml_error(std::string_view yaml) {
    auto document = read_yaml(yaml);
    EXPECT_FALSE(document.has_value()) << yaml;
    return document ? std::string() : document.error();
}

TEST(YamlReader, ScalarsFollowTheCoreSchema) {
    // Only the core schema's spellings change kind, so yes and off stay strings, as do quoted
    // scalars and those tagged !!str. 0x1F is 16 + 15 = 31 and 0o17 is 8 + 7 = 15, while 0x
    // without digits stays text. 18446744073709551616 is one more than a 64-bit unsigned integer
    // holds, so it becomes a floating-point number. Infinity has no JSON form and is written as
    // null.
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"a: 1", R"({"a":1})"},
        {"a: -12", R"({"a":-12})"},
        {"a: +7", R"({"a":7})"},
        {"a: 0x1F", R"({"a":31})"},
        {"a: 0o17", R"({"a":15})"},
        {"a: 1.5", R"({"a":1.5})"},
        {"a: 1e3", R"({"a":1000.0})"},
        {"a: .inf", R"({"a":null})"},
        {"a: true", R"({"a":true})"},
        {"a: FALSE", R"({"a":false})"},
        {"a: ~", R"({"a":null})"},
        {"a: null", R"({"a":null})"},
        {"a:", R"({"a":null})"},
        {"a: yes", R"({"a":"yes"})"},
        {"a: off", R"({"a":"off"})"},
        {"a: 1.2.3", R"({"a":"1.2.3"})"},
        {"a: '1'", R"({"a":"1"})"},
        {"a: \"true\"", R"({"a":"true"})"},
        {"a: !!str 12", R"({"a":"12"})"},
        {"a: 0x", R"({"a":"0x"})"},
        {"a: 18446744073709551616", R"({"a":1.8446744073709552e19})"},
        {"a: [1, x, {b: c}]", R"({"a":[1,"x",{"b":"c"}]})"},
        {"a: |\n  line\n", R"({"a":"line\n"})"},
    };
    for (const auto& [yaml, json] : cases) EXPECT_EQ(as_json(yaml), json) << yaml;
}

// Keys are never converted: 1.0 does not shrink to 1, and null and ~ remain two different keys. A
// repeated key takes the last value but keeps its first position, so a is 3 and still precedes b.
TEST(YamlReader, KeysAreTheirLiteralTextAndTheLastRepeatedKeyWins) {
    EXPECT_EQ(as_json("200: ok\n1.0: v\ntrue: t\nnull: n\n~: tilde\n"),
              R"({"200":"ok","1.0":"v","true":"t","null":"n","~":"tilde"})");
    EXPECT_EQ(as_json("a: 1\nb: 2\na: 3\n"), R"({"a":3,"b":2})");
}

TEST(YamlReader, LiteralsStandBesideNumbersAndBooleans) {
    auto document = read_yaml("version: 1.0\nlist: [007, x, yes, true]\nname: n\n");
    ASSERT_TRUE(document.has_value());
    // The literal tree has the shape of the value tree, but a mapping becomes an array in member
    // order without its keys. Numbers and booleans carry their text; strings such as x, yes and n
    // carry null, since the value already holds their text.
    EXPECT_EQ(json::dump_compact(json::to_ordered_json(document->literals)), R"(["1.0",["007",null,null,"true"],null])");
}

// YAML lets a colon belong to an alias name, so the space in "*k :" is needed to end the name
// before the mapping colon.
TEST(YamlReader, AliasesCopyTheirAnchoredNodes) {
    EXPECT_EQ(as_json("base: &b {x: 1}\ncopy: *b\nkey: &k name\n*k : v\n"),
              R"({"base":{"x":1},"copy":{"x":1},"key":"name","name":"v"})");
}

TEST(YamlReader, RefusesWhatIsNoSingleDocument) {
    EXPECT_FALSE(yaml_error("").empty());
    EXPECT_FALSE(yaml_error("# only a comment\n").empty());
    EXPECT_FALSE(yaml_error("a: 1\n---\nb: 2\n").empty());
    EXPECT_FALSE(yaml_error("a: [1, 2\n").empty());
    EXPECT_NE(yaml_error("a: b: c\n").find("line 1"), std::string::npos);
}

std::string nested(int depth) {
    return std::string(static_cast<std::size_t>(depth), '[') + std::string(static_cast<std::size_t>(depth), ']');
}

// "- - - ... x": sequences inside sequences.
std::string block_nested(int depth) {
    std::string text;
    for (int i = 0; i < depth; ++i) text += "- ";
    return text + "x\n";
}

// The first list holds ten scalars and each of the nine after it names the one before ten times.
// Fully expanded, the last would hold 10^10 scalars, from a text of less than a kilobyte.
std::string alias_bomb() {
    std::string text = "a: &a [x, x, x, x, x, x, x, x, x, x]\n";
    for (char name = 'b'; name <= 'j'; ++name) {
        text += fmt::format("{0}: &{0} [", name);
        // The cast is needed because name - 1 is an int, which would be formatted as a number
        // instead of a letter.
        for (int i = 0; i < 10; ++i) text += fmt::format("{}*{}", i ? ", " : "", static_cast<char>(name - 1));
        text += "]\n";
    }
    return text;
}

// Each ends in an error rather than a crash, a hang or memory without bound.
TEST(YamlReader, HostileTextsEndInAnError) {
    // 128 levels is the deepest nesting accepted; 129 is refused in the list below.
    EXPECT_NE(as_json(nested(128)), "");
    EXPECT_EQ(as_json(nested(128)).rfind("error", 0), std::string::npos);
    // Four kinds of text: aliases inside the node they refer to, growth by repeated aliases,
    // nesting beyond the limit in flow and block style, and keys that are not scalars, the last
    // also when reached through an alias.
    const std::string hostile[] = {
        "a: &a [*a]\n",
        "&a {x: *a}\n",
        alias_bomb(),
        nested(129),
        nested(100000),
        std::string(100000, '{') + std::string(100000, '}'),
        block_nested(200),
        "? [a, b]\n: c\n",
        "{[a]: b}\n",
        "? {a: b}\n: c\n",
        "x: &s [1]\n*s : v\n",
    };
    for (const auto& text : hostile) {
        auto document = read_yaml(text);
        // The text is cut to 80 characters because some of these run to 200,000.
        EXPECT_FALSE(document.has_value()) << text.substr(0, 80);
    }
}

// Every alias is charged by what it brings, as a key or as a value, literal texts included; so is every anchor,
// whose node is kept for the aliases. Each text is small; read without a bound, each would take hundreds of MB.
TEST(YamlReader, AliasesAndAnchorsAreChargedByWhatTheyCopy) {
    // 6,000 aliases of a 100,000 character scalar would copy 600 MB from a text of under 170 kB.
    // The key and the number are tested apart because a number's copy also brings its literal
    // text.
    const std::string long_scalar(100'000, 'k');
    const std::string long_number(100'000, '7');
    std::string key_aliases = "k: &k " + long_scalar + "\nlist:\n";
    std::string number_aliases = "n: &n " + long_number + "\nlist:\n";
    for (int i = 0; i < 6'000; ++i) {
        key_aliases += "  - *k : 1\n";
        number_aliases += "  - *n\n";
    }
    // Anchors inside anchors, each level's node kept whole.
    std::string nested_anchors;
    // The hundred anchors all enclose the same 50,001 numbers, so keeping a node for each would
    // store about five million values without a single alias.
    for (int level = 0; level < 100; ++level) nested_anchors += fmt::format("&a{} [", level);
    for (int i = 0; i < 50'000; ++i) nested_anchors += "1,";
    nested_anchors += "1" + std::string(100, ']') + "\n";
    for (const std::string& text : {key_aliases, number_aliases, nested_anchors}) {
        // Shows that the refusal comes from what would be copied and not from a large input.
        ASSERT_LT(text.size(), 400'000u);
        EXPECT_NE(yaml_error(text).find("aliases expand the document beyond its limit"), std::string::npos)
            << text.substr(0, 40);
    }
    // A few such aliases read.
    std::string few = "k: &k " + long_scalar + "\nn: &n " + long_number + "\nlist:\n";
    // Three copies each of key and number come to about 600 kB, which stays below the limit.
    for (int i = 0; i < 3; ++i) few += "  - *k : *n\n";
    auto document = read_yaml(few);
    ASSERT_TRUE(document.has_value()) << document.error();
    const auto& list = std::get<Content::Array>(std::get<Content::Object>(document->value.value).at(2).value.value);
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(std::get<Content::Object>(list[2].value).at(0).key, long_scalar);
    // The number's own text stands beside it for each copy.
    const auto& literal_list = std::get<Content::Array>(std::get<Content::Array>(document->literals.value).at(2).value);
    // Literal mappings are arrays, so index 2 is again the member list, and index 0 is the only
    // member of the third item.
    EXPECT_EQ(std::get<Content::Array>(literal_list.at(2).value).at(0), Content{long_number});
}

// An alias takes the latest anchor before it, even inside an outer anchor of the same name that is
// still open. In "&x [&x 1, *x]" it therefore copies 1, whereas "&x [*x]" has only the enclosing
// node to refer to and fails.
TEST(YamlReader, ALaterAnchorOfTheSameNameHidesTheEarlierOne) {
    EXPECT_EQ(as_json("a: &x 1\nb: &x [2]\nc: *x\nd: {e: *x}\n"), R"({"a":1,"b":[2],"c":[2],"d":{"e":[2]}})");
    EXPECT_EQ(as_json("&x [&x 1, *x]\n"), "[1,1]");
    EXPECT_NE(yaml_error("a: *nowhere\n").find("an alias refers to an unknown anchor"), std::string::npos);
    EXPECT_NE(yaml_error("a: &x [*x]\n").find("an alias refers to a node that contains it"), std::string::npos);
}

TEST(YamlReader, ErrorsNameTheirPlace) {
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"a: 1\n---\nb: 2\n", "the text holds more than one document at line 2 column 1"},
        {"? [a, b]\n: c\n", "a key must be a scalar at line 1 column 3"},
        {"x: &s [1]\n*s : v\n", "a key must be a scalar at line 2 column 1"},
        {"a: b: c\n", "mapping values are not allowed in this context at line 1 column 5"},
        {"a: [1, 2\n", "line 2 column 1"},
        {"a: \"x\\q\"\n", "line 1 column"},
    };
    for (const auto& [text, message] : cases) EXPECT_NE(yaml_error(text).find(message), std::string::npos) << yaml_error(text);
    // The 129th bracket is the first one too deep, hence column 129.
    EXPECT_EQ(yaml_error(nested(129)), "nesting deeper than 128 levels at line 1 column 129");
    EXPECT_EQ(yaml_error("# nothing\n"), "the text holds no document");
}

}  // namespace
}  // namespace brimlet::openapi
