// The history with 500 rows of 1 MiB responses on a database file, against bare SQLite and bare Qt in the same run:
//   one recording (insert, trim, list refresh; wanted <= 50 ms),
//   one search keystroke (wanted <= 1.5x a raw LIKE scan that selects only ids), for a text in no row (ASCII and
//   not) and for one at the end of every response,
//   rebuilding the panel for 200 new rows (render + paint; wanted <= 16 ms),
//   an export of the 500 rows, whose longest hold of the UI thread is reported (wanted <= 16 ms).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <string>
#include <vector>

#include <QApplication>
#include <QListWidget>
#include <SQLiteCpp/Statement.h>
#include <SQLiteCpp/Transaction.h>
#include <fmt/format.h>

#include "data/json_forms.hpp"
#include "gui/history_panel.hpp"
#include "gui_bench_app.hpp"
#include "median_reporter.hpp"
#include "runtime/runtime.hpp"
#include "storage/history.hpp"
#include "storage/history_entries.hpp"
#include "support/fake_secret_store.hpp"
#include "support/temp_dir.hpp"
#include "support/ui_queue.hpp"
#include "ui/boot.hpp"
#include "ui/app_update.hpp"
#include "ui/handlers/history.hpp"
#include "ui/message.hpp"

namespace {

using namespace brimlet;

// Seeds one on-disk history with 500 large exchanges, then times the app's own code against a
// plainer SQLite or Qt version of the same work. The database, the app state and the count of
// recordings live in one shared fixture, so what one benchmark records or searches for is still
// there for the next. Recordings and searches call the app's functions directly, while the export
// is pumped through a runtime and a message queue. main builds the fixture before any benchmark
// starts and pairs the results by benchmark name.
constexpr int kRows = 500;
constexpr std::size_t kResponseBytes = 1024 * 1024;

// Odd rows are POSTs with a body, even rows GETs without one: i = 3 gives a POST to /users/3, i =
// 4 a bodiless GET to /users/4.
std::string request_json(int i) {
    HttpRequest request;
    request.method = parse_http_method(i % 2 ? "POST" : "GET");
    request.url = fmt::format("https://api.example.com/users/{}", i);
    request.headers = {{"Accept", "application/json"}};
    if (i % 2) request.body = "{\"name\":\"x\"}";
    return serialize_http_request(request);
}

HttpResponse big_response(int i) {
    HttpResponse response;
    response.url = fmt::format("https://api.example.com/users/{}", i);
    response.method = parse_http_method("GET");
    response.status = 200;
    response.headers = {{"Content-Type", "text/plain"}};
    // Filler and marker together stay just under 1 MiB: 1048576 - 16 + 7 = 1048567 bytes. The
    // filler is one repeated letter, so the texts searched for as misses cannot turn up in it.
    response.body = std::string(kResponseBytes - 16, 'a');
    response.body += "endmark";  // found only at the very end of each response
    response.size = response.body.size();
    return response;
}

// Member order matters: app is initialised by boot(), which reads temp and secrets, so both must
// be declared above it. Destruction runs the other way, so app is destroyed while temp still
// exists.
struct Bench {
    test::TempDir temp;
    test::FakeSecretStore secrets = test::make_fake_secret_store();
    BootedApp app = boot();
    std::string response_json = serialize_http_response(big_response(0));
    // Shared by both recording benchmarks and kept across their runs, so the numbering carries on
    // instead of starting again at 0.
    int recorded = 0;

