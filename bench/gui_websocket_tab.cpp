// The WebSocket tab through the real window, offscreen, against bare parts in the same run:
//   a flood of 100,000 messages of 64 bytes from the npm `ws` peer: every message applied, the log at its last
//   10,000, the longest stall of the event loop (wanted <= 50 ms) and the time the window needs beyond a bare
//   receiver draining the same flood (the log's catching up, wanted <= 500 ms);
//   a flood of 10,000 JSON texts of 64 KiB: the window's time at most 2x the bare receiver's, no stall over 50 ms;
//   with the log at its cap, one new entry (update + render + paint; wanted <= 16 ms and <= 3x a bare QListView
//   append) and one search keystroke over 10,000 entries (wanted <= 16 ms).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <future>
#include <string>
#include <vector>

#include <QApplication>
#include <QListView>
#include <QStringListModel>
#include <QThread>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <fmt/format.h>

#include "gui/app_host.hpp"
#include "gui/websocket/websocket_tab.hpp"
#include "gui_bench_app.hpp"
#include "median_reporter.hpp"
#include "protocols/websocket/ws_connection.hpp"
#include "protocols/websocket/ws_log.hpp"
#include "receive_soon.hpp"
#include "runtime/async.hpp"
#include "support/fake_secret_store.hpp"
#include "support/ws_peer.hpp"
#include "protocols/websocket/ws_test_support.hpp"
#include "ui/boot.hpp"
#include "ui/handlers/websocket.hpp"
#include "ui/message.hpp"
#include "ui/websocket_event_slot.hpp"

namespace {

using namespace brimlet;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Floods a WebSocket connection with messages and times how long the window and a plain receiver
// take to get through them, then times single updates on a full log. flood_window and flood_bare
// send the same command to a test peer and stop at the same "flood-done" marker, so their times
// can be compared. Both add to g_text or g_json, from which main takes medians at the end. The
// full-log benchmarks skip the network: CappedTab hands events straight to the handler, and each
// timed step renders and repaints explicitly.
constexpr int kFlood = 100000;
constexpr int kJsonFlood = 10000;
// With 10,000 messages this comes to 655,360,000 bytes of text in one flood.
constexpr int kJsonSize = 64 * 1024;

// Each run's times; the figures are their medians, the stall the longest of all runs.
struct FloodFigures {
    std::vector<double> window_ms;  // until the last message is applied
    std::vector<double> shown_ms;   // until the log's list has a row for every kept entry
    // Filled by flood_bare, while flood_window fills the other fields of the same object; the two
    // benchmarks may run in either order.
    std::vector<double> bare_ms;
    double longest_stall_ms = 0;
    // Set anew by each run, so the report shows the latest one's; each run also checks it for
    // itself after its loop.
    bool all_applied = false;
};

// Takes a copy, so sorting leaves the caller's list in run order. {30, 10, 20} gives 20, an even
// count gives the upper of the middle two, and an empty list, from a benchmark that did not run,
// gives 0.
double median(std::vector<double> times) {
    if (times.empty()) return 0;
    std::ranges::sort(times);
    return times[times.size() / 2];
}
FloodFigures g_text;
FloodFigures g_json;

// The secret store is static so that it outlives each application made here; the in-memory
// database is new on each call. A failed start throws, since callers have no way to go on without
// an application.
BootedApp boot() {
    static test::FakeSecretStore secrets = test::make_fake_secret_store();
    auto app = app_from_database(OpenedDatabase{open_memory_database(), false}, secrets.store);
    if (!app) throw std::runtime_error(app_error_display(app.error()));
    return std::move(*app);
}

// Pads to 64 digits, so each text has the same length: 12 becomes 62 zeros and "12".
std::string payload(int n) { return fmt::format("{:064d}", n); }

// The peer's flood of `count` messages through the window, until "flood-done" is applied.
void flood_window(benchmark::State& state, const std::string& command, int count, FloodFigures& figures) {
    test::WsPeer peer;
    BootedApp app = boot();
    app.state.mode = RequestKind::WebSocket;
    gui::AppHost host(std::make_unique<runtime::Runtime>(), std::move(app.state), std::move(app.services));
    host.window().show();
    // A reference into the host's own state, so the loops below see each change without asking
    // again. It has to come from the host, as app.state was moved away.
    const WebSocketView& view = host.state().websocket_view;
    host.dispatch(ws_msg::UrlChanged{peer.url("/")});
    QApplication::processEvents();
    auto* tab = host.window().findChild<gui::WebSocketTab*>();
    if (!tab) return state.SkipWithError("no WebSocket tab");
    host.dispatch(ws_msg::PingIntervalChanged{"0"});
    for (auto _ : state) {
        // A "flood-done" left from an earlier pass would end the wait below at once.
        host.dispatch(ws_msg::ClearLog{});
        host.dispatch(ws_msg::Connect{});
        const auto limit = Clock::now() + 30s;
        while (!std::holds_alternative<connection_state::Connected>(view.connection_state) && Clock::now() < limit)
            QApplication::processEvents(QEventLoop::AllEvents, 10);
        // The clock starts once the wait for the connection is over, so the handshake is in
        // neither this time nor the bare receiver's.
        const auto started = Clock::now();
        host.dispatch(ws_msg::SendText{command});
        double longest = 0;
        // Handles the pending events once and keeps the longest such pass. The sleep lies outside
        // the measured span, so it never looks like a stall.
        const auto turn = [&] {
            const auto begun = Clock::now();
            QApplication::processEvents(QEventLoop::AllEvents);
            longest = std::max(longest, std::chrono::duration<double, std::milli>(Clock::now() - begun).count());
            QThread::usleep(200);
        };
        // The marker is the flood's last message, so seeing it at the end of the log means the
        // ones before it were handled. The empty check has to come first, as back() needs an
        // entry.
        while ((view.message_log.empty() || view.message_log.back().data != "flood-done") && Clock::now() < started + 120s)
            turn();
        const double applied_ms = std::chrono::duration<double, std::milli>(Clock::now() - started).count();
        figures.window_ms.push_back(applied_ms);
        while (!tab->log_model().caught_up() && Clock::now() < started + 120s) turn();
        // Counted from the same start as the applied time, so it includes it: applied at 900 ms
        // and caught up at 1,100 ms is stored as 1,100, not 200. Stalls while the list catches up
        // count in `longest` as well.
        figures.shown_ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - started).count());
        figures.longest_stall_ms = std::max(figures.longest_stall_ms, longest);
        // The marker counts as a message too. For the text flood 100,001 must have been received
        // and 10,000 kept; for the JSON flood it is 10,001 and 10,000, so even that one passes the
        // cap, by one entry.
        figures.all_applied = view.messages_received == static_cast<std::uint64_t>(count) + 1 &&
                              view.message_log.size() == std::min<std::size_t>(count + 1, 10000);
        state.SetIterationTime(applied_ms / 1000.0);
        // The session's row would hold the whole log; it is no part of the figures.
        host.dispatch(ws_msg::ClearLog{});
        host.dispatch(ws_msg::Disconnect{});
    }
    if (!figures.all_applied) state.SkipWithError("not every message was applied");
}

