// The GraphQL tab on screen with a 10 MiB answer, offscreen, against bare Qt widgets in the same run:
//   from ResponseReceived to the painted response (update + render + paint; wanted <= 250 ms), as the HTTP tab's
//   benchmark measures its viewer;
//   reading the body as a GraphQL response, which the query task does on a worker before that message exists;
//   a schema fetch that failed with 5 MB of error messages, from SchemaReceived to the painted tab (its notice shows
//   the start of the failure), against the response above: showing such a failure costs no more than a response.
#include <benchmark/benchmark.h>

#include <string>

#include <QApplication>
#include <QPlainTextEdit>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "gui/graphql_tab/graphql_tab_view.hpp"
#include "gui/kit/response_area.hpp"
#include "http_client/body_reader.hpp"
#include "ui/handlers/graphql_tasks.hpp"
#include "ui/views/common/response_display.hpp"
#include "ui/views/graphql_view/graphql_view_update.hpp"
#include "gui_bench_app.hpp"
#include "median_reporter.hpp"

namespace {

using namespace brimlet;

// {"data":{"items":[...]}} on one line, as servers send it, as large as the engine reads whole (10 MiB).
std::string graphql_body() {
    std::string body = R"({"data":{"items":[)";
    for (std::size_t i = 0;; ++i) {
        std::string item = fmt::format(R"({}{{"id":{},"name":"item {}","tags":["a","b"],"active":{},"score":{}.5}})",
                                       i > 0 ? "," : "", i, i, i % 2 == 0 ? "true" : "false", i % 97);
        if (body.size() + item.size() + 3 > kResponseBodyCap) break;
        body += item;
    }
    body += "]}}";
    return body;
}

HttpResponse graphql_http_response(const std::string& body) {
    HttpResponse response;
    response.url = "http://127.0.0.1:8080/graphql";
    response.method = parse_http_method("POST");
    response.status = 200;
    response.headers = {{"Content-Type", "application/graphql-response+json"}, {"X-Trace", "1"}};
    response.body = body;
    response.duration = Duration::from_millis(120);
    response.size = body.size();
    return response;
}

struct Screen {
    GraphQLView tab = new_graphql_view();
    Clipboard clipboard;
    gui::graphql_tab::GraphQLTabView view{[this](GraphQLMessage message) { apply(std::move(message)); }};
    Screen() {
        view.resize(1024, 768);
        view.show();
        view.render(tab);
        QApplication::processEvents();
    }
    void apply(GraphQLMessage message) {
        graphql_view_update(tab, std::move(message), clipboard);
        view.render(tab);
    }
};

void BM_GraphQLResponse10MiB_Tab(benchmark::State& state) {
    const GraphQLResult read = graphql_result(graphql_http_response(graphql_body()));
    Screen screen;
    for (auto _ : state) {
        state.PauseTiming();
        screen.apply(graphql_msg::Send{});
        screen.apply(graphql_msg::RequestStarted{});
        QApplication::processEvents();
        graphql_msg::ResponseReceived received{screen.tab.send_generation, read};
        state.ResumeTiming();
        screen.apply(std::move(received));
        screen.view.response_area()->repaint();
    }
    if (!screen.view.response_area()->editor() || !screen.view.response_area()->editor()->isVisible()) {
        state.SkipWithError("no response shown");
    }
    if (screen.tab.response_pane.response_editor.text.size() > display_text_limit + 100) state.SkipWithError("text not cut");
}

// Bare Qt: the same shown text put into a plain editor, which is then painted.
void BM_GraphQLResponse10MiB_BareQt(benchmark::State& state) {
    const GraphQLResult read = graphql_result(graphql_http_response(graphql_body()));
    const std::string shown = cut_display_text(graphql_response_text(read.response), read.size);
    QPlainTextEdit editor;
    editor.setLineWrapMode(QPlainTextEdit::NoWrap);
    editor.resize(1004, 400);
    editor.show();
    for (auto _ : state) {
        state.PauseTiming();
        editor.clear();
        QApplication::processEvents();
        state.ResumeTiming();
        editor.setPlainText(QString::fromStdString(shown));
        editor.repaint();
    }
}

// The worker's part: the 10 MiB body read as a GraphQL response, against nlohmann::json's reading of it.
void BM_GraphQLRead10MiB_Task(benchmark::State& state) {
    const HttpResponse response = graphql_http_response(graphql_body());
    for (auto _ : state) {
        state.PauseTiming();
        HttpResponse copy = response;
        state.ResumeTiming();
        benchmark::DoNotOptimize(graphql_result(std::move(copy)));
    }
}

void BM_GraphQLRead10MiB_Bare(benchmark::State& state) {
    const std::string body = graphql_body();
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            nlohmann::json::parse(body).dump(2, ' ', false, nlohmann::json::error_handler_t::replace));
    }
}

// The failure of an introspection answer that holds 5 MB of error messages, as the introspection task reports it.
AppError huge_introspection_failure() {
    std::string messages;
    for (int i = 0; messages.size() < 5'000'000; ++i) {
        for (int word = 0; word < 12; ++word) {
            messages += fmt::format("{}Field f{} of type T{} cannot be resolved for the query here.",
                                    messages.empty() ? "" : (word == 0 ? ", " : " "), i, word);
        }
    }
    return validation_error("Introspection errors: " + messages);
}

void BM_GraphQLFailureNotice5MB_Tab(benchmark::State& state) {
    const AppError failure = huge_introspection_failure();
    Screen screen;
    for (auto _ : state) {
        state.PauseTiming();
        screen.apply(graphql_msg::FetchSchema{});
        QApplication::processEvents();
        graphql_msg::SchemaReceived received{screen.tab.fetch_generation, std::unexpected(failure)};
        state.ResumeTiming();
        screen.apply(std::move(received));
        screen.view.response_area()->repaint();
    }
    if (!screen.tab.notice || screen.tab.notice->text.size() < 5'000'000) state.SkipWithError("no notice");
}

BENCHMARK(BM_GraphQLResponse10MiB_Tab)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_GraphQLResponse10MiB_BareQt)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_GraphQLFailureNotice5MB_Tab)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_GraphQLRead10MiB_Task)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_GraphQLRead10MiB_Bare)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
    auto app = brimlet::bench::start_gui_benchmark_app(argc, argv);

    return brimlet::bench::run_benchmarks(argc, argv, 5, false, [&](brimlet::bench::MedianReporter& reporter) {
        reporter.print_ratio("BM_GraphQLResponse10MiB_Tab", "BM_GraphQLResponse10MiB_BareQt", " (wanted <= 250 ms)",
                             "10 MiB GraphQL response, ResponseReceived to painted response");
        reporter.print_ratio("BM_GraphQLFailureNotice5MB_Tab", "BM_GraphQLResponse10MiB_Tab", " (wanted <= 1)",
                             "schema fetch failed with 5 MB of error messages, SchemaReceived to painted tab, "
                             "against the 10 MiB response");
        reporter.print_ratio("BM_GraphQLRead10MiB_Task", "BM_GraphQLRead10MiB_Bare", "",
                             "10 MiB GraphQL body read on the worker (bare: nlohmann::json parse and dump)");
    });
}