    // Runs while the Bench is still being constructed: response_json and recorded are not
    // initialised yet and must not be used here.
    BootedApp boot() {
        auto db = open_file_database(temp.path);
        if (!db) throw std::runtime_error(app_error_display(db.error()));
        {
            // One transaction for all the rows spares a commit to disk per insert. If an insert
            // fails, the throw destroys the uncommitted transaction, which rolls back. The inner
            // block also ends the transaction before the database it refers to is moved away
            // below.
            SQLite::Transaction transaction(db->connection);
            for (int i = 0; i < kRows; ++i) {
                if (!insert_history(*db, i % 2 ? "POST" : "GET", fmt::format("https://api.example.com/users/{}", i),
                                    200, 40, request_json(i), serialize_http_response(big_response(i)))) {
                    throw std::runtime_error("insert failed");
                }
            }
            transaction.commit();
        }
        auto booted = app_from_database(OpenedDatabase{std::move(*db), true}, secrets.store);
        if (!booted) throw std::runtime_error(app_error_display(booted.error()));
        return std::move(*booted);
    }
};

Bench& fixture() {
    static Bench instance;
    return instance;
}

// What every recorder does: store the exchange (its response serialised), keep the newest 500, list the newest.
void BM_Record_App(benchmark::State& state) {
    // Timed here but not in the bare version: building and serialising the response, and loading
    // list entries in place of ids.
    Bench& b = fixture();
    for (auto _ : state) {
        const int i = b.recorded++;
        (void)insert_history(b.app.services.db, "GET", fmt::format("https://api.example.com/users/{}", i), 200, 40,
                             request_json(i), serialize_http_response(big_response(i)));
        (void)trim_history(b.app.services.db);
        reload_history_entries(b.app.state, b.app.services);
        benchmark::DoNotOptimize(b.app.state.history_panel.entries.data());
    }
}

// The same statements with the response text ready and a list of ids only.
void BM_Record_BareSqlite(benchmark::State& state) {
    Bench& b = fixture();
    for (auto _ : state) {
        const int i = b.recorded++;
        (void)insert_history(b.app.services.db, "GET", fmt::format("https://api.example.com/users/{}", i), 200, 40,
                             request_json(i), b.response_json);
        (void)trim_history(b.app.services.db);
        // Prepared anew in each round, so compiling the query is part of the time. SQLite produces
        // rows only as they are stepped, hence the loop over all the ids.
        SQLite::Statement ids(b.app.services.db.connection,
                              "SELECT id FROM request_history ORDER BY id DESC LIMIT 200");
        int count = 0;
        while (ids.executeStep()) ++count;
        benchmark::DoNotOptimize(count);
    }
}

// Sends the message for a changed search text and reads the list from the panel state once
// app_update returns. The task it returns is dropped, so the time covers the update itself.
void search_keystroke(benchmark::State& state, const std::string& text) {
    Bench& b = fixture();
    for (auto _ : state) {
        (void)app_update(b.app.state, b.app.services,
                         Message(message::History{history_msg::HistorySearchChanged{text}}));
        benchmark::DoNotOptimize(b.app.state.history_panel.entries.data());
    }
    state.counters["rows"] = static_cast<double>(b.app.state.history_panel.entries.size());
}

void bare_like_ids(benchmark::State& state, const std::string& text) {
    Bench& b = fixture();
    for (auto _ : state) {
        SQLite::Statement query(b.app.services.db.connection,
                                "SELECT id FROM request_history WHERE (url LIKE ?1 OR method LIKE ?1 OR request_data "
                                "LIKE ?1 OR response_data LIKE ?1) ORDER BY id DESC LIMIT ?2");
        // One bind fills all four uses of ?1. The percent signs allow a match anywhere in a
        // column; a % or _ inside text would act as a wildcard too, and the texts used here have
        // neither.
        query.bind(1, "%" + text + "%");
        query.bind(2, static_cast<std::int64_t>(500));
        int count = 0;
        while (query.executeStep()) ++count;
        benchmark::DoNotOptimize(count);
    }
}

void BM_SearchMiss_App(benchmark::State& state) { search_keystroke(state, "zqxj"); }
void BM_SearchMiss_BareLike(benchmark::State& state) { bare_like_ids(state, "zqxj"); }
// \xc3\xa9 is one character in UTF-8. The second escape stops at the x because x is no hex digit;
// a letter from a to f in its place would be read as part of the escape.
void BM_SearchMissUnicode_App(benchmark::State& state) { search_keystroke(state, "zq\xc3\xa9x"); }
void BM_SearchMissUnicode_BareLike(benchmark::State& state) { bare_like_ids(state, "zq\xc3\xa9x"); }
void BM_SearchDeep_App(benchmark::State& state) { search_keystroke(state, "endmark"); }
void BM_SearchDeep_BareLike(benchmark::State& state) { bare_like_ids(state, "endmark"); }

// Rows get consecutive ids and varied looks. With first_id 1000, i = 3 gives id 1003, POST, status
// 404 and a body; i = 4 gives id 1004, GET, status 200 and no body.
std::vector<HistoryEntry> panel_rows(int first_id) {
    std::vector<HistoryEntry> rows;
    for (int i = 0; i < 200; ++i) {
        HistoryEntry entry;
        entry.id = first_id + i;
        entry.method = i % 2 ? "POST" : "GET";
        entry.url = fmt::format("https://api.example.com/users/{}?page={}", entry.id, i);
        entry.status = static_cast<std::uint16_t>(i % 3 ? 200 : 404);
        entry.duration_ms = 40 + i;
        entry.timestamp = "1765000000";
        entry.has_body = i % 2;
        rows.push_back(std::move(entry));
    }
    return rows;
}

// 200 new rows (their ids change every time), rendered and painted.
void BM_PanelRebuild_App(benchmark::State& state) {
    gui::HistoryPanelView view([](Message) {});
    view.resize(520, 760);
    view.show();
    HistoryPanel panel;
    int round = 0;
    for (auto _ : state) {
        // Steps of 1000 keep the id ranges apart: round 1 has 1000 to 1199, round 2 has 2000 to
        // 2199.
        panel.entries = panel_rows(++round * 1000);
        view.render(panel);
        // grab() paints the widget into a pixmap before it returns, so the painting falls inside
        // the measured time instead of waiting for the event loop.
        benchmark::DoNotOptimize(view.grab());
    }
}

void BM_PanelRebuild_BareQt(benchmark::State& state) {
    QListWidget list;
    list.resize(520, 760);
    list.show();
    int round = 0;
    for (auto _ : state) {
        ++round;
        list.clear();
        for (const auto& entry : panel_rows(round * 1000)) {
            list.addItem(QString::fromStdString(entry.method + " " + entry.url));
        }
        benchmark::DoNotOptimize(list.grab());
    }
}

// Largest values over all runs of the export benchmark; nothing resets them between runs. They
// stay 0 if that benchmark is not run.
double g_longest_ui_ms = 0;
double g_longest_ui_cpu_ms = 0;

// This thread's CPU time: unlike the wall clock it leaves out the time other programs on a busy machine take.
double thread_cpu_ms() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1e6;
}

