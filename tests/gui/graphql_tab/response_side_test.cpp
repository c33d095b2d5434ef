// The response side of the GraphQL tab on the real window, against a loopback server: the errors of a large
// answer come first on screen and Copy takes the whole answer; an answer past the engine's limit shows what was
// read with the truncation notice; a cancelled query's notice goes when the next send starts.
#include <condition_variable>
#include <mutex>

#include <QScrollBar>

#include <fmt/format.h>

#include "graphql_window.hpp"
#include "gui/kit/glyph_button.hpp"
#include "http_client/body_reader.hpp"
#include "support/http_server.hpp"

namespace brimlet::gui::graphql_tab {
namespace {

using namespace std::chrono_literals;

// {"data":{"items":[...]},"errors":[...]}, the data first as many servers write it, `size` bytes or a little more.
std::string answer_with_errors(std::size_t size) {
    std::string body = R"({"data":{"items":[)";
    // The size is checked before each item, so the body passes `size` by at most one item, plus
    // the closing part with the errors. The first item has no comma: {"id":0,"name":"item 0"},
    // then ,{"id":1,"name":"item 1"}.
    for (std::size_t i = 0; body.size() < size; ++i) {
        body += fmt::format(R"({}{{"id":{},"name":"item {}"}})", i > 0 ? "," : "", i, i);
    }
    return body + R"(]},"errors":[{"message":"Boom","locations":[{"line":1,"column":9}],"path":["items",0],"extensions":{"code":"BAD_THING","retry":false}}]})";
}

// Longer than the engine keeps, the errors first as graphql-js writes them.
std::string answer_past_the_limit() {
    // The x's alone fill the limit. The text before them is 51 bytes and the end is 3, so the
    // whole is kResponseBodyCap + 54 bytes. The first kResponseBodyCap bytes stop inside the x's,
    // without the closing quote and braces, and so are not valid JSON.
    return R"({"errors":[{"message":"Too much"}],"data":{"blob":")" + std::string(kResponseBodyCap, 'x') + R"("}})";
}

// Each path of the server stands for one kind of answer. The handlers run on the server's threads
// while the test runs on its own, so `held`, `released` and `answered_fast` are read and written
// only under `mutex`, and `changed` announces changes to the two flags.
struct ResponseSide : testing::GraphQLWindow {
    test::LoopbackHttpServer server;
    std::mutex mutex;
    std::condition_variable changed;
    // Set once a request has reached /slow; the test waits for it before cancelling.
    bool held = false;
    // Lets the /slow handler answer; set only in TearDown.
    bool released = false;
    int answered_fast = 0;

