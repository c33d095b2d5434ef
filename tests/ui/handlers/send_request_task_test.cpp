/*
 * Sends real HTTP requests to loopback servers and checks how each one ends: a response, a typed
 * error, or a cancellation after an abort. Some tests call run_send_request directly with an abort
 * handle, while others spawn send_request_task on a runtime and read its outcome from a UI queue
 * through the sink. The abort tests first wait for proof that the send has reached the phase they
 * mean to interrupt, a request parked in the slow route or a logged retry, and abort only then.
 */
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "data/request_config.hpp"
#include "support/capture_server.hpp"
#include "support/captured_log.hpp"
#include "support/http_server.hpp"
#include "support/ui_queue.hpp"
#include "support/wait_until.hpp"
#include "ui/handlers/send_request_task.hpp"

namespace brimlet {
namespace {

using namespace std::chrono_literals;
using namespace script_action;

// A loopback server with a JSON route, a 404 route and a route that holds its answer until released.
struct Peer {
    test::LoopbackHttpServer http;
    std::mutex mutex;
    std::condition_variable changed;
    // Both flags are guarded by mutex and only ever go from false to true, so after a release
    // every later /slow request is answered at once.
    bool slow_arrived = false;
    bool released = false;

    Peer() {
        // Status 201 makes an assertion for 200 fail on this route, and the quotes are part of the
        // ETag value, so they show up again wherever the tag is logged.
        http.server().Get("/json", [](const httplib::Request&, httplib::Response& res) {
            res.status = 201;
            res.set_header("ETag", "\"v1\"");
            res.set_content(R"({"data": {"items": [{"id": 42}]}})", "application/json");
        });
        http.server().Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
            std::unique_lock lock(mutex);
            slow_arrived = true;
            changed.notify_all();
            // Waiting gives up the lock, which lets release() and wait_for_slow_request() take it.
            // The 20 s limit exceeds the 10 s the abort tests allow, so a send that ends in time
            // cannot owe it to this answer.
            changed.wait_for(lock, 20s, [this] { return released; });
            res.set_content("late", "text/plain");
        });
        http.start();
    }
    // Releasing first lets a parked handler return without sitting out its limit. The server is
    // stopped in the destructor body because the handler still uses mutex and changed, which are
    // destroyed after it.
    ~Peer() {
        release();
        http.stop();
    }
    // Also succeeds when the request arrived before this call, since the predicate checks the flag
    // first; false means nothing came within 10 s.
    bool wait_for_slow_request() {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, 10s, [this] { return slow_arrived; });
    }
    void release() {
        std::lock_guard lock(mutex);
        released = true;
        changed.notify_all();
    }
};

// The client is built from the default config here, so a test that later edits
// input.request.config leaves the client as it was.
SendRequestInput input_for(const std::string& url, std::vector<ScriptAction> post_response = {}) {
    HttpRequest request;
    request.method = parse_http_method("GET");
    request.url = url;
    request.config = request_config_default();
    auto client = build_http_client(request.config);
    EXPECT_TRUE(client);
    return {request, *client, std::move(post_response)};
}

// A port nobody listens on: bound, then closed.
std::string refused_url() {
    test::LoopbackHttpServer closed;
    closed.start();
    auto url = closed.url("/gone");
    closed.stop();
    return url;
}

// An aborted send ends as a cancellation, known by its kind, never as a failed request.
void expect_cancelled(const Result<HttpResponse>& result) {
    // A failed ASSERT leaves only this helper, not the calling test, so callers put it last.
    ASSERT_FALSE(result);
    EXPECT_TRUE(is_cancelled(result.error())) << app_error_display(result.error());
}

TEST(SendRequestTask, A404WithoutScriptsIsASuccessfulResult) {
    Peer peer;
    auto result = run_send_request(input_for(peer.http.url("/missing")), runtime::new_abort_handle());
    ASSERT_TRUE(result) << app_error_display(result.error());
    EXPECT_EQ(result->status, 404);
    EXPECT_EQ(result->url, peer.http.url("/missing"));
    EXPECT_EQ(result->method.kind, HttpMethodKind::GET);
}

