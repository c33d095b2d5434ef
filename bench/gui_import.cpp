// Importing 50 MB collection files through the real window, offscreen, on a database file, from the click on the
// import button to the toast that counts the stored requests:
//   a Postman collection (request items as postman-collection writes them) and an OpenAPI 3 description in JSON
//   (paths with parameters and JSON request bodies built from component schemas);
// for each, the longest turn of the event loop while the import runs (wanted <= 50 ms), the whole import's time,
// and the peak of resident memory the import adds against the file's size (wanted <= 6).
#include <benchmark/benchmark.h>

#include <chrono>
#include <fstream>
#include <string>

#include <QApplication>
#include <QThread>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "gui/app_host.hpp"
#include "gui_bench_app.hpp"
#include "median_reporter.hpp"
#include "support/fake_secret_store.hpp"
#include "support/temp_dir.hpp"
#include "ui/boot.hpp"
#include "ui/message.hpp"

namespace {

using namespace brimlet;
using namespace std::chrono_literals;
using nlohmann::ordered_json;
using Clock = std::chrono::steady_clock;

// Each run generates a large JSON text, writes it to a temporary file and imports it through a
// full application host while timing the event loop. The Postman and OpenAPI generators add
// numbered entries until an estimated byte count passes the size here. main builds both texts
// first and keeps them in function-local statics, so a benchmark only takes a reference.
// import_through_window then dispatches the import message and pumps Qt events until a toast shows
// up. Its results travel to main's report through the global map, not through the benchmark
// library, which gets just the import time.
constexpr std::size_t kFileBytes = 50'000'000;

// One import's results; the toast text is kept because it tells a finished import from a failed
// one.
struct Figures {
    std::size_t file_bytes = 0;
    double longest_turn_ms = 0;
    double import_ms = 0;
    double peak_added_bytes = 0;
    std::string toast;
};
// Keyed by the short name each benchmark passes in. The map is sorted, so the report prints
// "openapi" before "postman" whatever the run order.
std::map<std::string, Figures> g_figures;

// Builds a request from its number alone, so the text is the same in each run. Multiples of 3 are
// POSTs with a body and multiples of 4 carry a bearer token: 12 has both, 4 is a GET with a token,
// 5 has neither.
ordered_json postman_item(int n) {
    const bool write = n % 3 == 0;
    // fmt halves doubled braces, so four of them leave the two that mark a variable; the host
    // below is not formatted and is written with two. Request 53 gets
    // "{{baseUrl}}/v1/items3/53?page=4&limit=50", and its query list repeats the same page and
    // limit.
    ordered_json request = {
        {"url", {{"raw", fmt::format("{{{{baseUrl}}}}/v1/items{}/{}?page={}&limit=50", n % 50, n, n % 7)},
                 {"host", {"{{baseUrl}}"}},
                 {"path", {"v1", fmt::format("items{}", n % 50), fmt::format("{}", n)}},
                 {"query", {{{"key", "page"}, {"value", fmt::format("{}", n % 7)}}, {{"key", "limit"}, {"value", "50"}}}}}},
        {"method", write ? "POST" : "GET"},
        {"header", {{{"key", "Accept"}, {"value", "application/json"}},
                    {{"key", "X-Request-Id"}, {"value", fmt::format("req-{}", n)}}}}};
    if (write) {
        // The body is a string that holds JSON, not a nested object, so its quotes are escaped
        // when the document is dumped.
        request["body"] = {{"mode", "raw"},
                           {"raw", fmt::format(R"({{"name": "item {}", "tags": ["a", "b"], "count": {}}})", n, n)},
                           {"options", {{"raw", {{"language", "json"}}}}}};
    }
    if (n % 4 == 0) {
        request["auth"] = {{"type", "bearer"}, {"bearer", {{{"type", "string"}, {"key", "token"}, {"value", "t"}}}}};
    }
    return {{"id", fmt::format("00000000-0000-0000-0000-{:012}", n)},
            {"name", fmt::format("Request {}", n)},
            {"request", request},
            {"response", ordered_json::array()}};
}

// Folders of 100 requests until the text reaches the size.
std::string postman_text() {
    ordered_json folders = ordered_json::array();
    std::size_t bytes = 0;
    // The size is checked between folders, so the last one is full too and the text ends near the
    // wanted size, not exactly on it. n runs on across folders: folder 3 holds requests 300 to
    // 399.
    for (int folder = 0, n = 0; bytes < kFileBytes; ++folder) {
        ordered_json items = ordered_json::array();
        for (int i = 0; i < 100; ++i, ++n) {
            items.push_back(postman_item(n));
            // An item's own dump leaves out the indent it gets two levels down in the document.
            bytes += items.back().dump(2).size() * 7 / 5;
        }
        folders.push_back({{"name", fmt::format("Folder {}", folder)}, {"item", std::move(items)}});
    }
    ordered_json document = {{"info", {{"name", "Big Postman"},
                                       {"schema", "https://schema.getpostman.com/json/collection/v2.1.0/collection.json"}}},
                             {"item", std::move(folders)}};
    return document.dump(2);
}

// Makes one path with a GET and a POST that both refer to the shared Item schema, which
// openapi_text adds under components.
ordered_json openapi_path(int n) {
    const std::string tag = fmt::format("group{}", n % 40);
    const ordered_json id_param = {{"name", "id"}, {"in", "path"}, {"required", true}, {"schema", {{"type", "string"}}}};
    const ordered_json query = {{"name", "limit"}, {"in", "query"}, {"example", "10"},
                                {"description", "How many items one page holds, at most."}, {"schema", {{"type", "integer"}}}};
    return {
        {"get", {{"tags", {tag}}, {"operationId", fmt::format("getItem{}", n)},
                 {"summary", fmt::format("Reads item {} with its details", n)},
                 {"parameters", {id_param, query}},
                 {"responses", {{"200", {{"description", "The item."},
                                         {"content", {{"application/json", {{"schema", {{"$ref", "#/components/schemas/Item"}}}}}}}}}}}}},
        {"post", {{"tags", {tag}}, {"operationId", fmt::format("updateItem{}", n)},
                  {"parameters", {id_param}},
                  {"requestBody", {{"content", {{"application/json", {{"schema", {{"$ref", "#/components/schemas/Item"}}}}}}}}},
                  {"responses", {{"204", {{"description", "Stored."}}}}}}}};
}

std::string openapi_text() {
    ordered_json paths = ordered_json::object();
    std::size_t bytes = 0;
    for (int n = 0; bytes < kFileBytes; ++n) {
        ordered_json path = openapi_path(n);
        // Measured before the move on the next line empties `path`. A dump of 1,000 bytes counts
        // as 1,200.
        bytes += path.dump(2).size() * 6 / 5;  // with the indent it gets under `paths`
        // The number in the key keeps paths distinct, so none replaces another: 85 gives
        // "/v1/group5/items85/{id}", in the same group as its tag.
        paths[fmt::format("/v1/group{}/items{}/{{id}}", n % 40, n)] = std::move(path);
    }
    ordered_json item = {{"type", "object"},
                         {"properties", {{"id", {{"type", "integer"}}},
                                         {"name", {{"type", "string"}}},
                                         {"created", {{"type", "string"}, {"format", "date-time"}}},
                                         {"tags", {{"type", "array"}, {"items", {{"type", "string"}}}}}}}};
    // nlohmann reads a brace list of string-led pairs as an object and other lists as arrays,
    // hence the extra braces that make `servers` an array of one object.
    ordered_json document = {{"openapi", "3.0.3"},
                             {"info", {{"title", "Big OpenAPI"}, {"version", "1"}}},
                             {"servers", {{{"url", "https://api.example.com"}}}},
                             {"paths", std::move(paths)},
                             {"components", {{"schemas", {{"Item", item}}}}}};
    return document.dump(2);
}

// Pass the name with its colon. For "VmRSS:   51200 kB" the number parser skips the blanks and
// stops at the unit, giving 51200. A field that is not found gives 0.
std::size_t status_kib(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.starts_with(field)) return std::stoull(line.substr(std::string_view(field).size()));
    }
    return 0;
}

