#include <gtest/gtest.h>

#include <fstream>

#include <nlohmann/json.hpp>

#include "import/env_file.hpp"
#include "support/process.hpp"
#include "support/temp_dir.hpp"

namespace brimlet {
namespace {

using Pairs = std::vector<std::pair<std::string, std::string>>;

EnvironmentRecord env(std::string name, StoredPairs variables, std::optional<std::string> endpoint = std::nullopt) {
    return EnvironmentRecord{1, std::move(name), std::move(variables), std::move(endpoint), {}};
}

// Values that read back as themselves, and values that would not (blanks at the ends, line breaks).
const StoredPairs plain_values = {
    {"PLAIN", "value"},          {"EQUALS", "a=b=c"},      {"DOUBLE", "say \"hi\""}, {"SINGLE", "it's"},
    {"BOTH", "it's \"both\""},   {"EMPTY", ""},            {"URL", "https://api.example.com/v1?x=1&y=2"},
    {"QUOTED", "\"quoted\""},    {"BACKSLASH", "C:\\path\\n"}, {"HASH", "pass#word"},
};
const std::vector<std::string> values_that_do_not_read_back = {"  padded  ", " x", "x\t", "line one\nline two",
                                                               "a\rb", "\n"};

TEST(EnvFile, TextHasTheCommentTheBaseUrlAndOneLinePerVariable) {
    EXPECT_EQ(env_file_text(env("dev", {{"A", "1"}, {"B", "two words"}}, "https://h")),
              "# Environment: dev\nBASE_URL=https://h\n\nA=1\nB=two words\n");
    EXPECT_EQ(env_file_text(env("dev", {})), "# Environment: dev\n\n");
    EXPECT_EQ(env_file_text(env("dev", {}, "")), "# Environment: dev\nBASE_URL=\n\n");
    EXPECT_EQ(env_file_text(env("s", {{"SECRET", "x"}})), "# Environment: s\n\nSECRET=x\n");
}

TEST(EnvFile, ValuesAreWrittenAsTheyAre) {
    EXPECT_EQ(env_file_text(env("e", {{"H", "a#b"}, {"Q", "\"it's\""}, {"E", "x=y"}})),
              "# Environment: e\n\nH=a#b\nQ=\"it's\"\nE=x=y\n");
}

TEST(EnvFile, ReadingFollowsTheFileLineByLine) {
    EXPECT_EQ(parse_env_text("A=1\n# comment\n\n B = two = 2 \nC=3\r\n"),
              (Pairs{{"A", "1"}, {"B", "two = 2"}, {"C", "3"}}));
    EXPECT_EQ(parse_env_text("no equals\n=empty key\nexport TOKEN=abc\nexport=x\n"),
              (Pairs{{"", "empty key"}, {"TOKEN", "abc"}, {"export", "x"}}));
    EXPECT_EQ(parse_env_text("BASE_URL=https://h\nA=x#y\n"), (Pairs{{"BASE_URL", "https://h"}, {"A", "x#y"}}));
    EXPECT_TRUE(parse_env_text("A=\xff\xfe\n").empty());
}

TEST(EnvFile, QuotesStayPartOfTheValue) {
    EXPECT_EQ(parse_env_text("Q=\"quoted\"\nB='single'\nC=`tick`\nD=\"a\\nb\"\nE=\"x\" # note\n"),
              (Pairs{{"Q", "\"quoted\""}, {"B", "'single'"}, {"C", "`tick`"}, {"D", "\"a\\nb\""},
                     {"E", "\"x\" # note"}}));
    // A quote opened on one line ends nothing: the next line is a line of its own.
    EXPECT_EQ(parse_env_text("A=\"open\nB=2\"\n"), (Pairs{{"A", "\"open"}, {"B", "2\""}}));
}

TEST(EnvFile, EveryValueReadsBackAsWrittenOrIsKnownNotTo) {
    const EnvironmentRecord environment = env("round", plain_values, "https://h/base");
    Pairs expected{{"BASE_URL", "https://h/base"}};
    for (const auto& pair : plain_values) {
        EXPECT_TRUE(env_value_reads_back(pair.second)) << pair.second;
        expected.push_back(pair);
    }
    EXPECT_EQ(parse_env_text(env_file_text(environment)), expected);
    for (const std::string& value : values_that_do_not_read_back) EXPECT_FALSE(env_value_reads_back(value)) << value;
}

// Written by an editor that starts its files with a byte-order mark: the first key is the key, not the mark.
TEST(EnvFile, ALeadingByteOrderMarkIsNoPartOfTheFirstKey) {
    EXPECT_EQ(parse_env_text("\xEF\xBB\xBF" "baseUrl=http://127.0.0.1\nB=2\n"),
              (Pairs{{"baseUrl", "http://127.0.0.1"}, {"B", "2"}}));
    EXPECT_EQ(parse_env_text("\xEF\xBB\xBF# comment\nA=1\n"), (Pairs{{"A", "1"}}));
    // Only at the very start: elsewhere it is a character of the text.
    EXPECT_EQ(parse_env_text("A=1\n\xEF\xBB\xBF" "B=2\n").back().first, "\xEF\xBB\xBF" "B");
}

// A key reads back as itself, or the export refuses it: nothing is renamed or lost on the way.
TEST(EnvFile, KeysThatWouldNotReadBackAreKnown) {
    const std::pair<std::string, bool> cases[] = {
        {"API_KEY", true},       {"", true},          {"a.b-c", true},       {"export", true},
        {"exported", true},      {"caf\xc3\xa9", true}, {"#token", false},    {"a=b", false},
        {" padded", false},      {"padded ", false},  {"export TOKEN", false}, {"export\tTOKEN", false},
        {"two\nlines", false},  {"cr\r", false},
    };
    for (const auto& [key, reads_back] : cases) {
        EXPECT_EQ(env_key_reads_back(key), reads_back) << key;
        if (!reads_back) continue;
        const auto pairs = parse_env_text(env_file_text(env("k", {{key, "v"}})));
        ASSERT_EQ(pairs.size(), 1u) << key;
        EXPECT_EQ(pairs[0].first, key);
    }
    // A name with a line break stays inside its comment.
    EXPECT_EQ(parse_env_text(env_file_text(env("dev\nX=1", {{"A", "1"}}))), (Pairs{{"A", "1"}}));
}

// Values without quotes at their start and without "#" read alike in dotenv, which takes those as its own syntax.
TEST(EnvFile, DotenvReadsOurPlainValuesToTheSamePairs) {
    StoredPairs shared;
    for (const auto& pair : plain_values) {
        if (pair.second.find_first_of("#\"'`") == std::string::npos) shared.push_back(pair);
    }
    ASSERT_GE(shared.size(), 5u);
    test::TempDir folder;
    const auto path = folder.path / "round.env";
    {
        std::ofstream out(path, std::ios::binary);
        out << env_file_text(env("round", shared));
    }
    const std::string peers = std::string(BRIMLET_TEST_SOURCE_DIR) + "/peers";
    const std::string script =
        "const dotenv = require(process.argv[1] + '/node_modules/dotenv');"
        "const fs = require('fs');"
        "process.stdout.write(JSON.stringify(dotenv.parse(fs.readFileSync(process.argv[2]))));";
    auto run = test::run_process({"node", "-e", script, peers, path.string()});
    ASSERT_EQ(run.exit_code, 0) << run.output;
    auto parsed = nlohmann::json::parse(run.output);
    std::map<std::string, std::string> read;
    for (const auto& [key, value] : parsed.items()) read[key] = value.get<std::string>();
    std::map<std::string, std::string> expected(shared.begin(), shared.end());
    EXPECT_EQ(read, expected);
}

}  // namespace
}  // namespace brimlet
