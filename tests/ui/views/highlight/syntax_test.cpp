#include <gtest/gtest.h>

#include <string>

#include "ui/views/highlight/syntax.hpp"
#include "ui/views/highlight/themes.hpp"

namespace brimlet::highlight {
namespace {

// The text of each span with its kind, for readable expectations.
std::vector<std::pair<std::u16string, TokenKind>> tokens(Language language, std::u16string_view line, LineState state = 0) {
    std::vector<std::pair<std::u16string, TokenKind>> out;
    for (const Span& span : highlight_line(language, line, state).spans) {
        out.emplace_back(std::u16string(line.substr(span.start, span.length)), span.kind);
    }
    return out;
}

using T = TokenKind;

TEST(Highlight, JsonKeysValuesAndLiterals) {
    auto got = tokens(Language::Json, u"{\"name\" : \"x\", \"n\": -1.5e3, \"ok\": true}");
    decltype(got) expected = {{u"{", T::Punctuation}, {u"\"name\"", T::Key},   {u":", T::Punctuation},
                              {u"\"x\"", T::String},  {u",", T::Punctuation},  {u"\"n\"", T::Key},
                              {u":", T::Punctuation}, {u"-1.5e3", T::Number},  {u",", T::Punctuation},
                              {u"\"ok\"", T::Key},    {u":", T::Punctuation},  {u"true", T::Literal},
                              {u"}", T::Punctuation}};
    EXPECT_EQ(got, expected);
}

TEST(Highlight, StatesCarryOverLines) {
    struct Case {
        Language language;
        std::u16string_view first;
        std::u16string_view second;
        TokenKind second_kind;
    };
    for (const Case& c : {Case{Language::JavaScript, u"a /* open", u"still */ b", T::Comment},
                          Case{Language::Xml, u"<!-- open", u"still -->", T::Comment},
                          Case{Language::Html, u"<a href=\"x\"", u"  class=\"y\">", T::Attribute},
                          Case{Language::Python, u"s = \"\"\"doc", u"more\"\"\"", T::String},
                          Case{Language::Sh, u"curl -d 'line one", u"line two'", T::String},
                          Case{Language::Rust, u"let s = \"one", u"two\";", T::String},
                          Case{Language::GraphQL, u"\"\"\"A long", u"description\"\"\" type", T::String}}) {
        LineHighlight first = highlight_line(c.language, c.first, 0);
        EXPECT_NE(first.state_after, 0);
        LineHighlight second = highlight_line(c.language, c.second, first.state_after);
        ASSERT_FALSE(second.spans.empty());
        EXPECT_EQ(second.spans.front().kind, c.second_kind);
        EXPECT_EQ(second.state_after, 0);
    }
}

TEST(Highlight, KeywordsOfEachLanguage) {
    EXPECT_EQ(tokens(Language::Python, u"import requests").front(), (std::pair<std::u16string, T>{u"import", T::Keyword}));
    EXPECT_EQ(tokens(Language::JavaScript, u"const x = null;").back(), (std::pair<std::u16string, T>{u"null", T::Literal}));
    EXPECT_EQ(tokens(Language::Rust, u"println!(\"{}\", x);").front(), (std::pair<std::u16string, T>{u"println!", T::Attribute}));
    EXPECT_EQ(tokens(Language::Sh, u"echo $HOME # note").back(), (std::pair<std::u16string, T>{u"# note", T::Comment}));
    EXPECT_TRUE(tokens(Language::Text, u"if true { }").empty());
}

TEST(Highlight, GraphQLOperationsVariablesDirectivesAndComments) {
    auto got = tokens(Language::GraphQL, u"query Q($id: ID! = \"x\") { node(id: $id) @skip(if: false) { ...F } } # c");
    decltype(got) expected = {
        {u"query", T::Keyword},   {u"(", T::Punctuation}, {u"$id", T::Variable},  {u":", T::Punctuation},
        {u"!", T::Punctuation},   {u"=", T::Punctuation}, {u"\"x\"", T::String},  {u")", T::Punctuation},
        {u"{", T::Punctuation},   {u"(", T::Punctuation}, {u"id", T::Key},        {u":", T::Punctuation},
        {u"$id", T::Variable},    {u")", T::Punctuation}, {u"@skip", T::Attribute}, {u"(", T::Punctuation},
        {u"if", T::Key},          {u":", T::Punctuation}, {u"false", T::Literal}, {u")", T::Punctuation},
        {u"{", T::Punctuation},   {u"...", T::Punctuation}, {u"}", T::Punctuation}, {u"}", T::Punctuation},
        {u"# c", T::Comment}};
    EXPECT_EQ(got, expected);
    EXPECT_EQ(tokens(Language::GraphQL, u"first: 10").back(), (std::pair<std::u16string, T>{u"10", T::Number}));
}

TEST(Highlight, SpansStayInsideTheLine) {
    for (Language language : {Language::Json, Language::Html, Language::Xml, Language::Sh, Language::Python,
                              Language::JavaScript, Language::Rust, Language::GraphQL}) {
        for (std::u16string_view line : {u"\"abc\\", u"'x\\", u"<a b='", u"$", u"\\", u"#[", u"0x", u"&amp", u"\"\"\"a", u"@", u".."}) {
            for (LineState state = 0; state < 11; ++state) {
                for (const Span& span : highlight_line(language, line, state).spans) {
                    EXPECT_LE(span.start + span.length, line.size());
                }
            }
        }
    }
}

TEST(Highlight, ThemesInPickerOrder) {
    std::vector<std::string_view> names;
    for (const Theme& theme : themes()) names.push_back(theme.name);
    EXPECT_EQ(names, (std::vector<std::string_view>{"Solarized Dark", "Mocha", "Ocean", "Eighties", "Inspired GitHub"}));
    EXPECT_EQ(theme_at(99).name, "Solarized Dark");
}

}  // namespace
}  // namespace brimlet::highlight
