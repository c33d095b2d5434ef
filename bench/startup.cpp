// Start-up: from launching the program to its first painted main window (offscreen), against a bare Qt main
// window launched the same way in the same run (wanted: at most 1.3 times the bare window). Each launch is a
// child process that reports its first paint on standard output and then quits; its exit is not timed. The
// processor time of each child (to its exit) is reported beside, as it varies less than the wall time when the
// machine is busy.
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "median_reporter.hpp"
#include "support/process.hpp"
#include "support/temp_dir.hpp"

namespace {

using namespace brimlet;
using Clock = std::chrono::steady_clock;

constexpr auto kLaunchLimit = std::chrono::seconds(30);

struct Launch {
    double seconds = 0;      // to the first paint
    double cpu_seconds = 0;  // user and system time of the whole child
};

double children_cpu_seconds() {
    rusage usage{};
    ::getrusage(RUSAGE_CHILDREN, &usage);
    auto seconds = [](const timeval& time) { return static_cast<double>(time.tv_sec) + time.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// One launch to the first paint; nothing when it did not get there.
std::optional<Launch> launch_to_first_paint(const char* binary, const std::filesystem::path& data_home) {
    test::SpawnOptions options;
    options.environment = {{"QT_QPA_PLATFORM", "offscreen"},
                           {"BRIMLET_EXIT_AFTER_FIRST_PAINT", "1"},
                           {"XDG_DATA_HOME", data_home.string()}};
    const double cpu_before = children_cpu_seconds();
    const auto started = Clock::now();
    test::Process process = test::spawn_process({binary}, options);
    const bool painted = process.wait_for_line("first paint", kLaunchLimit).has_value();
    const auto elapsed = Clock::now() - started;
    const auto exit_code = process.wait(kLaunchLimit);
    if (!painted || exit_code != 0) return std::nullopt;
    return Launch{std::chrono::duration<double>(elapsed).count(), children_cpu_seconds() - cpu_before};
}

void launches(benchmark::State& state, const char* binary, bool fresh_data_folder) {
    std::optional<test::TempDir> data;
    if (!fresh_data_folder) {
        // Each repetition has a data folder of its own; an untimed launch first creates the database in it, so that
        // every timed launch finds it there.
        data.emplace();
        (void)launch_to_first_paint(binary, data->path);
    }
    double cpu_ms = 0;
    for (auto _ : state) {
        if (fresh_data_folder) data.emplace();
        auto launch = launch_to_first_paint(binary, data->path);
        if (!launch) {
            state.SkipWithError(fmt::format("{} did not report its first paint", binary).c_str());
            return;
        }
        state.SetIterationTime(launch->seconds);
        cpu_ms += launch->cpu_seconds * 1e3;
    }
    state.counters["cpu_ms"] = benchmark::Counter(cpu_ms, benchmark::Counter::kAvgIterations);
}

void BM_Startup_BareWindow(benchmark::State& state) { launches(state, BRIMLET_BARE_WINDOW_BINARY, false); }
// The data folder already holds the database, as on every launch but the first.
void BM_Startup_Client(benchmark::State& state) { launches(state, BRIMLET_CLIENT_BINARY, false); }
// The very first launch: the database is created.
void BM_Startup_Client_FirstLaunch(benchmark::State& state) { launches(state, BRIMLET_CLIENT_BINARY, true); }

BENCHMARK(BM_Startup_BareWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_Startup_Client)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_Startup_Client_FirstLaunch)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);

// The median wall time, and the median of the processor-time counter.
struct StartupReporter : brimlet::bench::MedianReporter {
    std::map<std::string, double> cpu_medians;
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const auto& run : runs) {
            if (run.run_type != Run::RT_Aggregate || run.aggregate_name != "median") continue;
            if (auto counter = run.counters.find("cpu_ms"); counter != run.counters.end()) {
                cpu_medians[run.run_name.function_name] = counter->second.value;
            }
        }
        MedianReporter::ReportRuns(runs);
    }
};

}  // namespace

int main(int argc, char** argv) {
    // The first launches read the programs and libraries from disk; a warm-up keeps that out of the figures.
    {
        test::TempDir data;
        for (int i = 0; i < 2; ++i) {
            (void)launch_to_first_paint(BRIMLET_BARE_WINDOW_BINARY, data.path);
            (void)launch_to_first_paint(BRIMLET_CLIENT_BINARY, data.path);
        }
    }

    // Repetitions interleaved at random, so a busy moment on the machine falls on both programs alike.
    brimlet::bench::initialize_benchmarks(argc, argv, 31, true);
    StartupReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    auto report = [&](const char* client, const char* what) {
        const char* bare = "BM_Startup_BareWindow";
        if (!reporter.medians.count(client) || !reporter.medians.count(bare)) return;
        auto& wall = reporter.medians;
        auto& cpu = reporter.cpu_medians;
        fmt::print("{}: client {:.1f} ms, bare Qt main window {:.1f} ms, ratio {:.2f} (wanted <= 1.3); processor "
                   "time {:.1f} ms against {:.1f} ms, ratio {:.2f}\n",
                   what, wall[client], wall[bare], wall[client] / wall[bare], cpu[client], cpu[bare],
                   cpu[client] / cpu[bare]);
    };
    report("BM_Startup_Client", "Launch to the first painted main window");
    report("BM_Startup_Client_FirstLaunch", "First launch (database created) to the first painted main window");
    benchmark::Shutdown();
    return 0;
}
