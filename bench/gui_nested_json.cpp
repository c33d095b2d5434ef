// A small JSON answer nested deeply, on the HTTP tab offscreen, against flat JSON of the same size in the same run:
//   48,000 bytes of arrays nested 24,000 deep (under the 50,000-byte pretty-print limit), from ResponseReceived to
//   the painted viewer (update + render + paint; wanted <= 250 ms), and the peak of resident memory that adds
//   (wanted < 64 MB). Its whole pretty form would grow with the square of the depth, to over a gigabyte.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>
#include <string>

#include <QApplication>

#include <fmt/format.h>

#include "gui_bench_app.hpp"
#include "http_tab_screen.hpp"
#include "large_json.hpp"
#include "median_reporter.hpp"
#include "support/peak_memory.hpp"

namespace {

using namespace brimlet;

constexpr std::size_t kDepth = 24'000;
constexpr std::size_t kBytes = 2 * kDepth;

std::map<std::string, double> g_peak_added_bytes;

std::string nested_json() { return std::string(kDepth, '[') + std::string(kDepth, ']'); }

// Records on one line, padded with blanks before the closing bracket to the nested answer's size.
std::string flat_json() {
    std::string text = bench::json_of_size(kBytes - 200, true);
    text.insert(text.size() - 1, kBytes - text.size(), ' ');
    return text;
}

void answer_to_viewer(benchmark::State& state, const std::string& name, const std::string& body) {
    if (body.size() != kBytes) return state.SkipWithError("the answer is not of the size compared");
    bench::HttpTabScreen screen;
    double peak = 0;
    for (auto _ : state) {
        state.PauseTiming();
        http_msg::ResponseReceived received = screen.sending_for(body);
        test::PeakMemory memory;
        state.ResumeTiming();
        screen.show(std::move(received));
        state.PauseTiming();
        peak = std::max(peak, static_cast<double>(memory.added_bytes()));
        state.ResumeTiming();
    }
    g_peak_added_bytes[name] = std::max(g_peak_added_bytes[name], peak);
    if (screen.tab.response_pane.response_editor.text.empty()) state.SkipWithError("nothing shown");
}

void BM_NestedJson48KB_Tab(benchmark::State& state) { answer_to_viewer(state, "nested", nested_json()); }
void BM_FlatJson48KB_Tab(benchmark::State& state) { answer_to_viewer(state, "flat", flat_json()); }

BENCHMARK(BM_NestedJson48KB_Tab)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_FlatJson48KB_Tab)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
    auto app = brimlet::bench::start_gui_benchmark_app(argc, argv);
    return brimlet::bench::run_benchmarks(argc, argv, 5, false, [&](brimlet::bench::MedianReporter& reporter) {
        reporter.print_ratio("BM_NestedJson48KB_Tab", "BM_FlatJson48KB_Tab", " (wanted <= 250 ms)",
                             "48 KB JSON nested 24,000 deep against flat JSON of that size, ResponseReceived to painted "
                             "viewer");
        if (g_peak_added_bytes.size() == 2) {
            fmt::print("peak memory added: nested {:.1f} MB (wanted < 64 MB), flat {:.1f} MB\n",
                       g_peak_added_bytes["nested"] / 1e6, g_peak_added_bytes["flat"] / 1e6);
        }
    });
}