// A whole export of the 500 rows through the update loop; each update's time on the UI thread is measured.
void BM_Export500_App(benchmark::State& state) {
    Bench& b = fixture();
    (void)app_update(b.app.state, b.app.services, Message(message::History{history_msg::HistorySearchChanged{""}}));
    const std::string path = (b.temp.path / "export.json").string();
    // Answers the save dialog at once with a fixed path, so nothing waits for a user. The handler
    // stays in the shared services after this function returns, which is why it holds its own copy
    // of path.
    b.app.services.platform.file_dialogs.save_file = [path](std::vector<FileFilter>, std::string, DialogAnswer answer) {
        answer(path);
    };
    runtime::Runtime runtime;
    test::UiQueue<Message> queue;
    for (auto _ : state) {
        // The wait below ends as soon as there is a toast, so one left from the previous round
        // would end it before the export had run.
        b.app.state.toasts.items.clear();
        auto task = app_update(b.app.state, b.app.services, Message(message::History{history_msg::ExportHistory{}}));
        runtime::spawn(runtime, std::move(task), queue.sink());
        while (b.app.state.toasts.items.empty()) {
            if (!queue.wait_for(1, std::chrono::seconds(60))) throw std::runtime_error("export stalled");
            for (auto& message : queue.drain()) {
                const auto start = std::chrono::steady_clock::now();
                const double cpu_start = thread_cpu_ms();
                AppTask next = app_update(b.app.state, b.app.services, std::move(message));
                // Read before the follow-up task is spawned, so the figure covers app_update
                // alone.
                const double ms =
                    std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
                g_longest_ui_ms = std::max(g_longest_ui_ms, ms);
                g_longest_ui_cpu_ms = std::max(g_longest_ui_cpu_ms, thread_cpu_ms() - cpu_start);
                // The variable only has to be set, whatever its value. The bound of 10 ms lies
                // under the wanted 16 ms, so updates that come close show up as well.
                if (std::getenv("BRIMLET_BENCH_TRACE") && ms > 10) {
                    fmt::print(stderr, "slow update {:.1f} ms, toasts {}\n", ms, b.app.state.toasts.items.size());
                }
                if (next) runtime::spawn(runtime, std::move(next), queue.sink());
            }
        }
    }
    state.counters["longest_ui_ms"] = g_longest_ui_ms;
    state.counters["longest_ui_cpu_ms"] = g_longest_ui_cpu_ms;
}