// The window on a database file of its own, the collections panel open and the open dialog answering `file`.
void import_through_window(benchmark::State& state, const std::string& name, const std::string& text,
                           bool postman) {
    // Locals are destroyed in reverse order, so the folder outlives the host that works on the
    // database inside it.
    test::TempDir folder;
    const std::string file = (folder.path / (name + ".json")).string();
    // The temporary stream closes at the end of the statement, so the whole text is written before
    // the import can open the file.
    std::ofstream(file, std::ios::binary) << text;
    test::FakeSecretStore secrets = test::make_fake_secret_store();
    auto db = open_file_database(folder.path / "data");
    if (!db) return state.SkipWithError("no database");
    auto app = app_from_database(OpenedDatabase{std::move(*db), true}, secrets.store);
    if (!app) return state.SkipWithError("no application");
    // Answers at once with the path instead of opening a picker, which would wait for a user. It
    // has to be set before the services move into the host.
    app->services.platform.file_dialogs.open_file = [file](std::vector<FileFilter>,
                                                           DialogAnswer answer) { answer(file); };
    gui::AppHost host(std::make_unique<runtime::Runtime>(), std::move(app->state), std::move(app->services));
    host.window().resize(1024, 768);
    host.window().show();
    host.dispatch(shell_msg::ToggleCollectionsPanel{});
    // Showing the window and opening the panel cause work of their own; it is handled here so it
    // does not count as the import's first turn.
    QApplication::processEvents();

    Figures figures;
    figures.file_bytes = text.size();
    for (auto _ : state) {
        std::ofstream("/proc/self/clear_refs") << "5";  // the peak starts again from here
        const std::size_t before_kib = status_kib("VmRSS:");
        const auto started = Clock::now();
        if (postman) {
            host.dispatch(message::Collection{collection_msg::ImportPostman{}});
        } else {
            host.dispatch(message::Collection{collection_msg::ImportOpenApi{}});
        }
        double longest = 0;
        // Any toast ends the wait, an error's too, and so do 300 seconds without one; the check
        // after the loop tells these apart.
        while (host.state().toasts.items.empty() && Clock::now() < started + 300s) {
            const auto turn = Clock::now();
            QApplication::processEvents(QEventLoop::AllEvents);
            longest = std::max(longest, std::chrono::duration<double, std::milli>(Clock::now() - turn).count());
            // Sleeping outside the timed part keeps the pause out of the longest turn, though it
            // does count in the import's time.
            QThread::usleep(200);
        }
        figures.import_ms = std::chrono::duration<double, std::milli>(Clock::now() - started).count();
        figures.longest_turn_ms = longest;
        const std::size_t peak_kib = status_kib("VmHWM:");
        // The smaller value is subtracted because unsigned numbers would wrap if the peak were
        // below the baseline. A peak of 400,000 KiB over 300,000 gives 102,400,000 bytes; a peak
        // of 290,000 gives 0.
        figures.peak_added_bytes = static_cast<double>(peak_kib - std::min(peak_kib, before_kib)) * 1024.0;
        if (!host.state().toasts.items.empty()) figures.toast = host.state().toasts.items.back().text;
        state.SetIterationTime(figures.import_ms / 1000.0);
    }
    g_figures[name] = figures;
    if (!figures.toast.starts_with("Imported ")) state.SkipWithError("the import did not finish");
}

