// Importing GitHub's OpenAPI description (about 13 MB of JSON, 1,200 operations), in the same run:
//   end to end, from the file's text to the rows stored through the collection handler's import (a database file,
//   one transaction), against nlohmann::json::parse of the same bytes (ratio wanted <= 4),
//   the YAML form of the same description end to end against the JSON form (ratio wanted <= 3),
//   the peak memory an import adds, against the file's size (wanted <= 10);
// and, for where the time goes, the text to the generated collection alone.
// The description comes from the npm peers (tests/peers, `npm ci` there first); its YAML form is written by the
// peer's js-yaml into a temporary folder.
#include <benchmark/benchmark.h>

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include <SQLiteCpp/Statement.h>
#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "median_reporter.hpp"
#include "openapi/collection_generator.hpp"
#include "openapi/parse.hpp"
#include "support/fake_secret_store.hpp"
#include "support/openapi_peer.hpp"
#include "support/temp_dir.hpp"
#include "ui/boot.hpp"
#include "ui/handlers/collection_import.hpp"
#include "ui/views/openapi_collection.hpp"

namespace {

namespace fs = std::filesystem;

struct Texts {
    std::string json;
    std::string yaml;
};

Texts& texts() {
    static Texts instance;
    return instance;
}

std::size_t import_text(const std::string& text) {
    auto spec = brimlet::openapi::consume_openapi_text(text);
    if (!spec) return 0;
    const auto generated = brimlet::openapi::generate_openapi_collection(*spec);
    // The documents the import stores, as before.
    benchmark::DoNotOptimize(brimlet::generated_collection(generated));
    std::size_t requests = generated.requests.size();
    for (const auto& folder : generated.folders) requests += folder.requests.size();
    return requests;
}

// The application on a database file of its own, as the import finds it at start.
struct StoringApp {
    brimlet::test::TempDir dir;
    brimlet::test::FakeSecretStore secrets = brimlet::test::make_fake_secret_store();
    std::optional<brimlet::BootedApp> app;

    StoringApp() {
        auto db = brimlet::open_file_database(dir.path);
        if (!db) return;
        auto booted = brimlet::app_from_database(brimlet::OpenedDatabase{std::move(*db), true}, secrets.store);
        if (booted) app.emplace(std::move(*booted));
    }

    std::int64_t stored_requests() {
        SQLite::Statement query(app->services.db.connection, "SELECT COUNT(*) FROM collection_requests");
        query.executeStep();
        return query.getColumn(0).getInt64();
    }

    // Empties the tables for the next round, so that each import meets the same database.
    void clear() {
        app->services.db.connection.exec(
            "DELETE FROM collection_requests; DELETE FROM collection_folders; DELETE FROM collections;");
        app->state.toasts.items.clear();
    }
};

// The whole import as the handler runs it on the chosen file's text; the number of requests it stored.
std::int64_t import_and_store(StoringApp& storing, const std::string& text) {
    brimlet::finish_import(storing.app->state, storing.app->services,
                           brimlet::prepare_import(brimlet::ImportSource::OpenApi, text));
    return storing.stored_requests();
}

void run_stored_import(benchmark::State& state, const std::string& text) {
    StoringApp storing;
    if (!storing.app) return state.SkipWithError("no database");
    for (auto _ : state) {
        if (import_and_store(storing, text) == 0) return state.SkipWithError("import failed");
        state.PauseTiming();
        storing.clear();
        state.ResumeTiming();
    }
}

void BM_NlohmannParse(benchmark::State& state) {
    for (auto _ : state) {
        auto value = nlohmann::json::parse(texts().json);
        benchmark::DoNotOptimize(value);
    }
}

void BM_ImportJsonStored(benchmark::State& state) { run_stored_import(state, texts().json); }

void BM_ImportYamlStored(benchmark::State& state) { run_stored_import(state, texts().yaml); }

void BM_GenerateFromJson(benchmark::State& state) {
    for (auto _ : state) {
        if (import_text(texts().json) == 0) state.SkipWithError("import failed");
    }
}

BENCHMARK(BM_NlohmannParse)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImportJsonStored)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImportYamlStored)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GenerateFromJson)->Unit(benchmark::kMillisecond);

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
        StoringApp storing;
        std::ofstream("/proc/self/clear_refs") << "5";  // the peak starts again from here
        const std::size_t before = status_kib("VmRSS:");
        const std::int64_t requests = storing.app ? import_and_store(storing, text) : 0;
        const std::size_t peak = status_kib("VmHWM:");
        const double added = static_cast<double>(peak - std::min(peak, before)) * 1024.0;
        fmt::print("{}: {} requests stored; peak memory added {:.1f} MB for a file of {:.1f} MB, ratio {:.2f} (wanted <= 10)\n",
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
    const fs::path json_file = brimlet::test::github_description();
    if (!fs::exists(json_file)) {
        fmt::print(stderr, "GitHub's description was not found; run `npm ci` in tests/peers first.\n");
        return 1;
    }
    brimlet::test::TempDir dir;
    const fs::path yaml_file = dir.path / "api.github.com.yaml";
    brimlet::test::write_yaml_form(json_file, yaml_file);
    if (!fs::exists(yaml_file)) {
        fmt::print(stderr, "The YAML form could not be written.\n");
        return 1;
    }
    texts().json = brimlet::test::file_text(json_file);
    texts().yaml = brimlet::test::file_text(yaml_file);

    report_peak_memory("JSON import", texts().json);
    report_peak_memory("YAML import", texts().yaml);

    return brimlet::bench::run_benchmarks(argc, argv, 7, true, [&](brimlet::bench::MedianReporter& reporter) {
        auto ratio = [&](const char* measured, const char* baseline, double limit, const char* what) {
            reporter.print_ratio(measured, baseline, fmt::format(" (ratio wanted <= {})", limit), what);
        };
        ratio("BM_ImportJsonStored", "BM_NlohmannParse", 4, "JSON import to stored rows against nlohmann::json::parse");
        ratio("BM_ImportYamlStored", "BM_ImportJsonStored", 3, "YAML import to stored rows against JSON import");
        ratio("BM_GenerateFromJson", "BM_NlohmannParse", 4, "JSON text to generated collection against nlohmann::json::parse");
    });
}