// Reading the 500 rows' texts in one go on one thread, as an export without steps would hold the UI thread.
void BM_Export500_BareRead(benchmark::State& state) {
    Bench& b = fixture();
    for (auto _ : state) {
        SQLite::Statement query(b.app.services.db.connection,
                                "SELECT request_data, response_data FROM request_history ORDER BY id DESC LIMIT 500");
        std::size_t bytes = 0;
        while (query.executeStep()) bytes += query.getColumn(1).getBytes();
        benchmark::DoNotOptimize(bytes);
    }
}

BENCHMARK(BM_Record_BareSqlite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Record_App)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchMiss_BareLike)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchMiss_App)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchMissUnicode_BareLike)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchMissUnicode_App)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchDeep_BareLike)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchDeep_App)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PanelRebuild_BareQt)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PanelRebuild_App)->Unit(benchmark::kMillisecond);
// Two fixed rounds, as a single one already goes through about 500 MiB of responses.
BENCHMARK(BM_Export500_BareRead)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_Export500_App)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

int main(int argc, char** argv) {
    auto qt = brimlet::bench::start_gui_benchmark_app(argc, argv);

    fixture();
    return brimlet::bench::run_benchmarks(argc, argv, 5, false, [&](brimlet::bench::MedianReporter& reporter) {
        // The names are plain strings, so renaming a benchmark function needs the same change
        // here. The app's name comes first, the bare one second.
        auto report = [&](const char* app, const char* bare, const char* what, const char* wanted) {
            reporter.print_ratio(app, bare, fmt::format(" (wanted {})", wanted), what);
        };
        report("BM_Record_App", "BM_Record_BareSqlite", "one recording", "<= 50 ms");
        report("BM_SearchMiss_App", "BM_SearchMiss_BareLike", "search keystroke, text in no row", "ratio <= 1.5");
        report("BM_SearchMissUnicode_App", "BM_SearchMissUnicode_BareLike",
               "search keystroke, a non-ASCII text in no row", "ratio <= 1.5");
        report("BM_SearchDeep_App", "BM_SearchDeep_BareLike", "search keystroke, text at the end of every response",
               "ratio <= 1.5");
        report("BM_PanelRebuild_App", "BM_PanelRebuild_BareQt", "panel rebuilt for 200 new rows", "<= 16 ms");
        report("BM_Export500_App", "BM_Export500_BareRead", "export of 500 rows (whole)", "UI hold <= 16 ms");
        fmt::print("export of 500 rows: longest hold of the UI thread {:.2f} ms wall, {:.2f} ms of its CPU time "
                   "(wanted <= 16 ms)\n", g_longest_ui_ms, g_longest_ui_cpu_ms);
    });
}