// The text is built on the first call, which main makes, and stays in memory until the program
// ends.
const std::string& postman_file() {
    static const std::string text = postman_text();
    return text;
}
const std::string& openapi_file() {
    static const std::string text = openapi_text();
    return text;
}

void BM_Import50MB_Postman(benchmark::State& state) { import_through_window(state, "postman", postman_file(), true); }
void BM_Import50MB_OpenApi(benchmark::State& state) { import_through_window(state, "openapi", openapi_file(), false); }

// Manual time makes the library report what SetIterationTime was given. One iteration per run
// matters because the wait starts from an empty toast list, which the first import fills.
BENCHMARK(BM_Import50MB_Postman)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_Import50MB_OpenApi)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
    auto app = brimlet::bench::start_gui_benchmark_app(argc, argv);
    // Made before any measurement, so that their own memory is in every baseline.
    postman_file();
    openapi_file();
    return brimlet::bench::run_benchmarks(argc, argv, 1, false, [&](brimlet::bench::MedianReporter&) {
        // A benchmark that was filtered out or stopped before its import has no entry and prints
        // no line. One that timed out still prints, with an empty toast.
        for (const auto& [name, f] : g_figures) {
            fmt::print("{} import of {:.1f} MB through the window: {:.0f} ms, longest event-loop turn {:.1f} ms (wanted <= 50 "
                       "ms), peak memory added {:.1f} MB, ratio to the file {:.2f} (wanted <= 6); {}\n",
                       name, static_cast<double>(f.file_bytes) / 1e6, f.import_ms, f.longest_turn_ms,
                       f.peak_added_bytes / 1e6, f.peak_added_bytes / static_cast<double>(f.file_bytes), f.toast);
        }
    });
}
