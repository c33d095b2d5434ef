// A Postman collection of 5,000 requests in 3 levels of folders (10 x 10 x 5 folders, 10 requests in each of the
// deepest), in the same run:
//   import, from the file's text to the generated collection of request documents, against a bare
//   nlohmann::json::parse of the same bytes (the ratio is reported);
//   export of the same collection from its stored records to the document text (wanted <= 0.5 s).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "data/json_forms.hpp"
#include "median_reporter.hpp"
#include "ui/views/postman_collection.hpp"

namespace {

using nlohmann::ordered_json;

constexpr int kTop = 10;
constexpr int kMiddle = 10;
constexpr int kDeep = 5;
constexpr int kRequests = 10;

// One request as postman-collection writes it: URL parts, headers, a body for writes, auth on some.
ordered_json request_item(int n) {
    const bool write = n % 3 == 0;
    ordered_json url = {{"host", {"{{baseUrl}}"}},
                        {"path", {"v1", fmt::format("items{}", n % 50), fmt::format("{}", n)}},
                        {"query", {{{"key", "page"}, {"value", fmt::format("{}", n % 7)}},
                                   {{"key", "limit"}, {"value", "50"}},
                                   {{"key", "debug"}, {"value", "1"}, {"disabled", true}}}},
                        {"variable", ordered_json::array()}};
    ordered_json request = {{"url", url},
                            {"method", write ? "POST" : "GET"},
                            {"header", {{{"key", "Accept"}, {"value", "application/json"}},
                                        {{"key", "X-Request-Id"}, {"value", fmt::format("req-{}", n)}},
                                        {{"key", "X-Off"}, {"value", "no"}, {"disabled", true}}}}};
    if (write) {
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
            {"response", ordered_json::array()},
            {"event", ordered_json::array()}};
}

const std::string& collection_text() {
    static const std::string text = [] {
        ordered_json top = ordered_json::array();
        int n = 0;
        for (int a = 0; a < kTop; ++a) {
            ordered_json middle = ordered_json::array();
            for (int b = 0; b < kMiddle; ++b) {
                ordered_json deep = ordered_json::array();
                for (int c = 0; c < kDeep; ++c) {
                    ordered_json requests = ordered_json::array();
                    for (int r = 0; r < kRequests; ++r) requests.push_back(request_item(n++));
                    deep.push_back({{"name", fmt::format("Deep {}", c)}, {"item", requests}});
                }
                middle.push_back({{"name", fmt::format("Middle {}", b)}, {"item", deep}});
            }
            top.push_back({{"name", fmt::format("Top {}", a)}, {"item", middle}});
        }
        ordered_json document = {
            {"info", {{"_postman_id", "1"}, {"name", "Big"},
                      {"schema", "https://schema.getpostman.com/json/collection/v2.1.0/collection.json"}}},
            {"item", top},
            {"variable", {{{"key", "baseUrl"}, {"value", "https://api.example.com"}}}}};
        return document.dump(2);
    }();
    return text;
}

struct StoredCollection {
    brimlet::CollectionRecord collection{1, "Big", std::nullopt, 0};
    std::vector<brimlet::FolderRecord> folders;
    std::vector<brimlet::SavedRequestRecord> requests;
};

const StoredCollection& stored_collection() {
    static const StoredCollection stored = [] {
        StoredCollection out;
        std::int32_t folder_id = 1;
        int n = 0;
        const std::string basic = *brimlet::auth_to_storage_json(brimlet::auth::Basic{"user", "pass"});
        for (int a = 0; a < kTop; ++a) {
            const std::int32_t top = folder_id++;
            out.folders.push_back({top, 1, fmt::format("Top {}", a), std::nullopt, top});
            for (int b = 0; b < kMiddle; ++b) {
                const std::int32_t middle = folder_id++;
                out.folders.push_back({middle, 1, fmt::format("Middle {}", b), top, middle});
                for (int c = 0; c < kDeep; ++c) {
                    const std::int32_t deep = folder_id++;
                    out.folders.push_back({deep, 1, fmt::format("Deep {}", c), middle, deep});
                    for (int r = 0; r < kRequests; ++r, ++n) {
                        brimlet::SavedRequestRecord request;
                        request.id = n + 1;
                        request.fields.collection_id = 1;
                        request.fields.folder_id = deep;
                        request.fields.name = fmt::format("Request {}", n);
                        request.fields.method = n % 3 == 0 ? "POST" : "GET";
                        request.fields.url = fmt::format("https://api.example.com/v1/items{}/{}?page={}&limit=50", n % 50,
                                                  n, n % 7);
                        request.fields.params = {{"page", fmt::format("{}", n % 7)}, {"limit", "50"}};
                        request.fields.headers = {{"Accept", "application/json"}, {"X-Request-Id", fmt::format("req-{}", n)}};
                        if (n % 3 == 0) {
                            request.fields.body = fmt::format(R"({{"name": "item {}", "tags": ["a", "b"], "count": {}}})", n, n);
                            request.fields.body_type = brimlet::BodyType::Json;
                        }
                        if (n % 4 == 0) {
                            request.fields.auth_type = brimlet::AuthKind::Basic;
                            request.fields.auth_data = basic;
                        }
                        request.sort_order = n + 1;
                        out.requests.push_back(std::move(request));
                    }
                }
            }
        }
        return out;
    }();
    return stored;
}

void BM_Import_NlohmannParse(benchmark::State& state) {
    const std::string& text = collection_text();
    for (auto _ : state) {
        auto value = nlohmann::json::parse(text);
        benchmark::DoNotOptimize(value);
    }
}

void BM_Import_Postman(benchmark::State& state) {
    const std::string& text = collection_text();
    for (auto _ : state) {
        auto collection = brimlet::import_postman_collection(text);
        if (!collection || collection->folders.size() != kTop) state.SkipWithError("import failed");
        benchmark::DoNotOptimize(collection);
    }
}

void BM_Export_Postman(benchmark::State& state) {
    const StoredCollection& stored = stored_collection();
    for (auto _ : state) {
        auto text = brimlet::export_postman_collection(stored.collection, stored.folders, stored.requests);
        if (!text) state.SkipWithError("export failed");
        benchmark::DoNotOptimize(text);
    }
}

BENCHMARK(BM_Import_NlohmannParse)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Import_Postman)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Export_Postman)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // Repetitions alternate in random order, so a busy machine weighs on the import and its baseline alike; the
    // figures are the medians. Flags given on the command line come later and win.
    std::vector<char*> args(argv, argv + argc);
    std::string repetitions = "--benchmark_repetitions=9";
    std::string interleave = "--benchmark_enable_random_interleaving=true";
    std::string aggregates = "--benchmark_report_aggregates_only=true";
    args.insert(args.begin() + 1, {repetitions.data(), interleave.data(), aggregates.data()});
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    collection_text();
    stored_collection();
    brimlet::bench::MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto& m = reporter.medians;
    if (m.count("BM_Import_Postman") && m.count("BM_Import_NlohmannParse")) {
        fmt::print("import of 5,000 requests ({} bytes): {:.2f} ms, nlohmann::json::parse {:.2f} ms, ratio {:.3f}\n",
                   collection_text().size(), m.at("BM_Import_Postman"), m.at("BM_Import_NlohmannParse"),
                   m.at("BM_Import_Postman") / m.at("BM_Import_NlohmannParse"));
    }
    if (m.count("BM_Export_Postman")) {
        fmt::print("export of 5,000 requests: {:.2f} ms (wanted <= 500 ms)\n", m.at("BM_Export_Postman"));
    }
    benchmark::Shutdown();
    return 0;
}
