// The collections sidebar with a large collection, offscreen, against bare baselines in the same run:
//   expanding a collection of 500 folders in 3 levels and 5,000 requests, in a table that also holds 45,000
//   requests of other collections (database + state + view model + widget; wanted <= 150 ms), its database part
//   against the bare SELECTs of the same rows (wanted <= 2x), an unchanged re-render (wanted <= 16 ms) and opening
//   one folder (wanted <= 50 ms).
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include <QApplication>
#include <QListWidget>

#include <SQLiteCpp/Statement.h>
#include <fmt/format.h>

#include "gui/collections/collections_sidebar_view.hpp"
#include "gui/icon_font.hpp"
#include "gui_bench_app.hpp"
#include "median_reporter.hpp"
#include "storage/collection_import.hpp"
#include "support/fake_secret_store.hpp"
#include "support/temp_dir.hpp"
#include "ui/boot.hpp"
#include "ui/app_update.hpp"
#include "ui/handlers/collection_reload.hpp"
#include "ui/message.hpp"

namespace {

using namespace brimlet;

// The counts multiply down the levels: 20 top folders, 20 * 4 = 80 middle ones, 80 * 5 = 400
// bottom ones. Requests hang on folders of all three levels, hence 500 * 10 = 5,000.
constexpr int kTopFolders = 20;
constexpr int kMiddlePerTop = 4;      // 80
constexpr int kBottomPerMiddle = 5;   // 400: 500 folders
constexpr int kRequestsPerFolder = 10;  // 5,000 requests
constexpr int kOtherCollections = 9;
constexpr int kOtherRequests = 5000;  // each: 45,000 others

// The content depends on the number alone, so each run stores the same data. Numbers divisible by
// three give a POST with a body; the others are GETs without one, though their body type is still
// Json.
NewSavedRequest sample_request(int i) {
    NewSavedRequest request;
    request.name = fmt::format("GET https://api.example.test/items/{}", i);
    request.method = i % 3 == 0 ? "POST" : "GET";
    request.url = fmt::format("https://api.example.test/items/{}?page=1", i);
    request.headers = {{"Accept", "application/json"}, {"X-Trace", fmt::format("{}", i)}};
    request.params = {{"page", "1"}};
    request.body = i % 3 == 0 ? std::optional<std::string>(R"({"name": "item"})") : std::nullopt;
    request.body_type = BodyType::Json;
    return request;
}

ImportedCollection big_collection() {
    ImportedCollection collection{.name = "Big", .description = std::nullopt, .folders = {}, .requests = {}};
    for (int t = 0; t < kTopFolders; ++t) {
        const std::size_t top = collection.folders.size();
        collection.folders.push_back({fmt::format("Top {}", t), std::nullopt});
        for (int mid = 0; mid < kMiddlePerTop; ++mid) {
            const std::size_t middle = collection.folders.size();
            collection.folders.push_back({fmt::format("Middle {}.{}", t, mid), top});
            for (int b = 0; b < kBottomPerMiddle; ++b) {
                collection.folders.push_back({fmt::format("Bottom {}.{}.{}", t, mid, b), middle});
            }
        }
    }
    // The number runs on across folders, so no two requests here are alike: request r of folder f
    // gets f * 10 + r, up to 4,999.
    int n = 0;
    for (std::size_t f = 0; f < collection.folders.size(); ++f) {
        for (int r = 0; r < kRequestsPerFolder; ++r) collection.requests.push_back({f, sample_request(n++)});
    }
    return collection;
}

// Its requests have no folder. The numbers start again at 0 in each of these collections, so they
// differ from one another only by collection name.
ImportedCollection other_collection(int index) {
    ImportedCollection collection{.name = fmt::format("Other {}", index), .description = std::nullopt, .folders = {},
                                  .requests = {}};
    for (int r = 0; r < kOtherRequests; ++r) collection.requests.push_back({std::nullopt, sample_request(r)});
    return collection;
}

// The database file, the application on it and the panel, built once for every benchmark.
struct World {
    // Members are destroyed in reverse order, so the directory and the secret store outlive the
    // application that uses them, and the panel goes first of all.
    test::TempDir temp;
    test::FakeSecretStore secrets = test::make_fake_secret_store();
    std::unique_ptr<BootedApp> app;
    std::unique_ptr<gui::CollectionsSidebarView> view;
    std::int32_t big = 0;
    std::vector<std::int32_t> folder_ids;

