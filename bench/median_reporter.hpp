#pragma once

#include <map>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <fmt/format.h>

namespace brimlet::bench {

// Prints the console table and keeps the median real time of each benchmark, for ratios against a baseline
// measured in the same run.
struct MedianReporter : benchmark::ConsoleReporter {
    std::map<std::string, double> medians;
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const auto& run : runs) {
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
                medians[run.run_name.function_name] = run.GetAdjustedRealTime();
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }

    // One line comparing the medians of `ours` and `bare` (`wanted`: the target's words, or ""), if both ran.
    void print_ratio(const std::string& ours, const std::string& bare, const std::string& wanted,
                     const std::string& what) const {
        const auto mine = medians.find(ours);
        const auto base = medians.find(bare);
        if (mine == medians.end() || base == medians.end()) return;
        fmt::print("{}: ours {:.2f} ms{}, bare {:.2f} ms, ratio {:.2f}\n", what, mine->second, wanted, base->second,
                   mine->second / base->second);
    }
};

// Reads the command line with these defaults in front of it, so that its own flags win: `repetitions` runs of each
// benchmark, only their aggregates reported, and with `interleave` the runs in random order.
inline void initialize_benchmarks(int argc, char** argv, int repetitions, bool interleave) {
    std::vector<std::string> defaults{fmt::format("--benchmark_repetitions={}", repetitions),
                                      "--benchmark_report_aggregates_only=true"};
    if (interleave) defaults.push_back("--benchmark_enable_random_interleaving=true");
    std::vector<char*> args(argv, argv + argc);
    for (std::size_t i = 0; i < defaults.size(); ++i) args.insert(args.begin() + 1 + i, defaults[i].data());
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
}

}  // namespace brimlet::bench

namespace brimlet::bench {

// A benchmark program's whole run: the command line read with the defaults above, every benchmark run with the
// median reporter, then `report` prints the program's figures from the medians. Returns main's exit code.
template <class Report>
int run_benchmarks(int argc, char** argv, int repetitions, bool interleave, Report report) {
    initialize_benchmarks(argc, argv, repetitions, interleave);
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    report(reporter);
    benchmark::Shutdown();
    return 0;
}

}  // namespace brimlet::bench
