// The HTTP tab on screen with large texts, offscreen, against bare Qt widgets in the same run:
//   a 10 MiB JSON response from ResponseReceived to the painted viewer (update + render + paint; wanted <= 250 ms),
//   one keystroke in a 5 MB request body, coloured as JSON and as plain text (editor edit + message + update +
//   render + paint; wanted <= 16 ms and, uncoloured, <= 2x the bare editor).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include <QApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTabBar>

#include <fmt/format.h>

#include "gui/kit/code_editor.hpp"
#include "gui/http_tab/http_tab_view.hpp"
#include "ui/views/http_request_view/request_view_update.hpp"
#include "ui/views/common/response_display.hpp"
#include "gui_bench_app.hpp"
#include "http_tab_screen.hpp"
#include "large_json.hpp"
#include "median_reporter.hpp"

namespace {

using namespace brimlet;
using bench::json_of_size;
using bench::json_response;

// Times the HTTP tab on two jobs, showing a large response and taking a keystroke in a large body,
// each beside a plain Qt editor given comparable text. Generated JSON goes in either as a received
// message or as the tab's body text, and the tab's state is checked after the loop, so a run that
// lost or failed to cut text is reported as an error instead of a time. main then sets the app's
// results against the bare ones by name.
constexpr std::size_t kResponseBytes = 10 * 1024 * 1024;
// Decimal megabytes, unlike the response size above: 5000000 bytes against 10485760.
constexpr std::size_t kBodyBytes = 5 * 1000 * 1000;

using Screen = bench::HttpTabScreen;

void response_to_viewer(benchmark::State& state, bool one_line) {
    const std::string body = json_of_size(kResponseBytes, one_line);
    Screen screen;
    for (auto _ : state) {
        // Each round needs a message of its own, because show() is handed it by move. Making it
        // involves the whole 10 MiB body, so that is kept out of the time.
        state.PauseTiming();
        response_msg::ResponseReceived received = screen.sending_for(body);
        state.ResumeTiming();
        screen.show(std::move(received));
    }
    // Checks that the viewer was given shortened text, with 100 bytes of leeway over the limit.
    // Uncut text would make the comparison with the bare editor meaningless.
    if (screen.tab.response_pane.response_editor.text.size() > display_text_limit + 100) state.SkipWithError("text not cut");
}

void BM_Response10MiB_OneLine_Tab(benchmark::State& state) { response_to_viewer(state, true); }
void BM_Response10MiB_Lines_Tab(benchmark::State& state) { response_to_viewer(state, false); }

// Bare Qt: the same shown text put into a plain editor, which is then painted.
void bare_response(benchmark::State& state, bool one_line) {
    // Cut and formatted once, before the loop, so the bare editor is timed only for converting,
    // setting and painting the text that is shown.
    const std::string shown = prepare_response_display(json_response(json_of_size(kResponseBytes, one_line))).text;
    QPlainTextEdit editor;
    editor.setLineWrapMode(QPlainTextEdit::NoWrap);
    editor.resize(1004, 400);
    editor.show();
    for (auto _ : state) {
        state.PauseTiming();
        // Emptying the editor and handling the pending events here keeps the removal of the
        // previous round's text out of the time.
        editor.clear();
        QApplication::processEvents();
        state.ResumeTiming();
        editor.setPlainText(QString::fromStdString(shown));
        editor.repaint();
    }
}

void BM_Response10MiB_OneLine_BareQt(benchmark::State& state) { bare_response(state, true); }
void BM_Response10MiB_Lines_BareQt(benchmark::State& state) { bare_response(state, false); }

// sendEvent() returns only after the widget has handled the event, so the edit is done when this
// function returns and the events can live on the stack.
void press(QWidget* target, Qt::Key key, const QString& text) {
    QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &down);
    QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &up);
}