TEST(SendRequestTask, TheRequestGoesOutAsBuiltAndTheResponseCarriesItsUrlAndMethod) {
    test::CaptureServer server;
    // Methods are case-sensitive: the standard names upper-case, any other exactly as written.
    for (const char* method : {"purge", "PURGE", "Get", "GET", "DELETE"}) {
        auto input = input_for(server.url("/cache?x=1"));
        input.request.method = parse_http_method(method);
        auto result = run_send_request(input, runtime::new_abort_handle());
        ASSERT_TRUE(result) << method << ": " << app_error_display(result.error());
        // Each round finishes its one request before the next begins, so back() is the request
        // just sent.
        EXPECT_EQ(server.requests().back().method, method);
        EXPECT_EQ(server.requests().back().target, "/cache?x=1");
        EXPECT_EQ(result->method, input.request.method) << method;
        EXPECT_EQ(http_method_name(result->method), method);
        EXPECT_EQ(result->url, input.request.url);
    }
}

// The response does arrive, with 201, but the failing assertion replaces it: the caller gets a
// ValidationError whose text wraps the script's own message.
TEST(SendRequestTask, AFailedAssertionTurnsTheResponseIntoAnError) {
    Peer peer;
    auto result = run_send_request(input_for(peer.http.url("/json"), {Log{"seen"}, AssertStatus{200}}),
                                   runtime::new_abort_handle());
    ASSERT_FALSE(result);
    ASSERT_TRUE(std::holds_alternative<app_error::ValidationError>(result.error().kind));
    EXPECT_EQ(app_error_display(result.error()),
              "Validation error: Post-response script error: Assertion failed: expected status 200, got 201");
}

// Actions run in order and share their values: the path data.items.0.id yields 42, and "etag"
// finds the ETag header despite its case. Placeholders are filled in log texts and in assertions
// alike, while {{base}}, which nothing has set, stays as written.
TEST(SendRequestTask, PostResponseActionsExtractAndLog) {
    Peer peer;
    test::CapturedLog log("brimlet_client::ui::handlers::http_request");
    auto result = run_send_request(
        input_for(peer.http.url("/json"), {ExtractJson{"id", "data.items.0.id"}, ExtractHeader{"tag", "etag"},
                                           Log{"id={{id}} tag={{tag}} env={{base}}"}, AssertBody{"{{id}}", std::nullopt},
                                           AssertHeader{"Etag", std::nullopt, "{{tag}}"}}),
        runtime::new_abort_handle());
    ASSERT_TRUE(result) << app_error_display(result.error());
    EXPECT_EQ(result->status, 201);
    EXPECT_EQ(log.texts(spdlog::level::info), std::vector<std::string>{"[Post-response] id=42 tag=\"v1\" env={{base}}"});
}

// The error keeps its HttpError kind instead of becoming a script error, and the empty log shows
// that the Log action never ran.
TEST(SendRequestTask, ExecutionErrorsArriveUnchangedAndSkipTheScripts) {
    test::CapturedLog log("brimlet_client::ui::handlers::http_request");
    auto result = run_send_request(input_for(refused_url(), {Log{"never"}}), runtime::new_abort_handle());
    ASSERT_FALSE(result);
    EXPECT_TRUE(std::holds_alternative<app_error::HttpError>(result.error().kind)) << app_error_display(result.error());
    EXPECT_TRUE(log.records().empty());
}

