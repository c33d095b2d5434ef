// The request engine against bare libcurl on one loopback server, in the same run:
//   1,000 sequential GETs of a small body (ratio wanted <= 1.15),
//   one 10 MiB text body (ratio wanted <= 1.3).
#include <benchmark/benchmark.h>

#include <curl/curl.h>

#include <algorithm>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <httplib.h>

#include "http_client/client.hpp"
#include "http_client/execute.hpp"
#include "support/http_server.hpp"
#include "median_reporter.hpp"

namespace {

constexpr int kSmallGets = 1000;
// Both sides ask for the body as it is, so the server's compression does not enter the figures.
constexpr const char* kIdentity = "Accept-Encoding: identity";

struct BenchServer {
    brimlet::test::LoopbackHttpServer http;
    std::string large = std::string(10485760, 'a');
    BenchServer() {
        http.server().set_keep_alive_max_count(1000000);
        http.server().Get("/small", [](const httplib::Request&, httplib::Response& response) {
            response.set_content("{\"status\":\"ok\",\"items\":[1,2,3]}", "application/json");
        });
        http.server().Get("/large", [this](const httplib::Request&, httplib::Response& response) {
            response.set_content(large, "text/plain; charset=utf-8");
        });
        http.start();
    }
};

BenchServer& server() {
    static BenchServer instance;
    return instance;
}

std::size_t append_to_string(char* data, std::size_t size, std::size_t count, void* user) {
    static_cast<std::string*>(user)->append(data, size * count);
    return size * count;
}

// The bare baseline: one easy handle reused for every request, each body appended to a new string
// (as the engine's response gets a new string of its own).
struct BareCurl {
    CURL* easy = curl_easy_init();
    curl_slist* headers = curl_slist_append(nullptr, kIdentity);
    std::string body;
    BareCurl() {
        curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
        curl_easy_setopt(easy, CURLOPT_USERAGENT, "Brimlet/0.3.0");
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, append_to_string);
    }
    ~BareCurl() {
        curl_easy_cleanup(easy);
        curl_slist_free_all(headers);
    }
    long get(const std::string& url) {
        body = std::string();
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, &body);
        curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
        if (curl_easy_perform(easy) != CURLE_OK) return 0;
        long status = 0;
        curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
        return status;
    }
};

brimlet::HttpRequest engine_request(const std::string& url) {
    brimlet::HttpRequest request;
    request.method = brimlet::parse_http_method("GET");
    request.url = url;
    request.config = brimlet::request_config_default();
    request.headers = {{"Accept-Encoding", "identity"}};
    return request;
}

void BM_SmallGets_BareCurl(benchmark::State& state) {
    const std::string url = server().http.url("/small");
    BareCurl curl;
    for (auto _ : state) {
        for (int i = 0; i < kSmallGets; ++i) {
            if (curl.get(url) != 200) state.SkipWithError("request failed");
        }
    }
}

void BM_SmallGets_Engine(benchmark::State& state) {
    const brimlet::HttpRequest request = engine_request(server().http.url("/small"));
    auto client = brimlet::build_http_client(brimlet::request_config_default());
    for (auto _ : state) {
        for (int i = 0; i < kSmallGets; ++i) {
            auto response = brimlet::execute_request(*client, request);
            if (!response || response->status != 200) state.SkipWithError("request failed");
            benchmark::DoNotOptimize(response);
        }
    }
}

void BM_LargeText_BareCurl(benchmark::State& state) {
    const std::string url = server().http.url("/large");
    BareCurl curl;
    for (auto _ : state) {
        if (curl.get(url) != 200 || curl.body.size() != 10485760) state.SkipWithError("request failed");
    }
}

void BM_LargeText_Engine(benchmark::State& state) {
    const brimlet::HttpRequest request = engine_request(server().http.url("/large"));
    auto client = brimlet::build_http_client(brimlet::request_config_default());
    for (auto _ : state) {
        auto response = brimlet::execute_request(*client, request);
        if (!response || response->size != 10485760) state.SkipWithError("request failed");
        benchmark::DoNotOptimize(response);
    }
}

BENCHMARK(BM_SmallGets_BareCurl)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SmallGets_Engine)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LargeText_BareCurl)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LargeText_Engine)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    curl_global_init(CURL_GLOBAL_DEFAULT);
    // Repetitions of the engine and of the baseline alternate in random order, so a busy machine weighs on
    // both alike; the ratios use the medians. Flags given on the command line come later and win.
    brimlet::bench::initialize_benchmarks(argc, argv, 15, true);
    server();
    brimlet::bench::MedianReporter reporter;
    // Each pair runs on its own, so that the 10 MiB bodies do not weigh on the small requests' figures.
    const std::string filter = benchmark::GetBenchmarkFilter();
    if (filter.empty() || filter == "." || filter == "all") {
        benchmark::RunSpecifiedBenchmarks(&reporter, "SmallGets");
        benchmark::RunSpecifiedBenchmarks(&reporter, "LargeText");
    } else {
        benchmark::RunSpecifiedBenchmarks(&reporter);
    }
    auto ratio = [&](const char* engine, const char* bare, double limit, const char* what) {
        if (!reporter.medians.count(engine) || !reporter.medians.count(bare)) return;
        double value = reporter.medians[engine] / reporter.medians[bare];
        fmt::print("{}: engine {:.2f} ms, bare libcurl {:.2f} ms, ratio {:.3f} (wanted <= {})\n", what,
                   reporter.medians[engine], reporter.medians[bare], value, limit);
    };
    ratio("BM_SmallGets_Engine", "BM_SmallGets_BareCurl", 1.15, "1,000 small GETs");
    ratio("BM_LargeText_Engine", "BM_LargeText_BareCurl", 1.3, "10 MiB text body");
    benchmark::Shutdown();
    return 0;
}
