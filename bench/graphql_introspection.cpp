// GitHub's schema (about 2.6 MB of introspection reply, served by graphql-js on loopback), in the same run:
//   reading the reply into the schema model against nlohmann::json::parse of the same bytes (ratio wanted <= 1.5),
//   one keystroke in the query editor with that schema loaded, completions recomputed (wanted <= 2 ms), against
//   the same keystroke without a schema.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "github_schema.hpp"
#include "median_reporter.hpp"
#include "ui/handlers/graphql_introspection.hpp"
#include "ui/views/graphql_view/graphql_view_update.hpp"

namespace {

using namespace brimlet;

const std::string& reply() { return bench::github_introspection_reply(); }

// A query of a few hundred lines, its last word being typed.
std::string long_query() {
    std::string query = "query Repos {\n";
    for (int i = 0; i < 200; ++i) query += fmt::format("  r{}: repository(owner: \"o\", name: \"n{}\") {{ id }}\n", i, i);
    return query + "  viewer { repo";
}

void BM_Reply_NlohmannParse(benchmark::State& state) {
    const std::string& body = reply();
    for (auto _ : state) benchmark::DoNotOptimize(nlohmann::json::parse(body));
}

void BM_Reply_ParseAndModel(benchmark::State& state) {
    const std::string& body = reply();
    for (auto _ : state) {
        auto schema = read_introspection_reply(body);
        if (!schema) state.SkipWithError("the reply did not read");
        benchmark::DoNotOptimize(schema);
    }
}

void keystroke(benchmark::State& state, bool with_schema) {
    GraphQLView view = new_graphql_view();
    if (with_schema) view.schema = read_introspection_reply(reply()).value();
    const std::string query = long_query();
    view.query_editor = text_editor_with_text(query);
    const Clipboard clipboard;
    std::size_t n = 0;
    for (auto _ : state) {
        // Type and take back an "s" at the end, so that each keystroke changes the word.
        const bool typed = n++ % 2 == 0;
        const std::size_t end = query.size() + (typed ? 1 : 0);
        editor_action::Edit edit{.position = query.size(),
                                 .removed = typed ? 0u : 1u,
                                 .inserted = typed ? "s" : "",
                                 .cursor = end,
                                 .anchor = end};
        graphql_view_update(view, graphql_msg::QueryEditorAction{std::move(edit)}, clipboard);
        benchmark::DoNotOptimize(view.suggestions);
    }
    if (with_schema && view.suggestions.empty()) state.SkipWithError("no suggestions");
}

void BM_Keystroke_WithoutSchema(benchmark::State& state) { keystroke(state, false); }
void BM_Keystroke_WithSchema(benchmark::State& state) { keystroke(state, true); }

BENCHMARK(BM_Reply_NlohmannParse)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Reply_ParseAndModel)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Keystroke_WithoutSchema)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Keystroke_WithSchema)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    fmt::print("introspection reply: {} bytes\n", reply().size());
    return brimlet::bench::run_benchmarks(argc, argv, 9, true, [&](brimlet::bench::MedianReporter& reporter) {
        auto& medians = reporter.medians;
        if (medians.count("BM_Reply_ParseAndModel") && medians.count("BM_Reply_NlohmannParse")) {
            fmt::print("reply to schema model: {:.2f} ms, nlohmann::json::parse {:.2f} ms, ratio {:.3f} (wanted <= 1.5)\n",
                       medians["BM_Reply_ParseAndModel"], medians["BM_Reply_NlohmannParse"],
                       medians["BM_Reply_ParseAndModel"] / medians["BM_Reply_NlohmannParse"]);
        }
        if (medians.count("BM_Keystroke_WithSchema") && medians.count("BM_Keystroke_WithoutSchema")) {
            fmt::print("keystroke with completions: {:.1f} us (wanted <= 2000 us), without a schema {:.1f} us, ratio {:.2f}\n",
                       medians["BM_Keystroke_WithSchema"], medians["BM_Keystroke_WithoutSchema"],
                       medians["BM_Keystroke_WithSchema"] / medians["BM_Keystroke_WithoutSchema"]);
        }
    });
}
