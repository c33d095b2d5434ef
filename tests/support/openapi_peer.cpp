/*
 * Runs a Node script once per question and reads the answer from its printed output. The other
 * helpers that use the script go through run_openapi_peer, which records a test failure when the
 * script does not exit with 0. Checks are non-fatal expectations, so a helper still returns a
 * value after a failure.
 */
#include "support/openapi_peer.hpp"

#include <gtest/gtest.h>

#include <charconv>
#include <fstream>
#include <sstream>

#include "support/process.hpp"

namespace brimlet::test {

namespace {

const std::filesystem::path peers = std::filesystem::path(BRIMLET_TEST_SOURCE_DIR) / "peers";

}  // namespace

std::string run_openapi_peer(const std::vector<std::string>& args) {
    std::vector<std::string> argv{"node", (peers / "openapi_peer.js").string()};
    argv.insert(argv.end(), args.begin(), args.end());
    SpawnOptions options;
    options.working_directory = peers;
    // A run longer than 180 seconds is stopped and gets exit code -1, which fails the expectation
    // below.
    const ProcessResult result = run_process(argv, std::chrono::seconds(180), options);
    EXPECT_EQ(result.exit_code, 0) << result.output;
    return result.output;
}

std::size_t validated_operations(const std::filesystem::path& file) {
    const std::string output = run_openapi_peer({"validate", file.string()});
    const std::size_t at = output.find("operations ");
    std::size_t count = 0;
    if (at != std::string::npos) {
        // The number starts 11 characters after the match: "operations 12" gives 12. Without the
        // marker the count stays 0 and the expectation below fails.
        const char* begin = output.data() + at + 11;
        std::from_chars(begin, output.data() + output.size(), count);
    }
    EXPECT_NE(at, std::string::npos) << output;
    return count;
}

std::filesystem::path github_description() {
    const std::string output = run_openapi_peer({"github"});
    // The path is the first line; output without a newline is taken whole.
    std::filesystem::path file = output.substr(0, output.find('\n'));
    EXPECT_TRUE(std::filesystem::exists(file)) << output;
    return file;
}

void write_yaml_form(const std::filesystem::path& json_file, const std::filesystem::path& yaml_file) {
    run_openapi_peer({"yaml", json_file.string(), yaml_file.string()});
}

std::string file_text(const std::filesystem::path& file) {
    // A file that cannot be opened gives an empty string.
    std::ifstream in(file, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

}  // namespace brimlet::test
