// A 10 MiB JSON response through the whole window on a database file, as the send task delivers it (a queued
// message), from ResponseReceived to the painted response viewer: with the history recorded (the exchange stored
// and listed in the open history panel) against the same window recording nothing, in the same run. Wanted: with
// history within 1.2x without, by the clock and by the window thread's processor time (which other programs on a
// busy machine do not change). Reported beside: the longest turn of the event loop while the recording is made,
// stored and listed after the response is on screen (wanted <= 16 ms), and the longest turn up to the painted
// response, with and without history (the response viewer's own work, the same in both).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <vector>
#include <chrono>
#include <string>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QMetaObject>
#include <QPushButton>
#include <QTimer>

#include <fmt/format.h>

#include "gui/app_host.hpp"
#include "gui/http_tab/http_tab_view.hpp"
#include "gui/icon_font.hpp"
#include "gui/kit/response_area.hpp"
#include "gui_bench_app.hpp"
#include "large_json.hpp"
#include "median_reporter.hpp"
#include "support/fake_secret_store.hpp"
#include "support/temp_dir.hpp"
#include "ui/boot.hpp"
#include "ui/message.hpp"

namespace {

using namespace brimlet;
using bench::json_of_size;
using bench::json_response;
using Clock = std::chrono::steady_clock;

constexpr std::size_t kResponseBytes = 10 * 1024 * 1024;

// Counts the paints of one widget.
struct PaintCounter : QObject {
    int paints = 0;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++paints;
        return QObject::eventFilter(watched, event);
    }
};

// The program's window on a fresh database file, with the history panel open.
struct Window {
    test::TempDir temp;
    test::FakeSecretStore secrets = test::make_fake_secret_store();
    std::unique_ptr<gui::AppHost> host;
    PaintCounter painted;

    explicit Window(bool record) {
        auto db = open_file_database(temp.path);
        if (!db) throw std::runtime_error(app_error_display(db.error()));
        auto app = app_from_database(OpenedDatabase{std::move(*db), true}, secrets.store);
        if (!app) throw std::runtime_error(app_error_display(app.error()));
        if (!record) app->services.history_recorder = HistoryRecorder{};
        host = std::make_unique<gui::AppHost>(std::make_unique<runtime::Runtime>(), std::move(app->state),
                                              std::move(app->services));
        host->window().show();
        host->dispatch(Message(shell_msg::ToggleHistoryPanel{}));
        QApplication::processEvents();
        viewer()->installEventFilter(&painted);
        for (QWidget* child : viewer()->findChildren<QWidget*>()) child->installEventFilter(&painted);
    }
    gui::ResponseArea* viewer() {
        return host->window().findChild<gui::http_tab::HttpTabView*>()->response_area();
    }
    std::size_t listed() const { return host->state().history_panel.entries.size(); }
};