void keystroke_in_body(benchmark::State& state, RawBodyType type) {
    Screen screen;
    screen.tab.document.body.raw_body_type = type;
    screen.tab.document.body.body_editor = text_editor_with_text(json_of_size(kBodyBytes, false));
    // Cursor and anchor at the same place mean no selection, so a key inserts and replaces
    // nothing. The middle, near byte 2500000, leaves about half of the text after the edit.
    screen.tab.document.body.body_editor.cursor = screen.tab.document.body.body_editor.anchor = screen.tab.document.body.body_editor.text.size() / 2;
    screen.view.render(screen.tab);
    QApplication::processEvents();
    gui::CodeEditor* editor = screen.view.request_editor()->body_page()->body_editor();
    editor->setFocus();
    const std::size_t before = screen.tab.document.body.body_editor.text.size();
    std::size_t keys = 0;
    for (auto _ : state) {
        press(editor, Qt::Key_A, QStringLiteral("a"));
        // The text of a plain text edit is drawn on its viewport. repaint() draws it at once,
        // where update() would leave it to a later turn of the event loop.
        editor->viewport()->repaint();
        ++keys;
    }
    // Each press adds the one byte "a", so 50 keys must leave the state's text exactly 50 bytes
    // longer. The next check also compares the content with the editor's.
    if (screen.tab.document.body.body_editor.text.size() != before + keys) state.SkipWithError("lost keys");
    if (screen.tab.document.body.body_editor.text != editor->mirror()) state.SkipWithError("editor and state differ");
}

void BM_Keystroke5MB_Tab(benchmark::State& state) { keystroke_in_body(state, RawBodyType::Json); }
void BM_Keystroke5MB_PlainText_Tab(benchmark::State& state) { keystroke_in_body(state, RawBodyType::Text); }

void BM_Keystroke5MB_BareQt(benchmark::State& state) {
    QPlainTextEdit editor;
    editor.setLineWrapMode(QPlainTextEdit::NoWrap);
    editor.resize(1004, 150);
    editor.show();
    const std::string text = json_of_size(kBodyBytes, false);
    editor.setPlainText(QString::fromStdString(text));
    QTextCursor cursor = editor.textCursor();
    // size() counts bytes and setPosition() counts UTF-16 units; the two agree as long as the text
    // is ASCII.
    cursor.setPosition(static_cast<int>(text.size() / 2));
    editor.setTextCursor(cursor);
    editor.setFocus();
    QApplication::processEvents();
    for (auto _ : state) {
        press(&editor, Qt::Key_A, QStringLiteral("a"));
        editor.viewport()->repaint();
    }
}

BENCHMARK(BM_Response10MiB_OneLine_Tab)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_Response10MiB_OneLine_BareQt)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_Response10MiB_Lines_Tab)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_Response10MiB_Lines_BareQt)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_Keystroke5MB_Tab)->Unit(benchmark::kMillisecond)->Iterations(50);
BENCHMARK(BM_Keystroke5MB_PlainText_Tab)->Unit(benchmark::kMillisecond)->Iterations(50);
BENCHMARK(BM_Keystroke5MB_BareQt)->Unit(benchmark::kMillisecond)->Iterations(50);

}  // namespace

int main(int argc, char** argv) {
    // Qt needs its application object before the first widget is made, so it is created first and
    // held until main returns.
    auto app = brimlet::bench::start_gui_benchmark_app(argc, argv);

    return brimlet::bench::run_benchmarks(argc, argv, 5, false, [&](brimlet::bench::MedianReporter& reporter) {
        reporter.print_ratio("BM_Response10MiB_OneLine_Tab", "BM_Response10MiB_OneLine_BareQt", " (wanted <= 250 ms)",
                             "10 MiB JSON response on one line, ResponseReceived to painted viewer");
        reporter.print_ratio("BM_Response10MiB_Lines_Tab", "BM_Response10MiB_Lines_BareQt", " (wanted <= 250 ms)",
                             "10 MiB JSON response in lines, ResponseReceived to painted viewer");
        reporter.print_ratio("BM_Keystroke5MB_Tab", "BM_Keystroke5MB_BareQt", " (wanted <= 16 ms)",
                             "one keystroke in a 5 MB request body coloured as JSON");
        // Both keystroke results are set against the same bare run, which has no colouring.
        reporter.print_ratio("BM_Keystroke5MB_PlainText_Tab", "BM_Keystroke5MB_BareQt", " (wanted <= 2x bare)",
                             "one keystroke in a 5 MB plain text request body");
    });
}
