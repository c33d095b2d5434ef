// Importing GitHub's OpenAPI description (about 13 MB of JSON, 1,200 operations), in the same run:
//   JSON text to the generated collection against nlohmann::json::parse of the same bytes (ratio wanted <= 4),
//   the YAML form of the same description against the JSON form (ratio wanted <= 3),
//   the peak memory an import adds, against the file's size (wanted <= 10).
// The description comes from the npm peers (tests/peers, `npm ci` there first); its YAML form is written by the
// peer's js-yaml into a temporary folder.
#include <benchmark/benchmark.h>

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "median_reporter.hpp"
#include "openapi/collection_generator.hpp"
#include "openapi/parse.hpp"
#include "support/process.hpp"
#include "support/temp_dir.hpp"

namespace {

namespace fs = std::filesystem;

const fs::path peers = fs::path(BRIMLET_TEST_SOURCE_DIR) / "peers";

std::string file_text(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

struct Texts {
    std::string json;
    std::string yaml;
};

Texts& texts() {
    static Texts instance;
    return instance;
}

std::size_t import_text(const std::string& text) {
    auto spec = brimlet::openapi::parse_openapi_text(text);
    if (!spec) return 0;
    return brimlet::openapi::request_count(brimlet::openapi::generate_openapi_collection(*spec));
}

void BM_NlohmannParse(benchmark::State& state) {
    for (auto _ : state) {
        auto value = nlohmann::json::parse(texts().json);
        benchmark::DoNotOptimize(value);
    }
}

void BM_ImportJson(benchmark::State& state) {
    for (auto _ : state) {
        if (import_text(texts().json) == 0) state.SkipWithError("import failed");
    }
}

void BM_ImportYaml(benchmark::State& state) {
    for (auto _ : state) {
        if (import_text(texts().yaml) == 0) state.SkipWithError("import failed");
    }
}

BENCHMARK(BM_NlohmannParse)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImportJson)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImportYaml)->Unit(benchmark::kMillisecond);

std::size_t status_kib(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.starts_with(field)) return std::stoull(line.substr(std::string_view(field).size()));
    }
    return 0;
}

// In a child process of its own: the resident memory the import adds at its peak, the text already in memory.
void report_peak_memory(const char* what, const std::string& text) {
    std::fflush(stdout);
    const pid_t child = fork();
    if (child == 0) {
        std::ofstream("/proc/self/clear_refs") << "5";  // the peak starts again from here
        const std::size_t before = status_kib("VmRSS:");
        const std::size_t requests = import_text(text);
        const std::size_t peak = status_kib("VmHWM:");
        const double added = static_cast<double>(peak - std::min(peak, before)) * 1024.0;
        fmt::print("{}: {} requests; peak memory added {:.1f} MB for a file of {:.1f} MB, ratio {:.2f} (wanted <= 10)\n",
                   what, requests, added / 1e6, static_cast<double>(text.size()) / 1e6,
                   added / static_cast<double>(text.size()));
        std::fflush(stdout);
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
}

}  // namespace

int main(int argc, char** argv) {
    const auto located = brimlet::test::run_process(
        {"node", (peers / "openapi_peer.js").string(), "github"}, std::chrono::seconds(60), {.working_directory = peers});
    const fs::path json_file = located.output.substr(0, located.output.find('\n'));
    if (located.exit_code != 0 || !fs::exists(json_file)) {
        fmt::print(stderr, "GitHub's description was not found; run `npm ci` in {} first.\n{}", peers.string(),
                   located.output);
        return 1;
    }
    brimlet::test::TempDir dir;
    const fs::path yaml_file = dir.path / "api.github.com.yaml";
    const auto converted = brimlet::test::run_process(
        {"node", (peers / "openapi_peer.js").string(), "yaml", json_file.string(), yaml_file.string()},
        std::chrono::seconds(120), {.working_directory = peers});
    if (converted.exit_code != 0) {
        fmt::print(stderr, "The YAML form could not be written:\n{}", converted.output);
        return 1;
    }
    texts().json = file_text(json_file);
    texts().yaml = file_text(yaml_file);

    report_peak_memory("JSON import", texts().json);
    report_peak_memory("YAML import", texts().yaml);

    std::vector<char*> args(argv, argv + argc);
    std::string repetitions = "--benchmark_repetitions=7";
    std::string interleave = "--benchmark_enable_random_interleaving=true";
    std::string aggregates = "--benchmark_report_aggregates_only=true";
    args.insert(args.begin() + 1, {repetitions.data(), interleave.data(), aggregates.data()});
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    brimlet::bench::MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    auto ratio = [&](const char* measured, const char* baseline, double limit, const char* what) {
        if (!reporter.medians.count(measured) || !reporter.medians.count(baseline)) return;
        const double value = reporter.medians[measured] / reporter.medians[baseline];
        fmt::print("{}: {:.1f} ms against {:.1f} ms, ratio {:.2f} (wanted <= {})\n", what, reporter.medians[measured],
                   reporter.medians[baseline], value, limit);
    };
    ratio("BM_ImportJson", "BM_NlohmannParse", 4, "JSON import against nlohmann::json::parse");
    ratio("BM_ImportYaml", "BM_ImportJson", 3, "YAML import against JSON import");
    benchmark::Shutdown();
    return 0;
}
