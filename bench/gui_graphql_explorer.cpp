// The schema explorer on screen with GitHub's schema (served by graphql-js on loopback), offscreen, in one run:
//   SchemaReceived to a painted type list (update + render + paint; wanted <= 100 ms and <= 3x a bare QListWidget
//   filled with the same names and painted),
//   one keystroke in the type search (key + message + update + render + paint; wanted <= 16 ms),
//   selecting the Mutation type (update + render + paint of the details; wanted <= 50 ms).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>

#include <fmt/format.h>

#include "github_schema.hpp"
#include "gui/graphql_tab/graphql_tab_view.hpp"
#include "gui_bench_app.hpp"
#include "median_reporter.hpp"
#include "ui/handlers/graphql_introspection.hpp"
#include "ui/views/graphql_view/graphql_view_update.hpp"

namespace {

using namespace brimlet;

// Read once and kept until the process ends. A reply that does not read makes value() throw.
// Callers that need a schema to give away copy this one.
const SchemaInfo& github_schema() {
    static const SchemaInfo schema = read_introspection_reply(bench::github_introspection_reply()).value();
    return schema;
}

// The GraphQL tab on its Schema page, every message applied and rendered at once as the window does.
struct Screen {
    // The tab's callback captures this object and uses the state and the clipboard, so both are
    // declared before the tab and outlive it. A Screen therefore has to stay where it was made.
    GraphQLView view = new_graphql_view();
    Clipboard clipboard;
    gui::graphql_tab::GraphQLTabView tab{[this](GraphQLMessage message) { apply(std::move(message)); }};
    // Showing and first drawing the tab happen here, so the first timed iteration does not pay for
    // them.
    Screen() {
        view.request_tab = GraphQLRequestTab::Schema;
        tab.resize(1024, 768);
        tab.show();
        tab.render(view);
        QApplication::processEvents();
    }
    // The tab's callback ends here too, so a key press runs through update and render before it
    // returns to the sender.
    void apply(GraphQLMessage message) {
        graphql_view_update(view, std::move(message), clipboard);
        tab.render(view);
    }
    // The generation is read after the fetch message has been applied, so the reply carries the
    // number of that fetch and not of an earlier one.
    void receive_schema() {
        apply(graphql_msg::FetchSchema{});
        apply(graphql_msg::SchemaReceived{view.fetch_generation, github_schema()});
    }
    QListView* type_list() const { return tab.schema_explorer()->type_list(); }
};

void BM_SchemaReceived_TypeList_Tab(benchmark::State& state) {
    Screen screen;
    for (auto _ : state) {
        state.PauseTiming();
        screen.view.schema.reset();  // a first schema: nothing older to free
        screen.apply(graphql_msg::FetchSchema{});
        QApplication::processEvents();
        // Copying the whole schema into the message is done before the clock runs; the timed part
        // only moves it.
        graphql_msg::SchemaReceived received{screen.view.fetch_generation, github_schema()};
        state.ResumeTiming();
        screen.apply(std::move(received));
        screen.type_list()->viewport()->repaint();
    }
    // Guards the measurement: a list that shows fewer rows than the schema has types would look
    // fast for the wrong reason.
    if (screen.type_list()->model()->rowCount() != static_cast<int>(github_schema().types.size())) {
        state.SkipWithError("not every type listed");
    }
}

// The names are collected before the loop, but turning each into a QString and adding it is timed.
void BM_SchemaReceived_TypeList_BareQt(benchmark::State& state) {
    std::vector<std::string> names;
    for (const TypeInfo& type : github_schema().types) names.push_back(type.name);
    QListWidget list;
    list.resize(400, 180);
    list.show();
    for (auto _ : state) {
        state.PauseTiming();
        list.clear();
        QApplication::processEvents();
        state.ResumeTiming();
        for (const std::string& name : names) list.addItem(QString::fromStdString(name));
        list.viewport()->repaint();
    }
}

// sendEvent() delivers directly instead of queueing, so all that the key sets off is finished when
// this returns.
void press(QWidget* target, Qt::Key key, const QString& text) {
    QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &down);
    QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &up);
}

void BM_SearchKeystroke_Tab(benchmark::State& state) {
    Screen screen;
    screen.receive_schema();
    // Found by its object name, which has to match the one the explorer gives its search field.
    auto* search = screen.tab.findChild<QLineEdit*>(QStringLiteral("schemaSearchInput"));
    search->setFocus();
    // The first letter is typed outside the timing, so the loop only ever moves between "r" and
    // "re".
    press(search, Qt::Key_R, QStringLiteral("r"));
    QApplication::processEvents();
    std::size_t n = 0;
    for (auto _ : state) {
        // Typing "e" and taking it back: the list goes from every name with "r" to those with "re" and back.
        if (n++ % 2 == 0) {
            press(search, Qt::Key_E, QStringLiteral("e"));
        } else {
            press(search, Qt::Key_Backspace, QString());
        }
        screen.type_list()->viewport()->repaint();
    }
    // Any other text means that some keys never reached the search field, and the times would say
    // nothing.
    if (screen.view.schema_search != "r" && screen.view.schema_search != "re") state.SkipWithError("lost keys");
}

void BM_SelectMutation_Tab(benchmark::State& state) {
    Screen screen;
    screen.receive_schema();
    const auto& types = github_schema().types;
    const auto mutation = std::find_if(types.begin(), types.end(), [](const TypeInfo& t) { return t.name == "Mutation"; });
    // Shows how large the details are. A schema without that type gives 0 here, and the loop still
    // runs.
    state.counters["fields"] = mutation == types.end() ? 0.0 : static_cast<double>(mutation->fields.size());
    for (auto _ : state) {
        state.PauseTiming();
        // The selection is cleared untimed, so each timed message goes from no selection to the
        // full details.
        screen.apply(graphql_msg::SelectType{std::nullopt});
        QApplication::processEvents();
        state.ResumeTiming();
        screen.apply(graphql_msg::SelectType{std::string("Mutation")});
        screen.tab.schema_explorer()->details()->viewport()->repaint();
    }
}

BENCHMARK(BM_SchemaReceived_TypeList_Tab)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_SchemaReceived_TypeList_BareQt)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_SearchKeystroke_Tab)->Unit(benchmark::kMillisecond)->Iterations(50);
BENCHMARK(BM_SelectMutation_Tab)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

int main(int argc, char** argv) {
    auto app = brimlet::bench::start_gui_benchmark_app(argc, argv);

    // Printing the count also fetches and reads the schema, so no benchmark pays for that.
    fmt::print("GitHub schema: {} types\n", github_schema().types.size());
    return brimlet::bench::run_benchmarks(argc, argv, 5, false, [&](brimlet::bench::MedianReporter& reporter) {
        auto& medians = reporter.medians;
        reporter.print_ratio("BM_SchemaReceived_TypeList_Tab", "BM_SchemaReceived_TypeList_BareQt",
                             " (wanted <= 100 ms, ratio <= 3)",
                             "SchemaReceived to painted type list against a bare QListWidget");
        // Asking with count() first skips the line for a benchmark that was filtered out; indexing
        // alone would add an entry of 0 and print it.
        if (medians.count("BM_SearchKeystroke_Tab")) {
            fmt::print("one search keystroke: {:.2f} ms (wanted <= 16 ms)\n", medians["BM_SearchKeystroke_Tab"]);
        }
        if (medians.count("BM_SelectMutation_Tab")) {
            fmt::print("selecting Mutation: {:.2f} ms (wanted <= 50 ms)\n", medians["BM_SelectMutation_Tab"]);
        }
    });
}