    // Both stores happen on the bare database, before the application is made from it, so the
    // application starts on a full table. A failure to open, to store the big collection or to
    // boot throws, which ends the set-up.
    World() {
        auto db = open_file_database(temp.path);
        if (!db) throw std::runtime_error(app_error_display(db.error()));
        for (int i = 0; i < kOtherCollections; ++i) (void)store_imported_collection(*db, other_collection(i));
        auto stored = store_imported_collection(*db, big_collection());
        if (!stored) throw std::runtime_error(app_error_display(stored.error()));
        big = stored->collection_id;
        // The database moves into the application here; from now on it is reached through the
        // application's services.
        auto booted = app_from_database(OpenedDatabase{std::move(*db), true}, secrets.store);
        if (!booted) throw std::runtime_error(app_error_display(booted.error()));
        app = std::make_unique<BootedApp>(std::move(*booted));
        // Messages from the panel itself are dropped. The benchmarks change the state through
        // send() and show it through render().
        view = std::make_unique<gui::CollectionsSidebarView>([](Message) {});
        view->resize(320, 760);
        view->show();
        render();
        // The ids are known only once the rows are stored, so they are read back from the
        // database.
        for (const auto& folder : read_collection_contents(app->services.db, big).folders) {
            folder_ids.push_back(folder.id);
        }
    }
    // Changes the state only. Nothing is drawn until render() is called, so a benchmark has to
    // call both to time what a user would see.
    void send(CollectionMessage message) {
        app_update(app->state, app->services, message::Collection{std::move(message)});
    }
    // repaint() paints before it returns, so the painting falls inside the timed part; update()
    // would only queue it for the event loop.
    void render() {
        view->render(app->state.collections_sidebar);
        view->tree()->viewport()->repaint();
    }
    bool open() const { return app->state.collections_sidebar.expanded_collections.contains(big); }
};

// Made on first use and dropped before the application object goes.
std::unique_ptr<World> world_instance;

// The first call stores some 50,000 requests, so benchmarks call this before their timing loop.
// The reference holds until the instance is reset at the end of main.
World& world() {
    if (!world_instance) world_instance = std::make_unique<World>();
    return *world_instance;
}

// Times a collapsed collection becoming a painted, expanded one. Which folders are open is written
// straight into the state beforehand, so the loop sends no folder messages and each iteration
// opens the same tree.
void expand(benchmark::State& state, bool folders_open) {
    World& w = world();
    auto& flags = w.app->state.collections_sidebar.expanded_folders;
    flags.clear();
    if (folders_open) flags.insert(w.folder_ids.begin(), w.folder_ids.end());
    std::size_t rows = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // The message is a toggle, so the collection must be closed first or the timed one would
        // collapse it. The closed tree is also drawn and pending events are handled here, leaving
        // none of that work to the timed part.
        if (w.open()) w.send(collection_msg::ToggleCollection{w.big});
        w.render();
        QApplication::processEvents();
        state.ResumeTiming();
        w.send(collection_msg::ToggleCollection{w.big});
        w.render();
        rows = w.view->rows().rows().size();
    }
    state.counters["rows"] = static_cast<double>(rows);
}

void BM_Expand_FoldersClosed(benchmark::State& state) { expand(state, false); }
void BM_Expand_AllFoldersOpen(benchmark::State& state) { expand(state, true); }