// The processor time of the calling thread: the window's own work, whatever else the machine runs meanwhile.
double thread_cpu_ms() {
    timespec now{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// The turns of the event loop while it ran: the longest by the clock and by the window thread's processor time,
// and that time in all.
struct Turns {
    double longest_ms = 0;
    double longest_cpu_ms = 0;
    double cpu_ms = 0;
};

// The event loop runs until `done`; a zero timer ticks once per turn, and the gaps between its ticks are the turns.
Turns run_loop_until(const std::function<bool()>& done, std::chrono::seconds limit = std::chrono::seconds(30)) {
    QEventLoop loop;
    QTimer tick;
    tick.setInterval(0);
    auto last = Clock::now();
    double last_cpu = thread_cpu_ms();
    const double first_cpu = last_cpu;
    Turns turns;
    const auto end = last + limit;
    QObject::connect(&tick, &QTimer::timeout, &loop, [&] {
        const auto now = Clock::now();
        const double cpu = thread_cpu_ms();
        turns.longest_ms = std::max(turns.longest_ms, std::chrono::duration<double, std::milli>(now - last).count());
        turns.longest_cpu_ms = std::max(turns.longest_cpu_ms, cpu - last_cpu);
        last = now;
        last_cpu = cpu;
        if (done() || now > end) loop.quit();
    });
    tick.start();
    loop.exec();
    turns.cpu_ms = thread_cpu_ms() - first_cpu;
    return turns;
}

// Without history [0] and with it [1]: the window thread's processor time up to each painted response, and the
// longest turns up to the paint; with history also the longest turns while the recording is made, stored and
// listed after the paint.
std::vector<double> g_to_paint_cpu_ms[2];
Turns g_to_paint[2];
Turns g_recording;

void keep_longest(Turns& kept, const Turns& seen) {
    kept.longest_ms = std::max(kept.longest_ms, seen.longest_ms);
    kept.longest_cpu_ms = std::max(kept.longest_cpu_ms, seen.longest_cpu_ms);
}

double median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// One response from its arrival to its paint; with history, then its recording until listed. Returns the time to
// the paint.
double one_response(Window& window, const HttpResponse& response, bool record, bool counted) {
    const std::uint64_t tab = window.host->state().tabs.at(0).id;
    window.host->dispatch(Message(message::HttpTab{tab, response_msg::RequestStarted{}}));
    QApplication::processEvents();
    const std::size_t listed_before = window.listed();
    const int paints_before = window.painted.paints;
    Message received(message::HttpTab{tab, response_msg::ResponseReceived{response}});
    // Delivered as a task's result is: a queued call on the UI thread.
    const auto started = Clock::now();
    QMetaObject::invokeMethod(
        window.host.get(),
        [&window, received = std::move(received)]() mutable { window.host->dispatch(std::move(received)); },
        Qt::QueuedConnection);
    const Turns to_paint = run_loop_until([&] {
        return window.painted.paints > paints_before && window.host->state().tabs.at(0).response_pane.response;
    });
    const double elapsed = std::chrono::duration<double>(Clock::now() - started).count();
    const Turns recording =
        record ? run_loop_until([&] { return window.listed() > listed_before; }) : Turns{};
    if (counted) {
        g_to_paint_cpu_ms[record ? 1 : 0].push_back(to_paint.cpu_ms);
        keep_longest(g_to_paint[record ? 1 : 0], to_paint);
        keep_longest(g_recording, recording);
    }
    return elapsed;
}

void response_through_window(benchmark::State& state, bool record) {
    const HttpResponse response = json_response(json_of_size(kResponseBytes, true));
    Window window(record);
    // The window's first large response builds what later ones reuse, with and without history alike.
    (void)one_response(window, response, record, false);
    for (auto _ : state) {
        state.SetIterationTime(one_response(window, response, record, true));
        if (record && window.listed() == 0) state.SkipWithError("the exchange was not listed");
    }
}

void BM_Response10MiB_WithHistory(benchmark::State& state) { response_through_window(state, true); }
void BM_Response10MiB_WithoutHistory(benchmark::State& state) { response_through_window(state, false); }

BENCHMARK(BM_Response10MiB_WithHistory)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);
BENCHMARK(BM_Response10MiB_WithoutHistory)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);

}  // namespace

int main(int argc, char** argv) {
    auto app = brimlet::bench::start_gui_benchmark_app(argc, argv);
    brimlet::gui::register_icon_font();
    return brimlet::bench::run_benchmarks(argc, argv, 5, true, [&](brimlet::bench::MedianReporter& reporter) {
        reporter.print_ratio("BM_Response10MiB_WithHistory", "BM_Response10MiB_WithoutHistory", "",
                             "10 MiB JSON response, ResponseReceived to painted, with history against without "
                             "(wanted <= 1.2)");
        const double with_cpu = median(g_to_paint_cpu_ms[1]);
        const double without_cpu = median(g_to_paint_cpu_ms[0]);
        fmt::print("the same in the window thread's processor time: with history {:.2f} ms, without {:.2f} ms, "
                   "ratio {:.2f}\n",
                   with_cpu, without_cpu, without_cpu > 0 ? with_cpu / without_cpu : 0.0);
        fmt::print("longest turn of the event loop while the history is recorded, stored and listed: {:.1f} ms of "
                   "the window thread's processor time, {:.1f} ms by the clock (wanted <= 16 ms)\n",
                   g_recording.longest_cpu_ms, g_recording.longest_ms);
        fmt::print("longest turn up to the painted response (the viewer's own work): with history {:.1f} ms of "
                   "processor time ({:.1f} ms by the clock), without {:.1f} ms ({:.1f} ms)\n",
                   g_to_paint[1].longest_cpu_ms, g_to_paint[1].longest_ms, g_to_paint[0].longest_cpu_ms,
                   g_to_paint[0].longest_ms);
    });
}