TEST(SendRequestTask, TheTaskDeliversOneResultThroughTheSink) {
    Peer peer;
    // Declared before the runtime so that it is destroyed after it; a task still running at the
    // end of the test then has a live queue behind its sink.
    test::UiQueue<Result<HttpResponse>> ui;
    runtime::Runtime runtime({.io_threads = 1, .blocking_threads = 2});
    runtime::spawn(runtime, send_request_task(input_for(peer.http.url("/json"))), ui.sink());
    ASSERT_TRUE(ui.wait_for(1));
    auto results = ui.drain();
    ASSERT_EQ(results.size(), 1u);
    ASSERT_TRUE(results[0]);
    EXPECT_EQ(results[0]->status, 201);
}

TEST(SendRequestTask, AbortDuringTheTransferEndsTheWait) {
    Peer peer;
    auto abort = runtime::new_abort_handle();
    auto input = input_for(peer.http.url("/slow"));
    // The lambda borrows input and abort. A future from std::async waits in its destructor, and
    // sent is destroyed before both, so the borrow holds even if an ASSERT leaves the test early.
    auto sent = std::async(std::launch::async, [&] { return run_send_request(input, abort); });
    ASSERT_TRUE(peer.wait_for_slow_request());
    abort.abort();
    ASSERT_EQ(sent.wait_for(10s), std::future_status::ready);  // the server still holds its answer
    expect_cancelled(sent.get());
}

TEST(SendRequestTask, AbortDuringTheTransferDeliversNothing) {
    Peer peer;
    test::UiQueue<Result<HttpResponse>> ui;
    {
        runtime::Runtime runtime({.io_threads = 1, .blocking_threads = 2});
        auto handle = runtime::spawn(runtime, send_request_task(input_for(peer.http.url("/slow"))), ui.sink());
        // Without this wait the abort could land before the request was sent, and the test would
        // not cover the transfer.
        ASSERT_TRUE(peer.wait_for_slow_request());
        handle.abort();
    }  // the runtime waits for the task to end; the server still holds its answer
    EXPECT_TRUE(ui.drain().empty());
    EXPECT_EQ(ui.queued(), 0u);
}

TEST(SendRequestTask, AbortDuringTheBackOffSleepEndsTheWait) {
    auto input = input_for(refused_url());
    input.request.config.retry = {.max_retries = 1, .backoff_ms = 600'000};
    // Capturing has to start before the send, or the retry line that the test waits for could be
    // missed.
    test::CapturedLog engine_log("brimlet_client::http_client::client");
    auto abort = runtime::new_abort_handle();
    auto sent = std::async(std::launch::async, [&] { return run_send_request(input, abort); });
    // The refused connection makes the first attempt fail at once; the retry line then marks the
    // start of the back-off, with 1/1 coming from max_retries = 1.
    ASSERT_TRUE(test::wait_until([&] {
        return std::ranges::any_of(engine_log.texts(spdlog::level::info),
                                   [](const std::string& text) { return text.starts_with("Retry attempt 1/1"); });
    })) << "the back-off never began";
    abort.abort();
    ASSERT_EQ(sent.wait_for(10s), std::future_status::ready);  // far below the ten-minute back-off
    expect_cancelled(sent.get());
}

TEST(SendRequestTask, AnAbortedTaskInItsBackOffDeliversNothing) {
    auto input = input_for(refused_url());
    input.request.config.retry = {.max_retries = 3, .backoff_ms = 600'000};
    test::UiQueue<Result<HttpResponse>> ui;
    test::CapturedLog engine_log("brimlet_client::http_client::client");
    {
        runtime::Runtime runtime({.io_threads = 1, .blocking_threads = 1});
        auto handle = runtime::spawn(runtime, send_request_task(std::move(input)), ui.sink());
        // Any info record from the engine serves as the sign that the first attempt has failed.
        // Leaving the scope then waits for the task, so an ignored abort would show as a test
        // stuck in its back-off.
        ASSERT_TRUE(test::wait_until([&] { return !engine_log.texts(spdlog::level::info).empty(); }));
        handle.abort();
    }
    EXPECT_EQ(ui.queued(), 0u);
}

}  // namespace
}  // namespace brimlet