// The same flood drained straight from the connection's event channel, with no window.
void flood_bare(benchmark::State& state, const std::string& command, FloodFigures& figures) {
    test::WsPeer peer;
    runtime::Runtime runtime;
    for (auto _ : state) {
        auto connection = test::connect_now(runtime, test::ws_request(peer.url("/")));
        if (!connection) return state.SkipWithError("no connection");
        const auto started = Clock::now();
        connection->command_sender.send(ws_command::Text{command});
        for (;;) {
            auto event = bench::receive_soon(connection->event_receiver);
            if (!event) break;
            // Other kinds of event give null here and are passed over, so they neither end the
            // loop nor get read as a message.
            const auto* message = std::get_if<ws_event::Message>(&*event);
            if (message && message->entry.data == "flood-done") break;
        }
        const double bare_ms = std::chrono::duration<double, std::milli>(Clock::now() - started).count();
        figures.bare_ms.push_back(bare_ms);
        state.SetIterationTime(bare_ms / 1000.0);
        // Sent after the time is taken, so closing the connection is not measured.
        connection->shutdown_sender.send(std::monostate{});
    }
}

// The count goes in twice: inside the command, as "flood:100000:64", for the peer, and as a number
// for the check of what arrived. They have to agree.
void BM_Flood100k_Window(benchmark::State& state) { flood_window(state, fmt::format("flood:{}:64", kFlood), kFlood, g_text); }
void BM_Flood100k_BareReceiver(benchmark::State& state) { flood_bare(state, fmt::format("flood:{}:64", kFlood), g_text); }
void BM_JsonFlood10k_Window(benchmark::State& state) {
    flood_window(state, fmt::format("flood-json:{}:{}", kJsonFlood, kJsonSize), kJsonFlood, g_json);
}
void BM_JsonFlood10k_BareReceiver(benchmark::State& state) {
    flood_bare(state, fmt::format("flood-json:{}:{}", kJsonFlood, kJsonSize), g_json);
}

// A tab whose log is at its cap; each new entry is applied, rendered and painted.
struct CappedTab {
    // Declared before the tab, so it is built first and destroyed last.
    BootedApp app = boot();
    // The callback drops what the tab sends, so nothing but the benchmark changes the state.
    gui::WebSocketTab tab{[](WebSocketViewMessage) {}};
    CappedTab() {
        app.services.websocket.events = std::make_shared<WsEventSlot>();
        // Has to match the 0 that receive passes with each event.
        app.state.websocket_connection_generation = 0;
        // Numbers 0 to 9,999 fill the log before the first render, so the tab's initial build and
        // layout stay out of the timed loops.
        for (int i = 0; i < 10000; ++i) receive(i);
        tab.resize(1024, 768);
        tab.show();
        tab.render(app.state.websocket_view);
        QApplication::processEvents();
    }
    // Changes the state alone; the caller has to render and repaint before the entry can be seen.
    // The 64 is the byte length of payload's text.
    void receive(int n) {
        handle_websocket_event(app.state, app.services, 0,
                               ws_event::Message{make_log_entry("<", WsMessageType::Text, payload(n)), 64});
    }
};

