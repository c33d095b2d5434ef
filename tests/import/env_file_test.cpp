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

// Values that only read back as themselves when quoted, with every quoting form's reason among them.
const StoredPairs tricky_values = {
    {"PLAIN", "value"},
    {"EQUALS", "a=b=c"},
    {"HASH", "pass#word"},
    {"DOUBLE", "say \"hi\""},
    {"SINGLE", "it's"},
    {"BOTH", "it's \"both\""},
    {"SPACES", "  padded  "},
    {"BREAK", "line one\nline two"},
    {"BREAK_AND_SINGLE", "it's\nnext"},
    {"BACKSLASH", "C:\\path\\n"},
    {"EMPTY", ""},
    {"URL", "https://api.example.com/v1?x=1&y=2"},
};

TEST(EnvFile, TextHasTheCommentTheBaseUrlAndOneLinePerVariable) {
    EXPECT_EQ(env_file_text(env("dev", {{"A", "1"}, {"B", "two words"}}, "https://h")),
              "# Environment: dev\nBASE_URL=https://h\n\nA=1\nB=two words\n");
    EXPECT_EQ(env_file_text(env("dev", {})), "# Environment: dev\n\n");
    EXPECT_EQ(env_file_text(env("dev", {}, "")), "# Environment: dev\nBASE_URL=\n\n");
    EXPECT_EQ(env_file_text(env("s", {{"SECRET", "x"}})), "# Environment: s\n\nSECRET=x\n");
}

TEST(EnvFile, ValuesThatNeedItAreQuoted) {
    EXPECT_EQ(env_file_text(env("e", {{"H", "a#b"}, {"S", " x"}, {"Q", "it's"}, {"N", "a\nb"}})),
              "# Environment: e\n\nH='a#b'\nS=' x'\nQ=\"it's\"\nN='a\nb'\n");
}

TEST(EnvFile, ReadingFollowsTheFileLineByLine) {
    EXPECT_EQ(parse_env_text("A=1\n# comment\n\n B = two = 2 \nC=3\r\n"),
              (Pairs{{"A", "1"}, {"B", "two = 2"}, {"C", "3"}}));
    EXPECT_EQ(parse_env_text("no equals\n=empty key\nexport TOKEN=abc\nexport=x\n"),
              (Pairs{{"", "empty key"}, {"TOKEN", "abc"}, {"export", "x"}}));
    EXPECT_EQ(parse_env_text("BASE_URL=https://h\nA=x#y\n"), (Pairs{{"BASE_URL", "https://h"}, {"A", "x#y"}}));
    EXPECT_TRUE(parse_env_text("A=\xff\xfe\n").empty());
}

TEST(EnvFile, QuotesAndEscapesAreUndone) {
    EXPECT_EQ(parse_env_text("A=\"quoted\"\nB='single'\nC=`tick`\nD=\"a\\nb\\\"c\\\\d\"\nE=\"x\" # note\n"),
              (Pairs{{"A", "quoted"}, {"B", "single"}, {"C", "tick"}, {"D", "a\nb\"c\\d"}, {"E", "x"}}));
    // Not closed, or followed by more than a comment: the value stays as written.
    EXPECT_EQ(parse_env_text("A=\"open\nB=2\n"), (Pairs{{"A", "\"open"}, {"B", "2"}}));
    EXPECT_EQ(parse_env_text("A=\"x\" y\n"), (Pairs{{"A", "\"x\" y"}}));
    // A quoted value may span lines.
    EXPECT_EQ(parse_env_text("A='one\n two'\nB=3\n"), (Pairs{{"A", "one\n two"}, {"B", "3"}}));
}

// A quote that never closes, or closes only after many lines, is looked for once through the lines after it:
// 80,000 lines after an open quote took 4.6 s when each line looked through all of them again.
TEST(EnvFile, OpenQuotesAreReadInLinearTime) {
    std::string unterminated = "A=\"";
    std::string late_close = "A='";
    std::string escapes = "A=\"";
    for (int i = 0; i < 80'000; ++i) {
        unterminated += "\nline";
        late_close += "\nline";
        escapes += "\n\\\"";
    }
    late_close += "'\nB=2";
    escapes += "\"\nB=2";
    EXPECT_EQ(parse_env_text(unterminated), (Pairs{{"A", "\""}}));
    const Pairs late = parse_env_text(late_close);
    ASSERT_EQ(late.size(), 2u);
    EXPECT_EQ(late[0].second.size(), 80'000u * 5);
    EXPECT_EQ(late[1], (std::pair<std::string, std::string>{"B", "2"}));
    const Pairs escaped = parse_env_text(escapes);
    ASSERT_EQ(escaped.size(), 2u);
    EXPECT_EQ(escaped[0].second.size(), 80'000u * 2);
    // A line that ends in a backslash escapes the line break after it, also when the value goes on later.
    EXPECT_EQ(parse_env_text("A=\"x\\\n\"\nB=2\n"), (Pairs{{"A", "x\\\n"}, {"B", "2"}}));
}

TEST(EnvFile, EveryValueReadsBackAsWritten) {
    const EnvironmentRecord environment = env("round", tricky_values, "https://h/base");
    Pairs expected{{"BASE_URL", "https://h/base"}};
    for (const auto& pair : tricky_values) expected.push_back(pair);
    EXPECT_EQ(parse_env_text(env_file_text(environment)), expected);

    // The rarest form: a carriage return, or all three quote characters, in one value.
    const StoredPairs rare = {{"CR", "a\rb"}, {"ALL", "'\"`\\n"}};
    EXPECT_EQ(parse_env_text(env_file_text(env("rare", rare))), (Pairs(rare.begin(), rare.end())));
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

TEST(EnvFile, DotenvReadsOurFileToTheSamePairs) {
    test::TempDir folder;
    const auto path = folder.path / "round.env";
    {
        std::ofstream out(path, std::ios::binary);
        out << env_file_text(env("round", tricky_values));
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
    std::map<std::string, std::string> expected(tricky_values.begin(), tricky_values.end());
    EXPECT_EQ(read, expected);
}

}  // namespace
}  // namespace brimlet