// The database part of expanding (what load_collection_contents reads), and the same rows read by two plain
// SELECTs with every column touched. Both run in turn in each iteration, so a busy machine slows both alike; the
// fastest run of each is kept.
std::size_t bare_select(Database& db, std::int32_t collection_id) {
    // The sum has no meaning of its own; returning it gives the caller something to keep, so the
    // column reads cannot be optimised away.
    std::size_t touched = 0;
    SQLite::Statement folders(db.connection,
                              "SELECT id, collection_id, name, parent_folder_id, sort_order FROM collection_folders "
                              "WHERE collection_id = ?1");
    folders.bind(1, collection_id);
    while (folders.executeStep()) {
        // The bound is the number of columns in the SELECT above and has to change with it.
        for (int c = 0; c < 5; ++c) touched += static_cast<std::size_t>(folders.getColumn(c).getBytes());
    }
    SQLite::Statement requests(db.connection,
                               "SELECT id, collection_id, folder_id, name, method, url, headers, body, body_type, "
                               "auth_type, auth_data, params, config_json, scripts, sort_order FROM "
                               "collection_requests WHERE collection_id = ?1");
    requests.bind(1, collection_id);
    while (requests.executeStep()) {
        // Fifteen columns, as selected. For a NULL column getText() gives an empty string by
        // default, so its first character is the terminator and can still be read.
        for (int c = 0; c < 15; ++c) touched += static_cast<std::size_t>(requests.getColumn(c).getText()[0]);
    }
    return touched;
}

// These carry the fastest times out to the report in main, which otherwise sees the reporter's
// medians. They stay 0 if the benchmark is not run.
double best_database_ms = 0;
double best_bare_ms = 0;

// The library's own time for an iteration covers both reads together, so the two are told apart by
// clock readings taken between them.
void BM_Database_AgainstBareSelect(benchmark::State& state) {
    World& w = world();
    using Clock = std::chrono::steady_clock;
    // Both start far above any real time, so the first iteration replaces them.
    double best_ours = 1e9, best_bare = 1e9;
    std::size_t requests = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        benchmark::DoNotOptimize(bare_select(w.app->services.db, w.big));
        const auto middle = Clock::now();
        // Kept past the clock: freeing the previous lists is not part of reading them.
        CollectionContents contents = read_collection_contents(w.app->services.db, w.big);
        const auto end = Clock::now();
        requests = contents.requests.size();
        best_bare = std::min(best_bare, std::chrono::duration<double, std::milli>(middle - start).count());
        best_ours = std::min(best_ours, std::chrono::duration<double, std::milli>(end - middle).count());
    }
    // Each run of this benchmark starts its minimum afresh and overwrites these, so the report
    // shows the last run, while the counters belong to their own run.
    best_database_ms = best_ours;
    best_bare_ms = best_bare;
    state.counters["ours_ms"] = best_ours;
    state.counters["bare_ms"] = best_bare;
    state.counters["ratio"] = best_ours / best_bare;
    state.counters["requests"] = static_cast<double>(requests);
}

// Everything is opened and drawn once before the loop, so the panel is given a state it already
// shows. An earlier benchmark may have left the collection open, and toggling it then would close
// it, hence the check.
void BM_Rerender_Unchanged(benchmark::State& state) {
    World& w = world();
    w.app->state.collections_sidebar.expanded_folders.insert(w.folder_ids.begin(), w.folder_ids.end());
    if (!w.open()) w.send(collection_msg::ToggleCollection{w.big});
    w.render();
    // This calls the panel's render directly rather than the helper above, so no forced repaint is
    // counted.
    for (auto _ : state) w.view->render(w.app->state.collections_sidebar);
    state.counters["rows"] = static_cast<double>(w.view->rows().rows().size());
}

// Opening one bottom folder in the fully open tree: its collection is read again and ten rows appear.
void BM_OpenOneFolder(benchmark::State& state) {
    World& w = world();
    w.app->state.collections_sidebar.expanded_folders.insert(w.folder_ids.begin(), w.folder_ids.end());
    if (!w.open()) w.send(collection_msg::ToggleCollection{w.big});
    const std::int32_t folder = w.folder_ids[w.folder_ids.size() / 2];
    for (auto _ : state) {
        state.PauseTiming();
        // Closed again outside the timing if the last iteration, or the set-up above, left it
        // open; the toggle that is timed then opens it.
        if (w.app->state.collections_sidebar.expanded_folders.contains(folder))
            w.send(collection_msg::ToggleFolder{folder});
        w.render();
        QApplication::processEvents();
        state.ResumeTiming();
        w.send(collection_msg::ToggleFolder{folder});
        w.render();
    }
}