void BM_AppendAtCap_Tab(benchmark::State& state) {
    CappedTab screen;
    // Goes on where the constructor stopped, so each new entry differs from those in the log.
    int n = 10000;
    for (auto _ : state) {
        screen.receive(n++);
        screen.tab.render(screen.app.state.websocket_view);
        // repaint() paints before it returns, while update() would leave the painting to a later
        // event outside the measured work.
        screen.tab.log_view()->viewport()->repaint();
    }
    // If old rows were not dropped, 200 appends would leave 10,200.
    if (screen.tab.log_model().rowCount() != 10000) state.SkipWithError("rows do not follow the cap");
}

void BM_AppendAtCap_BareListView(benchmark::State& state) {
    QStringList rows;
    for (int i = 0; i < 10000; ++i) rows << QString::fromStdString(payload(i));
    QStringListModel model(rows);
    QListView list;
    list.setModel(&model);
    list.resize(1004, 500);
    list.show();
    QApplication::processEvents();
    int n = 10000;
    for (auto _ : state) {
        // Read before the insert, so it is the new row's index, 10,000. The text must be set
        // before the first row is removed, because that shifts the new row to 9,999.
        const int at = model.rowCount();
        model.insertRows(at, 1);
        model.setData(model.index(at), QString::fromStdString(payload(n++)));
        model.removeRows(0, 1);
        list.viewport()->repaint();
    }
}

void BM_SearchKeystroke10k_Tab(benchmark::State& state) {
    CappedTab screen;
    bool longer = false;
    for (auto _ : state) {
        // Alternates between two texts so that the filter changes on each pass, as if a 2 were
        // typed and then deleted. Of the 10,000 payloads, 1,111 contain "0001" and 111 contain
        // "00012", so the passes differ in how many entries match.
        screen.app.state.websocket_view.log_search = longer ? "00012" : "0001";
        longer = !longer;
        screen.tab.render(screen.app.state.websocket_view);
        screen.tab.log_view()->viewport()->repaint();
    }
}

// One iteration per run gives each flood a new peer, application and host, so the received count
// is checked against a single flood.
BENCHMARK(BM_Flood100k_Window)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_Flood100k_BareReceiver)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_JsonFlood10k_Window)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_JsonFlood10k_BareReceiver)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
// Without manual time the library times the loop body, so filling the log beforehand is left out.
BENCHMARK(BM_AppendAtCap_Tab)->Unit(benchmark::kMillisecond)->Iterations(200);
BENCHMARK(BM_AppendAtCap_BareListView)->Unit(benchmark::kMillisecond)->Iterations(200);
BENCHMARK(BM_SearchKeystroke10k_Tab)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

int main(int argc, char** argv) {
    auto app = brimlet::bench::start_gui_benchmark_app(argc, argv);

    return brimlet::bench::run_benchmarks(argc, argv, 3, false, [&](brimlet::bench::MedianReporter& reporter) {
        const double text_window = median(g_text.window_ms);
        const double text_bare = median(g_text.bare_ms);
        fmt::print("flood of {} x 64 B through the window: {:.0f} ms, bare receiver {:.0f} ms, window beyond bare {:.0f} ms "
                   "(wanted <= 500 ms), longest event-loop stall {:.1f} ms (wanted <= 50 ms), every message applied: {}\n",
                   kFlood, text_window, text_bare, text_window - text_bare, g_text.longest_stall_ms, g_text.all_applied);
        const double json_bare = median(g_json.bare_ms);
        // The guard covers a bare benchmark that was filtered out, whose median is 0; the ratio
        // then prints as 0.00. Otherwise 3,000 ms against 2,000 gives 1.50.
        const auto ratio = [&](double ms) { return json_bare > 0 ? ms / json_bare : 0.0; };
        const double json_applied = median(g_json.window_ms);
        const double json_shown = median(g_json.shown_ms);
        fmt::print("flood of {} JSON texts of {} KiB through the window: applied in {:.0f} ms (ratio {:.2f}), every row "
                   "shown in {:.0f} ms (ratio {:.2f}), bare receiver {:.0f} ms (wanted: ratios <= 2), longest event-loop "
                   "stall {:.1f} ms (wanted <= 50 ms), every message applied: {}\n",
                   kJsonFlood, kJsonSize / 1024, json_applied, ratio(json_applied), json_shown, ratio(json_shown),
                   json_bare, g_json.longest_stall_ms, g_json.all_applied);
        auto& med = reporter.medians;
        reporter.print_ratio("BM_AppendAtCap_Tab", "BM_AppendAtCap_BareListView", " (wanted <= 16 ms, ratio <= 3)",
                             "one new entry at the cap against a bare QListView");
        // Checked first, so a keystroke benchmark that did not run prints no line instead of a
        // time of zero.
        if (med.count("BM_SearchKeystroke10k_Tab"))
            fmt::print("search keystroke over 10,000 entries: {:.2f} ms (wanted <= 16 ms)\n", med["BM_SearchKeystroke10k_Tab"]);
    });
}
