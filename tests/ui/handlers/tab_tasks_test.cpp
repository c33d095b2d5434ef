/*
 * Checks the background work that a tab's messages start, namely saving a response and picking a
 * file for a multipart row, and the wrapper that ties a task to a kept abort handle. A message
 * sent with tab_message may open a faked dialog, whose answer lets the task go on; apply_results
 * then brings the outcome into app.state as a toast or a row value. Tabs can be closed between
 * those steps, so a result has to find its tab by identity rather than position, and has no effect
 * once that tab is gone.
 */
#include <fstream>
#include <sstream>
#include <thread>

#include <gtest/gtest.h>

#include "send_fixture.hpp"
#include "ui/handlers/http_request_tasks.hpp"

namespace brimlet {
namespace {

using namespace std::chrono_literals;

// An empty content type adds no header at all, so it stands for a response without one. The body
// is stored exactly as passed, whatever the encoding says; nothing is encoded here.
HttpResponse response_with(std::string content_type, std::string body, BodyEncoding encoding = BodyEncoding::Text) {
    HttpResponse response;
    response.status = 200;
    if (!content_type.empty()) response.headers.emplace_back("Content-Type", std::move(content_type));
    response.body = std::move(body);
    response.body_encoding = encoding;
    return response;
}

std::string file_text(const std::filesystem::path& path) {
    // Binary mode keeps \r\n intact on platforms that translate line ends. A file that cannot be
    // opened reads as an empty string.
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(SavedResponse, ExtensionsFollowTheContentType) {
    // A charset parameter does not prevent a match, but upper case does, and a +json suffix does
    // not count as JSON. Types without an entry, and a missing header, fall back to bin.
    std::vector<std::pair<std::string, std::string>> cases{
        {"image/png", "png"},
        {"image/jpeg", "jpg"},
        {"image/jpg", "jpg"},
        {"image/gif", "gif"},
        {"image/svg+xml", "svg"},
        {"image/webp", "webp"},
        {"application/pdf", "pdf"},
        {"application/zip", "zip"},
        {"application/gzip", "gz"},
        {"application/x-gzip", "gz"},
        {"application/json; charset=utf-8", "json"},
        {"application/vnd.api+json", "bin"},
        {"application/xml", "xml"},
        {"text/xml", "xml"},
        {"text/html; charset=utf-8", "html"},
        {"text/plain", "bin"},
        {"IMAGE/PNG", "bin"},
        {"", "bin"},
    };
    for (const auto& [content_type, extension] : cases) {
        EXPECT_EQ(saved_response_extension(response_with(content_type, "")), extension) << content_type;
    }
    // With two content types, whose header names differ only in case, the first one decides: png,
    // not json.
    HttpResponse two = response_with("image/png", "");
    two.headers.emplace_back("content-type", "application/json");
    EXPECT_EQ(saved_response_extension(two), "png");
}

struct TabTasks : test::SendFixture {
    // One entry per dialog opened: the proposed file name for a save, "<open>" for an open. Its
    // size therefore tells whether a dialog was shown.
    std::vector<std::string> suggested;
    // The path the next dialog answers with; nullopt means the user cancelled.
    std::optional<std::string> answer_with;

    void fake_dialogs() {
        app.services.platform.file_dialogs.save_file = [this](std::vector<FileFilter>, std::string name,
                                                              DialogAnswer answer) {
            // The path is copied when the dialog opens, so changing answer_with later does not
            // alter an answer under way, and the detached thread touches nothing of the fixture.
            suggested.push_back(std::move(name));
            // Answered later from another thread, as a dialog on the UI thread would.
            std::thread([answer = std::move(answer), path = answer_with] { answer(path); }).detach();
        };
        // Unlike the save dialog, this one answers before open_file returns, so both timings are
        // covered.
        app.services.platform.file_dialogs.open_file = [this](std::vector<FileFilter>, DialogAnswer answer) {
            suggested.push_back("<open>");
            answer(answer_with);
        };
    }
};

TEST_F(TabTasks, SavingWritesTheBodyBytesAndToasts) {
    fake_dialogs();
    // The body is marked Base64 yet holds raw bytes, and the file must contain those same bytes,
    // with no decoding on the way.
    app.state.tabs[0].response_pane.response =
        std::make_shared<const HttpResponse>(response_with("image/png", "\x89PNG\r\n\x1a\n", BodyEncoding::Base64));
    answer_with = (temp.path / "picked.png").string();
    ASSERT_TRUE(tab_message(0, http_msg::SaveResponse{}));
    apply_results();
    EXPECT_EQ(suggested, std::vector<std::string>{"response.png"});
    EXPECT_EQ(file_text(*answer_with), std::string("\x89PNG\r\n\x1a\n"));
    EXPECT_EQ(toast_texts(), std::vector<std::string>{"Saved: " + *answer_with});

    answer_with.reset();
    tab_message(0, http_msg::SaveResponse{});
    apply_results();
    EXPECT_EQ(toast_texts().size(), 1u);  // cancelling shows nothing

    // The parent directory does not exist, so the write itself fails, after the dialog was
    // answered normally.
    answer_with = (temp.path / "missing" / "x.png").string();
    tab_message(0, http_msg::SaveResponse{});
    apply_results();
    ASSERT_EQ(app.state.toasts.items.size(), 2u);
    EXPECT_EQ(app.state.toasts.items[1].kind, ToastKind::Error);
    EXPECT_EQ(app.state.toasts.items[1].text, "Write error: No such file or directory");

    app.state.tabs[0].response_pane.response.reset();
    tab_message(0, http_msg::SaveResponse{});
    apply_results();
    EXPECT_EQ(app.state.toasts.items.back().text, "No response");
    // Three saves opened a dialog: the written one, the cancelled one and the failed one. The
    // fourth stopped before that.
    EXPECT_EQ(suggested.size(), 3u);  // no dialog without a response
}

TEST_F(TabTasks, WithoutDialogsEverythingCountsAsCancelled) {
    // A response is needed here, because saving without one raises a "No response" toast and would
    // hide what is being tested.
    app.state.tabs[0].response_pane.response = std::make_shared<const HttpResponse>(response_with("text/plain", "x"));
    tab_message(0, http_msg::SaveResponse{});
    apply_results();
    tab_message(0, http_msg::BrowseMultipartFile{0});
    apply_results();
    EXPECT_TRUE(app.state.toasts.items.empty());
    EXPECT_EQ(app.state.tabs[0].document.body.multipart_rows[0].value, "");
}

TEST_F(TabTasks, APickedFileGoesIntoItsRowOfItsTab) {
    fake_dialogs();
    dispatch(shell_message::NewTab{});
    dispatch(shell_message::NewTab{});
    // The id is kept because closing tab 0 moves this tab from index 2 to index 1.
    std::uint64_t picker = app.state.tabs[2].id;
    // The byte 0xFF is never valid in UTF-8, so the row receives the replacement character U+FFFD,
    // the bytes EF BF BD, in its place.
    answer_with = "/data/\xFFphoto.png";
    tab_message(2, http_msg::AddMultipartField{});
    tab_message(2, http_msg::MultipartKindSelected{1, MultipartKind::File});
    ASSERT_TRUE(tab_message(2, http_msg::BrowseMultipartFile{1}));
    dispatch(shell_message::CloseTab{0});  // before the answer is applied
    apply_results();
    ASSERT_EQ(app.state.tabs[1].id, picker);
    EXPECT_EQ(app.state.tabs[1].document.body.multipart_rows[1].value, "/data/\xEF\xBF\xBDphoto.png");
    // The tab now at index 0 still has its single row, so neither the added field nor the picked
    // path went to a neighbour.
    EXPECT_EQ(app.state.tabs[0].document.body.multipart_rows.size(), 1u);
}

TEST_F(TabTasks, ADialogAnsweredAfterItsTabClosedChangesNothing) {
    // Holding the answers back keeps both dialogs open until the test has closed their tab.
    std::vector<DialogAnswer> pending;
    app.services.platform.file_dialogs.save_file = [&](std::vector<FileFilter>, std::string,
                                                       DialogAnswer answer) { pending.push_back(std::move(answer)); };
    app.services.platform.file_dialogs.open_file = [&](std::vector<FileFilter>,
                                                       DialogAnswer answer) { pending.push_back(std::move(answer)); };
    dispatch(shell_message::NewTab{});
    app.state.tabs[1].response_pane.response = std::make_shared<const HttpResponse>(response_with("text/plain", "body"));
    tab_message(1, http_msg::SaveResponse{});
    tab_message(1, http_msg::MultipartKindSelected{0, MultipartKind::File});
    tab_message(1, http_msg::BrowseMultipartFile{0});
    ASSERT_EQ(pending.size(), 2u);
    dispatch(shell_message::CloseTab{1});

    const auto path = temp.path / "late.txt";
    for (auto& answer : pending) answer(path.string());
    // The checks below are about things that must not happen, so they mean something only once no
    // task is left that could still write or queue.
    ASSERT_TRUE(started_tasks_finished()) << "an answered dialog's task never ended";
    EXPECT_EQ(ui.queued(), 0u);
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_TRUE(app.state.toasts.items.empty());
}

// Covers three cases in turn: a kept handle aborted before the spawn, one aborted after it, and
// one left alone.
TEST(AbortableTask, AbortingTheKeptHandleEndsTheTask) {
    runtime::Runtime runtime{runtime::RuntimeOptions{.io_threads = 1, .blocking_threads = 2}};
    test::UiQueue<int> ui;
    runtime::AbortHandle kept = runtime::new_abort_handle();
    kept.abort();
    runtime::AbortHandle first = runtime::spawn(runtime, abortable_task(runtime::ready_task(7), kept), ui.sink());
    // Nobody called abort on the handle that spawn returned; it reports the abort because the
    // wrapper passes it on from the kept one.
    EXPECT_TRUE(first.is_aborted());
    // A ready task has ended by the time it is started: whatever it yielded would be queued already.
    EXPECT_TRUE(first.is_finished());
    EXPECT_EQ(ui.queued(), 0u);

    // A wait in progress ends when the kept handle is aborted.
    runtime::AbortHandle second = runtime::new_abort_handle();
    auto slow = runtime::blocking_task<int>([](const runtime::AbortHandle& abort) -> std::optional<int> {
        // sleep_for returns false when it is cut short by an abort, and the nullopt then yields no
        // result. The full 20 s exceed the 10 s wait below, so only the abort can end the task in
        // time.
        if (!abort.sleep_for(20s)) return std::nullopt;
        return 1;
    });
    runtime::AbortHandle running = runtime::spawn(runtime, abortable_task(std::move(slow), second), ui.sink());
    // Nothing waits for the sleep to begin, so the abort may come before or during it; the checks
    // hold either way.
    second.abort();
    EXPECT_TRUE(running.is_aborted());
    ASSERT_TRUE(running.wait_finished(10s)) << "the aborted wait never ended";
    EXPECT_EQ(ui.queued(), 0u);

    // Untouched, the result arrives.
    runtime::spawn(runtime, abortable_task(runtime::ready_task(9), runtime::new_abort_handle()), ui.sink());
    ASSERT_TRUE(ui.wait_for(1));
    // Comparing the whole queue also shows that neither 7 nor 1 from the aborted tasks slipped in
    // late.
    EXPECT_EQ(ui.drain(), std::vector<int>{9});
}

}  // namespace
}  // namespace brimlet