    void SetUp() override {
        test::HostFixture::SetUp();
        server.server().Post("/large", [](const httplib::Request&, httplib::Response& response) {
            // The answer depends on the size alone, so a test can build the same body again and
            // compare with its exact length.
            response.set_content(answer_with_errors(300'000), "application/json");
        });
        server.server().Post("/huge", [](const httplib::Request&, httplib::Response& response) {
            response.set_content(answer_past_the_limit(), "application/json");
        });
        server.server().Post("/slow", [this](const httplib::Request&, httplib::Response& response) {
            std::unique_lock lock(mutex);
            held = true;
            changed.notify_all();
            // Waiting gives up the mutex, so /fast can be answered while this request is still
            // held. The time limit keeps a server thread from waiting forever if nothing releases
            // it.
            changed.wait_for(lock, 10s, [&] { return released; });
            response.set_content(R"({"data":{"late":true}})", "application/json");
        });
        server.server().Post("/fast", [this](const httplib::Request&, httplib::Response& response) {
            std::lock_guard lock(mutex);
            ++answered_fast;
            response.set_content(R"({"data":{"fast":true}})", "application/json");
        });
        server.start();
        start_on_file();
        ASSERT_TRUE(choose_graphql_mode());
    }
    // The cancelled request's handler may still be waiting on the server, so it is released before
    // the base class tears down; otherwise it could hold its thread for up to 10 seconds. The flag
    // is set under the mutex so that the handler cannot miss it between checking and going to
    // sleep.
    void TearDown() override {
        {
            std::lock_guard lock(mutex);
            released = true;
        }
        changed.notify_all();
        testing::GraphQLWindow::TearDown();
    }

    ::testing::AssertionResult use_endpoint(const char* path) {
        return test::type_into(in_tab<QLineEdit>("graphqlEndpointInput"), QString::fromStdString(server.url(path)));
    }
    // Only for use after a response has arrived: in_tab records a failure while the editor has not
    // been built.
    CodeEditor* response_editor() { return in_tab<CodeEditor>("responseEditor"); }
};

TEST_F(ResponseSide, TheErrorsOfALargeAnswerComeFirstAndCopyTakesTheWholeAnswer) {
    ASSERT_TRUE(use_endpoint("/large"));
    ASSERT_TRUE(send_and_wait());
    const std::string body = answer_with_errors(300'000);

    // On screen: the error line at the top of the editor, scrolled to its start.
    CodeEditor* editor = response_editor();
    ASSERT_TRUE(editor && editor->isVisible());
    EXPECT_EQ(editor->document()->firstBlock().text(), QStringLiteral(R"(Error 1: Boom at line 1 col 9 (path: items.0) (extensions: {"code":"BAD_THING","retry":false}))"));
    EXPECT_EQ(editor->verticalScrollBar()->value(), 0);
    // Asks which line is really drawn near the top left corner, beyond what the scroll bar
    // reports.
    EXPECT_EQ(editor->cursorForPosition(QPoint(4, 4)).blockNumber(), 0);
    const std::string shown = response_text();
    // The size in the note is that of the body as sent, not of the longer indented text.
    EXPECT_TRUE(shown.ends_with(fmt::format("--- Response truncated ({} bytes total) ---", body.size())));

    // Copy: the whole answer, not the cut text.
    ASSERT_TRUE(test::click(in_tab<GlyphButton>("copyResponseButton")));
    const std::string copied = clipboard_text();
    EXPECT_TRUE(copied.starts_with(R"(Error 1: Boom at line 1 col 9 (path: items.0) (extensions: {"code":"BAD_THING","retry":false}))"
                                   "\n\n{\n  \"items\": [\n"))
        << copied.substr(0, 200);
    EXPECT_GT(copied.size(), shown.size());
    EXPECT_EQ(copied.find("Response truncated"), std::string::npos);
    // The last item, far past what the viewer keeps.
    const std::size_t last = body.rfind(R"("name":")") + 8;
    // `last` is just past the 8 characters of "name":" in the last item, and the name runs to the
    // next quote: "name":"item 41" would give item 41.
    const std::string last_name = body.substr(last, body.find('"', last) - last);
    EXPECT_EQ(shown.find(last_name + "\""), std::string::npos);
    // In the format string }} stands for a single brace. The copy ends with the closing of the
    // data, since the errors, last in the body, were moved to the top.
    EXPECT_TRUE(copied.ends_with(fmt::format("\"name\": \"{}\"\n    }}\n  ]\n}}", last_name))) << copied.substr(copied.size() - 200);

    // The body's context menu copies the same.
    QGuiApplication::clipboard()->clear();
    ASSERT_TRUE(test::right_click(editor->viewport(), QPoint(20, 20)));
    ASSERT_TRUE(test::choose_menu_item(QStringLiteral(" Copy Body")));
    // The clipboard was cleared first, so the text can only come from the menu item.
    EXPECT_TRUE(clipboard_text() == copied);
}

TEST_F(ResponseSide, AnAnswerPastTheEnginesLimitShowsWhatWasReadWithTheNotice) {
    ASSERT_TRUE(use_endpoint("/huge"));
    ASSERT_TRUE(send_and_wait());
    const std::size_t total = answer_past_the_limit().size();
    // The part that was read breaks off inside a string and cannot be parsed, so the tab puts its
    // own error line in front in place of the server's "Too much".
    const std::string why = fmt::format(
        "Error 1: Response truncated ({} bytes total, showing first {} bytes): too large to read as a GraphQL "
        "response",
        total, kResponseBodyCap);

    CodeEditor* editor = response_editor();
    ASSERT_TRUE(editor && editor->isVisible());
    EXPECT_EQ(editor->document()->firstBlock().text().toStdString(), why);
    const std::string shown = response_text();
    // The body follows as it was received, without the indentation that a parsed answer gets.
    EXPECT_TRUE(shown.starts_with(why + "\n\n{\"errors\":[{\"message\":\"Too much\"}],\"data\":{\"blob\":\"xxxx"))
        << shown.substr(0, 300);
    // This is the viewer's note, which gives only the total; the engine's also says how many bytes
    // were kept.
    EXPECT_TRUE(shown.ends_with(fmt::format("xxxx\n\n--- Response truncated ({} bytes total) ---", total)));
    EXPECT_EQ(in_tab<QLabel>("responseStatus")->text(), QStringLiteral("  200  "));

    // Copy takes all that was read, with the engine's own notice at its end.
    ASSERT_TRUE(test::click(in_tab<GlyphButton>("copyResponseButton")));
    const std::string copied = clipboard_text();
    // The error line, the blank line's two newlines, the kept bytes and the engine's notice add up
    // to the exact length, so the viewer's cut and its note are not in the copy.
    EXPECT_EQ(copied.size(), why.size() + 2 + kResponseBodyCap +
                                 fmt::format("\n\n--- Response truncated ({} bytes total, showing first {} bytes) ---",
                                             total, kResponseBodyCap)
                                     .size());
    EXPECT_TRUE(copied.starts_with(why + "\n\n{\"errors\":")) << copied.substr(0, 300);
}

TEST_F(ResponseSide, TheCancelledNoticeGoesWhenTheNextSendStarts) {
    ASSERT_TRUE(use_endpoint("/slow"));
    // A plain click, as send_and_wait would wait for an answer that /slow holds back.
    ASSERT_TRUE(test::click(in_tab<QPushButton>("graphqlSendButton")));
    {
        std::unique_lock lock(mutex);
        // Makes sure the request is on the server before it is cancelled, not still waiting to go
        // out.
        ASSERT_TRUE(changed.wait_for(lock, 10s, [&] { return held; }));
    }
    // The send button turns into the cancel button while a request runs; a click before the label
    // changes might not cancel.
    ASSERT_TRUE(test::wait_for([&] { return in_tab<GlyphButton>("graphqlSendButton")->label_text() == " Cancel"; }));
    ASSERT_TRUE(test::click(in_tab<QPushButton>("graphqlSendButton")));
    auto* notice = in_tab<QLabel>("responseNotice");
    ASSERT_TRUE(notice->isVisible());
    EXPECT_EQ(notice->text(), QStringLiteral("Request cancelled"));

    ASSERT_TRUE(use_endpoint("/fast"));
    // The /slow handler is still waiting at this point, so the server answers this request beside
    // it.
    ASSERT_TRUE(send_and_wait());
    {
        std::lock_guard lock(mutex);
        // Exactly one request reached /fast: the click after the cancel started a new send, and
        // did so once.
        EXPECT_EQ(answered_fast, 1);
    }
    EXPECT_NE(response_text().find("\"fast\": true"), std::string::npos) << response_text();
    // The same label is checked as before the send, so the notice must be hidden and not merely
    // followed by the new answer.
    EXPECT_FALSE(notice->isVisible()) << notice->text().toStdString();
}

}  // namespace
}  // namespace brimlet::gui::graphql_tab