// Bare Qt: a list widget given as many plain text rows as the open tree shows (made from the same texts each
// time), then painted.
void BM_Bare_ListWidget(benchmark::State& state) {
    World& w = world();
    std::vector<std::string> texts;
    // One row for each folder, one for each request and one for the collection: 500 * (1 + 10) + 1
    // = 5,501.
    for (std::size_t i = 0; i < w.folder_ids.size() * (1 + kRequestsPerFolder) + 1; ++i) {
        texts.push_back(fmt::format("GET https://api.example.test/items/{}", i));
    }
    QListWidget list;
    // Lets the list measure one row and use its size for all, instead of measuring thousands.
    list.setUniformItemSizes(true);
    list.resize(320, 600);
    list.show();
    for (auto _ : state) {
        state.PauseTiming();
        // Emptying the list is left out of the time, as is handling the events that follow from
        // it.
        list.clear();
        QApplication::processEvents();
        state.ResumeTiming();
        QStringList rows;
        rows.reserve(static_cast<qsizetype>(texts.size()));
        for (const auto& text : texts) rows << QString::fromStdString(text);
        list.addItems(rows);
        list.viewport()->repaint();
    }
}

// The iteration counts are fixed because the library would otherwise go on until enough timed work
// had added up, and the paused set-up does not count towards that. Benchmarks run in the order
// registered, so in a full run the first one builds the shared world before its loop.
BENCHMARK(BM_Database_AgainstBareSelect)->Unit(benchmark::kMillisecond)->Iterations(30);
BENCHMARK(BM_Bare_ListWidget)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_Expand_FoldersClosed)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_Expand_AllFoldersOpen)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_Rerender_Unchanged)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_OpenOneFolder)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

// The application object has to exist before any widget is made and before fonts are registered
// with Qt.
int main(int argc, char** argv) {
    auto application = brimlet::bench::start_gui_benchmark_app(argc, argv);
    gui::register_icon_font();

    return brimlet::bench::run_benchmarks(argc, argv, 5, false, [&](brimlet::bench::MedianReporter& reporter) {
        auto& medians = reporter.medians;
        // A benchmark left out by a command-line filter reads as 0, and looking it up with count()
        // first adds no entry to the map.
        auto median = [&](const char* name) { return medians.count(name) ? medians[name] : 0.0; };
        fmt::print("Expanding (folders closed): {:.2f} ms (wanted <= 150 ms)\n", median("BM_Expand_FoldersClosed"));
        // The row count is worked out from the constants: 20 * (1 + 4 * (1 + 5)) = 500 folders,
        // times 11, plus 1, is 5,501. The lower bound on the divisor keeps the ratio finite when
        // the bare list was not run.
        fmt::print("Expanding (every folder open, {} rows): {:.2f} ms (wanted <= 150 ms), bare Qt list {:.2f} ms, "
                   "ratio {:.2f} (the expansion includes its database part)\n",
                   kTopFolders * (1 + kMiddlePerTop * (1 + kBottomPerMiddle)) * (1 + kRequestsPerFolder) + 1,
                   median("BM_Expand_AllFoldersOpen"), median("BM_Bare_ListWidget"),
                   median("BM_Expand_AllFoldersOpen") / std::max(median("BM_Bare_ListWidget"), 1e-9));
        fmt::print("Database part (fastest of alternating runs): {:.2f} ms, bare SELECTs {:.2f} ms, ratio {:.2f} "
                   "(wanted <= 2)\n",
                   best_database_ms, best_bare_ms, best_database_ms / std::max(best_bare_ms, 1e-9));
        fmt::print("Unchanged re-render: {:.2f} ms (wanted <= 16 ms)\n", median("BM_Rerender_Unchanged"));
        fmt::print("Opening one folder: {:.2f} ms (wanted <= 50 ms)\n", median("BM_OpenOneFolder"));
        // Globals are destroyed after main returns, when the local application object is already
        // gone, and a widget must not outlive that object. So the panel is dropped here, after the
        // last figure is printed.
        world_instance.reset();
    });
}
